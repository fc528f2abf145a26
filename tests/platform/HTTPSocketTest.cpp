/*
 * Drives HTTPSocket against a loopback server from inside a window. A recording subclass logs each
 * completion or error its handlers receive before passing it on to the base class, so a test sees
 * both the socket's reports and how often the window's handlers ran. Each request is started with
 * Get, and the test then pumps events until the socket is no longer busy. The cases cover which
 * answers count as complete and which end in errors with which codes, the size, line, time and
 * redirect bounds, and when the target file is written. They also check that cancel, quit and
 * timeout end the connection promptly, even during a slow name lookup.
 */
#include "LoopbackServer.h"
#include "ScriptedResponder.h"
#include "SlowNameLookup.h"
#include "TestEnvironment.h"

#include "platform/Application.h"
#include "platform/HTTPSocket.h"
#include "platform/Testing.h"
#include "platform/Timer.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include <string>
#include <vector>

#include <unistd.h>

namespace {

// What reached a socket, in order.
struct Report {
    std::string kind; // "complete" or "error"
    // Holds the HTTP status for a completion and the socket's error code for an error.
    int value = 0;    // the status or the error code
    std::string url, contentType, body;
};

// A socket subclass that records what its own handlers get, and then raises the events
// on as the base class does.
class RecordingSocket : public HTTPSocket {
  public:
    // Cleared at the start of each case so that a case sees only its own report.
    std::vector<Report> reports;
    // The same reports, for a test that lets go of the socket.
    std::shared_ptr<std::vector<Report>> log = std::make_shared<std::vector<Report>>();
    void Event_DownloadComplete(const std::string& url, int status, const InternetHeaders& headers,
                                const Ref<FolderItem>& file) override {
        // The body is read back from the file the socket wrote, so each report shows what the file
        // held at the moment of completion.
        reports.push_back(
            {"complete", status, url, headers.Value("content-type"), TestEnv::ReadFile(file->NativePath())});
        log->push_back(reports.back());
        // The base call raises the DownloadComplete handler set by the window, whose count shows
        // the event went on exactly once.
        HTTPSocket::Event_DownloadComplete(url, status, headers, file);
    }
    void Event_Error(int code) override {
        reports.push_back({"error", code, "", "", ""});
        log->push_back(reports.back());
        HTTPSocket::Event_Error(code);
    }
};

// Owns the socket as a control, so closing the window is how one test lets go of it.
class SocketWindow : public Window {
  public:
    Ref<RecordingSocket> socket;
    int windowHandlerCalls = 0;

  protected:
    void Layout() override { SetDesignSize(200, 100); }
    void CreateControls() override {
        socket = AddControl(New<RecordingSocket>());
        socket->Name = "socket";
        // The handlers only count calls; a count above one would mean the base raised an event
        // twice.
        socket->DownloadComplete = [this](const std::string&, int, const InternetHeaders&,
                                          const Ref<FolderItem>&) { ++windowHandlerCalls; };
        socket->Error = [this](int) { ++windowHandlerCalls; };
    }
};

class HTTPSocketTest : public testing::Test {
  protected:
    void SetUp() override {
        window = New<SocketWindow>();
        // The socket is set only in CreateControls, so it is read after Construct.
        window->Construct();
        socket = window->socket;
        // The target lies in the test folder, which one test lists to show that no other name
        // appears there.
        file = New<FolderItem>(TestEnv::TempDir() + "/download");
    }
    // Waits for the one report of the running request.
    void Finish() {
        // The ASSERT ends the test if the loop never saw the socket go idle.
        ASSERT_TRUE(LayerTesting::ProcessEventsUntil([&] { return !socket->Busy(); }));
    }

    // The ways a running request is ended before its answer; only the time limit reports
    // (an error, timed out).
    struct Stop {
        const char* what;
        std::function<void()> stop;
        bool reported;
    };
    std::vector<Stop> Stops() {
        // Cancel and quit report nothing; the time limit moves the layer clock on by exactly the
        // timeout, which must report ErrorTimedOut once.
        return {{"cancel", [this] { socket->Cancel(); }, false},
                {"quit", [] { ReleaseModuleState(); }, false},
                {"time limit", [this] { LayerClock::AdvanceTime(socket->TimeoutMs); }, true}};
    }
    // What every stop leaves: the socket free, its one report if any, and no file.
    void ExpectStopped(const Stop& s) {
        EXPECT_FALSE(socket->Busy());
        // A second report would mean the stop ended the request and something still reported
        // afterwards.
        ASSERT_EQ(socket->reports.size(), s.reported ? 1u : 0u);
        if (s.reported) {
            EXPECT_EQ(socket->reports[0].value, HTTPSocket::ErrorTimedOut);
        }
        EXPECT_FALSE(file->Exists());
    }

    LoopbackServer server;
    Ref<SocketWindow> window;
    Ref<RecordingSocket> socket;
    Ref<FolderItem> file;
};

TEST_F(HTTPSocketTest, AnyResponseWithAStatusIsACompletedDownloadWithItsBodyInTheFile) {
    struct Case {
        int status;
        std::string body;
    };
    // Five mebibytes and 17 bytes, with MaxBytes raised to 8 MiB so that the size bound does not
    // cut it.
    const std::string big(5 * 1024 * 1024 + 17, 'x');
    socket->MaxBytes = 8 * 1024 * 1024;
    for (const Case& c : std::vector<Case>{{200, "Pennyloft\n2.0\n"},
                                           {404, "<html><body>Not Found</body></html>"},
                                           {200, ""},
                                           {200, big}}) {
        SCOPED_TRACE(c.status);
        socket->reports.clear();
        window->windowHandlerCalls = 0;
        // A longer earlier file checks that the new body replaces it whole and does not just
        // overwrite its start.
        TestEnv::WriteFile(file->NativePath(), "an earlier, longer download that must not show through");
        server.Answer(c.status, c.body);

        socket->Get(server.URL("/VersionInfo/Pennyloft.txt"), file);
        // Get only starts the request; no handler runs before it returns.
        EXPECT_TRUE(socket->Busy());
        EXPECT_TRUE(socket->reports.empty()) << "reported before Get returned";
        Finish();

        ASSERT_EQ(socket->reports.size(), 1u);
        const Report& r = socket->reports[0];
        EXPECT_EQ(r.kind, "complete");
        EXPECT_EQ(r.value, c.status);
        EXPECT_EQ(r.url, server.URL("/VersionInfo/Pennyloft.txt"));
        EXPECT_EQ(r.contentType, "text/plain");
        // Compared with == so that a mismatch on the large body prints only its size, not
        // megabytes of text.
        EXPECT_TRUE(r.body == c.body) << "the file holds " << r.body.size() << " bytes";
        EXPECT_EQ(window->windowHandlerCalls, 1);
        EXPECT_EQ(socket->ErrorCode(), 0);
    }
    // Only the path goes on the request line.
    EXPECT_EQ(server.Requests().back(), "GET /VersionInfo/Pennyloft.txt HTTP/1.1");
}

TEST_F(HTTPSocketTest, RequestsWithoutAWholeResponseRaiseErrorOnce) {
    server.AnswerCutShort(std::string(100000, 'y'), 5000);
    struct Case {
        const char* what;
        std::string url;
        Ref<FolderItem> into;
        // Where a transport failure's exact code depends on the system, only a positive code is
        // required.
        int code; // 0: any code of the transport
    };
    for (const Case& c : std::vector<Case>{
             {"refused", LoopbackServer::RefusedURL("/v.txt"), file, 0},
             {"closed early", server.URL("/v.txt"), file, 0},
             {"not an address", "no address at all", file, HTTPSocket::ErrorInvalidAddress},
             {"not http", "ftp://127.0.0.1/v.txt", file, HTTPSocket::ErrorInvalidAddress},
             {"file not writable", server.URL("/v.txt"),
              New<FolderItem>(TestEnv::Root() + "/missing/download"), HTTPSocket::ErrorFileNotWritable},
         }) {
        SCOPED_TRACE(c.what);
        socket->reports.clear();
        socket->Get(c.url, c.into);
        EXPECT_TRUE(socket->reports.empty()) << "reported before Get returned";
        Finish();
        ASSERT_EQ(socket->reports.size(), 1u);
        EXPECT_EQ(socket->reports[0].kind, "error");
        if (c.code != 0) {
            EXPECT_EQ(socket->reports[0].value, c.code);
        } else {
            EXPECT_GT(socket->reports[0].value, 0);
        }
        // ErrorCode keeps the code of the last error reported.
        EXPECT_EQ(socket->ErrorCode(), socket->reports[0].value);
    }
}

TEST_F(HTTPSocketTest, AFileNeverWritesThroughALinkPlantedUnderItsName) {
    std::string target = TestEnv::Root() + "/someone-elses-file";
    TestEnv::WriteFile(target, "keep me");
    // A link already stands at the download's name; the request must fail with
    // ErrorFileNotWritable, and the linked file must keep its contents.
    ASSERT_EQ(::symlink(target.c_str(), file->NativePath().c_str()), 0);
    server.Answer(200, "Pennyloft\n2.0\n");

    socket->Get(server.URL("/v.txt"), file);
    Finish();

    ASSERT_EQ(socket->reports.size(), 1u);
    EXPECT_EQ(socket->reports[0].value, HTTPSocket::ErrorFileNotWritable);
    EXPECT_EQ(TestEnv::ReadFile(target), "keep me");
}

TEST_F(HTTPSocketTest, AfterItsWindowClosedTheRequestReportsOnlyToTheSocketsOwnHandlers) {
    // Hold keeps the server from answering, so the request is still running when the window
    // closes.
    server.Hold();
    socket->Get(server.URL("/v.txt"), file);
    ASSERT_TRUE(LayerTesting::ProcessEventsUntil([&] { return !server.Requests().empty(); }));

    std::weak_ptr<Window> windowGone = window.shared();
    std::weak_ptr<Control> socketGone = socket.shared();
    auto log = socket->log;
    window->Close();
    window = nullptr;
    socket = nullptr;
    // Processing events after Close lets the window go; the socket stays alive because its running
    // request still holds it.
    LayerTesting::ProcessEvents();
    EXPECT_TRUE(windowGone.expired());
    EXPECT_FALSE(socketGone.expired()) << "the running request keeps its socket";

    server.Answer(200, "late");
    server.Release();
    // The shared log is read because the socket reference was dropped; the late answer still
    // reaches the recording override.
    ASSERT_TRUE(LayerTesting::ProcessEventsUntil([&] { return !log->empty(); }));
    EXPECT_EQ((*log)[0].body, "late");
    LayerTesting::ProcessEvents();
    // The request's hold on the socket ends with its report, so nothing is kept alive after that.
    EXPECT_TRUE(socketGone.expired()) << "the socket goes once it has reported";
}

TEST_F(HTTPSocketTest, ACancelledOrUnfinishedRequestReportsNothingAndLeavesNoFile) {
    server.Hold();
    socket->Get(server.URL("/v.txt"), file);
    ASSERT_TRUE(LayerTesting::ProcessEventsUntil([&] { return !server.Requests().empty(); }));
    // Cancel returns with the socket free and no file written.
    socket->Cancel();
    EXPECT_FALSE(socket->Busy());
    EXPECT_FALSE(file->Exists());

    // Still running when the program ends. Nothing shows under the file's name before
    // the download is complete.
    socket->Get(server.URL("/v.txt"), file);
    // Nothing appears under the file's name while the download runs.
    EXPECT_FALSE(file->Exists());
    // ReleaseModuleState stands for the program ending: it must end the request at once and leave
    // the socket idle.
    ReleaseModuleState();
    EXPECT_FALSE(socket->Busy());
    EXPECT_FALSE(file->Exists());

    // Letting the server answer now must bring no late report to either the socket or the window.
    server.Release();
    LayerTesting::ProcessEvents();
    EXPECT_TRUE(socket->reports.empty());
    EXPECT_EQ(window->windowHandlerCalls, 0);
}

// --- bounds: size, lines, time and redirects ----------------------------------------------

TEST_F(HTTPSocketTest, TheBodyIsReadOnlyUpToItsBoundsAndTheRestIsNeverFetched) {
    struct Case {
        const char* what;
        std::function<void()> serve;
        long long maxBytes;
        int lines;
        std::string body; // what the file holds
    };
    const std::string z(4096, 'z');
    // The head counts against the bound too.
    const size_t head = LoopbackServer::OpenEndedHead().size();
    // StopAfterLines 2 keeps the first two lines with their endings and stops reading; a lone
    // carriage return also ends a line, so a, b and c keep only a and b with their returns, and a
    // body of fewer lines is kept whole.
    for (const Case& c : std::vector<Case>{
             {"endless, size bound", [&] { server.AnswerEndlessly(z); }, 10000, 0,
              std::string(10000 - head, 'z')},
             {"endless, two lines", [&] { server.AnswerEndlessly("Pennyloft\n2.0\n" + z); }, 65536, 2,
              "Pennyloft\n2.0\n"},
             {"endless, size before lines", [&] { server.AnswerEndlessly(z); }, 5000, 2,
              std::string(5000 - head, 'z')},
             {"stalled after two lines", [&] { server.AnswerAndStall("Pennyloft\r\n2.0\r\nmore"); }, 65536, 2,
              "Pennyloft\r\n2.0\r\n"},
             {"stalled after lone returns", [&] { server.AnswerAndStall("a\rb\rc"); }, 65536, 2, "a\rb\r"},
             {"whole body of fewer lines", [&] { server.Answer(200, "Pennyloft\n2.0"); }, 65536, 2,
              "Pennyloft\n2.0"},
         }) {
        SCOPED_TRACE(c.what);
        socket->reports.clear();
        c.serve();
        socket->MaxBytes = c.maxBytes;
        socket->StopAfterLines = c.lines;
        socket->Get(server.URL("/v.txt"), file);
        ASSERT_TRUE(LayerTesting::ProcessEventsUntil([&] { return !socket->Busy(); }));
        ASSERT_EQ(socket->reports.size(), 1u);
        EXPECT_EQ(socket->reports[0].kind, "complete");
        EXPECT_EQ(socket->reports[0].value, 200);
        EXPECT_TRUE(socket->reports[0].body == c.body)
            << "the file holds " << socket->reports[0].body.size() << " bytes";
    }
    // The connection was given up, not read on in the background.
    EXPECT_TRUE(LayerTesting::ProcessEventsUntil([&] { return server.ClientHungUp(); }));
}

TEST_F(HTTPSocketTest, HeadsCountAgainstTheBoundAndAHeadPastItIsAnError) {
    struct Case {
        const char* what;
        std::function<void()> serve;
        long long maxBytes;
        std::string path;
    };
    server.Answer(200, "the version file");
    server.Redirect("/moved", "/VersionInfo/Pennyloft.txt");
    // With MaxBytes 150, the redirect's head alone fits, but the answer's head after it pushes the
    // total past the bound.
    for (const Case& c : std::vector<Case>{
             {"a head without end",
              [&] { server.AnswerWithEndlessHead("X-Padding: " + std::string(100, 'p') + "\r\n"); }, 8192,
              "/v.txt"},
             // The redirect's head fits, the answer's head does not fit after it.
             {"heads of a redirect and its answer", [] {}, 150, "/moved"},
         }) {
        SCOPED_TRACE(c.what);
        socket->reports.clear();
        TestEnv::WriteFile(file->NativePath(), "an earlier download");
        c.serve();
        socket->MaxBytes = c.maxBytes;
        socket->Get(server.URL(c.path), file);
        Finish();
        ASSERT_EQ(socket->reports.size(), 1u);
        EXPECT_EQ(socket->reports[0].kind, "error");
        // A head past the bound is ErrorResponseTooLarge, and the earlier file stays as it was.
        EXPECT_EQ(socket->reports[0].value, HTTPSocket::ErrorResponseTooLarge);
        EXPECT_EQ(TestEnv::ReadFile(file->NativePath()), "an earlier download");
    }
    EXPECT_TRUE(LayerTesting::ProcessEventsUntil([&] { return server.ClientHungUp(); }));
}

TEST_F(HTTPSocketTest, ARequestNotDoneInTimeEndsWithAnErrorAndLeavesTheFileAsItWas) {
    socket->TimeoutMs = 5000;
    socket->StopAfterLines = 2;
    for (bool answers : {false, true}) {
        SCOPED_TRACE(answers ? "stalled in the body" : "no answer");
        socket->reports.clear();
        TestEnv::WriteFile(file->NativePath(), "an earlier download");
        // One pass stalls inside the body before the second line ends; the other never answers at
        // all.
        if (answers)
            server.AnswerAndStall("Pennyloft\n2.");
        else
            server.Hold();
        size_t asked = server.Requests().size();
        socket->Get(server.URL("/v.txt"), file);
        ASSERT_TRUE(LayerTesting::ProcessEventsUntil([&] { return server.Requests().size() > asked; }));
        LayerTesting::ProcessEvents();
        // Nothing of the running download has a name in the folder.
        std::vector<std::string> names;
        for (auto& entry : std::filesystem::directory_iterator(TestEnv::TempDir()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"download"});

        // With TimeoutMs 5000, the request still runs after 4999 ms, and the next millisecond ends
        // it.
        LayerClock::AdvanceTime(4999);
        EXPECT_TRUE(socket->Busy());
        LayerClock::AdvanceTime(1);
        EXPECT_FALSE(socket->Busy());
        ASSERT_EQ(socket->reports.size(), 1u);
        EXPECT_EQ(socket->reports[0].kind, "error");
        EXPECT_EQ(socket->reports[0].value, HTTPSocket::ErrorTimedOut);
        EXPECT_EQ(TestEnv::ReadFile(file->NativePath()), "an earlier download");
        // Releasing the held server lets the next pass start with a clean answer.
        server.Release();
    }
    EXPECT_TRUE(LayerTesting::ProcessEventsUntil([&] { return server.ClientHungUp(); }));
    // A further second on the clock brings no second timeout report.
    LayerClock::AdvanceTime(1000);
    EXPECT_EQ(socket->reports.size(), 1u) << "reported once";
}

TEST_F(HTTPSocketTest, RedirectsAreFollowedOnlyToTheSameSchemeHostAndPort) {
    LoopbackServer other;
    server.Answer(200, "the version file");
    other.Answer(200, "someone else's file");
    const std::string port = std::to_string(server.Port());
    server.Redirect("/moved", "/VersionInfo/Pennyloft.txt");
    server.Redirect("/moved-whole", server.URL("/VersionInfo/Pennyloft.txt"), 301);
    // localhost differs from the server's own host even on the same port, so the 302 itself is
    // reported and no further request is made.
    server.Redirect("/other-host", "http://localhost:" + port + "/VersionInfo/Pennyloft.txt");
    server.Redirect("/other-port", other.URL("/VersionInfo/Pennyloft.txt"), 307);
    server.Redirect("/other-scheme", "https://127.0.0.1:" + port + "/VersionInfo/Pennyloft.txt");
    server.Redirect("/loop", "/loop", 308);
    // With MaxRedirects 3, /loop is asked for once and followed three times, four requests in all,
    // and the fourth 308 answer is reported as complete.
    socket->MaxRedirects = 3;
    struct Case {
        std::string path;
        int status;
        std::string body;
        std::vector<std::string> requests;
    };
    for (const Case& c : std::vector<Case>{
             {"/moved", 200, "the version file", {"/moved", "/VersionInfo/Pennyloft.txt"}},
             {"/moved-whole", 200, "the version file", {"/moved-whole", "/VersionInfo/Pennyloft.txt"}},
             {"/other-host", 302, "Moved", {"/other-host"}},
             {"/other-port", 307, "Moved", {"/other-port"}},
             {"/other-scheme", 302, "Moved", {"/other-scheme"}},
             {"/loop", 308, "Moved", {"/loop", "/loop", "/loop", "/loop"}},
         }) {
        SCOPED_TRACE(c.path);
        socket->reports.clear();
        size_t before = server.Requests().size();
        socket->Get(server.URL(c.path), file);
        Finish();
        ASSERT_EQ(socket->reports.size(), 1u);
        EXPECT_EQ(socket->reports[0].kind, "complete");
        EXPECT_EQ(socket->reports[0].value, c.status);
        // The report names the URL first asked for, not the one a redirect led to.
        EXPECT_EQ(socket->reports[0].url, server.URL(c.path));
        EXPECT_EQ(socket->reports[0].body, c.body);
        std::vector<std::string> asked;
        for (size_t i = before; i < server.Requests().size(); ++i)
            asked.push_back(server.Requests()[i]);
        std::vector<std::string> expected;
        for (auto& path : c.requests)
            expected.push_back("GET " + path + " HTTP/1.1");
        EXPECT_EQ(asked, expected);
    }
    // No redirect ever reached the other server.
    EXPECT_TRUE(other.Requests().empty());
}

// --- ending at once: a slow server, a cancel and a quit -------------------------------------

TEST_F(HTTPSocketTest, AServerThatTricklesEndsByTheTotalTimeLimitOfRealTime) {
    // One byte of a head every few milliseconds: no pause is long, the whole never ends.
    // The layer's clock stands still here; only the real time limit can end it.
    socket->TimeoutMs = 300;
    server.AnswerSlowly("X-Slow: yes\r\n", 5);
    socket->Get(server.URL("/v.txt"), file);
    // Up to 5000 ms of real waiting, far more than the 300 ms limit, so only the socket's own
    // real-time bound can end it in time.
    ASSERT_TRUE(LayerTesting::ProcessEventsUntil([&] { return !socket->Busy(); }, 5000));
    ASSERT_EQ(socket->reports.size(), 1u);
    EXPECT_EQ(socket->reports[0].kind, "error");
    EXPECT_EQ(socket->reports[0].value, HTTPSocket::ErrorTimedOut);
    EXPECT_TRUE(LayerTesting::ProcessEventsUntil([&] { return server.ClientHungUp(); }, 2000));
}

TEST_F(HTTPSocketTest, ACancelAQuitOrTheTimeLimitMidTransferClosesTheConnectionAtOnce) {
    for (const Stop& c : Stops()) {
        SCOPED_TRACE(c.what);
        socket->reports.clear();
        LoopbackServer endless;
        endless.AnswerEndlessly(std::string(4096, 'z'));
        // A bound of 2^40 bytes keeps the size limit from ending the transfer before the stop
        // does.
        socket->MaxBytes = 1LL << 40;
        socket->Get(endless.URL("/v.txt"), file);
        // Well into the body.
        ASSERT_TRUE(LayerTesting::ProcessEventsUntil([&] { return endless.BytesSent() > 256 * 1024; }));

        auto started = std::chrono::steady_clock::now();
        c.stop();
        // Each stop must return within two seconds of real time even though the server keeps
        // sending.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        ExpectStopped(c);
        // Nothing reads on after the return: the server sees the hang-up, and its count
        // stops growing.
        EXPECT_TRUE(LayerTesting::ProcessEventsUntil([&] { return endless.ClientHungUp(); }, 2000));
        long long sent = endless.BytesSent();
        LayerTesting::ProcessEventsUntil([] { return false; }, 100);
        // Over 100 ms more of events the count sent stays the same, so no reader is left draining
        // the socket.
        EXPECT_EQ(endless.BytesSent(), sent);
    }
}

TEST_F(HTTPSocketTest, ACancelAQuitOrTheTimeLimitDuringANameLookupReturnsWithoutWaitingForIt) {
    for (const Stop& c : Stops()) {
        SCOPED_TRACE(c.what);
        socket->reports.clear();
        // The hold keeps lookups of the slow name unanswered for the length of this case.
        SlowNameLookup::Hold unanswered;
        socket->Get(SlowNameLookup::URL("/v.txt"), file);
        ASSERT_TRUE(LayerTesting::ProcessEventsUntil([] { return SlowNameLookup::Waiting() == 1; }));

        c.stop();
        EXPECT_EQ(SlowNameLookup::Waiting(), 1) << "returned only once the name lookup had ended";
        ExpectStopped(c);
    }
    // The lookups left behind ended on their own, and the socket serves the next request.
    server.Answer(200, "Pennyloft\n2.0\n");
    socket->reports.clear();
    socket->Get(server.URL("/v.txt"), file);
    Finish();
    ASSERT_EQ(socket->reports.size(), 1u);
    EXPECT_EQ(socket->reports[0].body, "Pennyloft\n2.0\n");
}

} // namespace
