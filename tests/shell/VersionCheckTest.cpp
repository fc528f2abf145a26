/*
 * Drives the startup version check end to end against a local test server, from the request
 * through to what the user is shown. Opening the splash window starts a request on its
 * VersionCheckSocket1, and each test pumps platform events until that socket is no longer busy. It
 * then checks the offers, notices, browser hand-offs, server requests and temporary files that
 * resulted. The fixture points the version and download settings at the server and installs a
 * modal handler that records each offer's text and answers it, so no test blocks on a dialog.
 * Later checks reuse the open splash window's socket through VersionCheck::doVersionCheck.
 */
#include "LoopbackServer.h"
#include "ScriptedResponder.h"
#include "SlowNameLookup.h"
#include "TestEnvironment.h"

#include "platform/Application.h"
#include "platform/Testing.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "shell/Settings.h"
#include "shell/SplashWindow.h"
#include "shell/VersionCheck.h"
#include "shell/newVersionWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Compared whole against Script().MessageTexts(), so any change in wording fails every failure
// case.
const std::string Notice = "Could not connect to server for version check.";
// Set as the download setting; the Download Now test expects the browser to receive exactly this
// value.
const std::string Download = "http://127.0.0.1:1/pennyloft.zip";

// The first line of the version file is spliced in as it stands, so an empty name leaves two
// spaces between "of" and "available".
std::string Offer(const std::string& appName) {
    return "There is a newer version of " + appName + " available. Would you like to download it now?";
}

// The names left in the temporary folder.
std::vector<std::string> TemporaryFiles() {
    // Every entry in the folder is listed, links and folders too, so an empty result means the
    // check left nothing of any kind behind.
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(TestEnv::TempDir()))
        names.push_back(entry.path().filename().string());
    return names;
}

class VersionCheckTest : public testing::Test {
  protected:
    void SetUp() override {
        // The server logs each request line, which lets a test check the path that was asked for.
        Settings::VersionURL() = server.URL("/VersionInfo/Pennyloft.txt");
        Settings::DownloadURL() = Download;
        // Every offer is recorded with its message and answered "Download Later".
        Script().modal = [this](Window& w) {
            // A reference dynamic_cast throws std::bad_cast when the modal window is of another
            // type, so the test fails instead of recording unrelated text.
            auto& offer = dynamic_cast<class newVersionWindow&>(w);
            offers.push_back(offer.StaticText1->Text());
            EXPECT_TRUE(offer.Visible());
            // Pushing the button ends the modal, which lets the check finish and the socket go
            // idle.
            offer.PushButton2->Push();
        };
    }
    // Opens the splash window, which starts the check, and waits for its outcome.
    void RunCheck() {
        auto socket = SplashWindow()->VersionCheckSocket1;
        // ASSERT_TRUE stops the test at once if the socket is still busy when ProcessEventsUntil
        // gives up.
        ASSERT_TRUE(LayerTesting::ProcessEventsUntil([&] { return !socket->Busy(); }));
    }
    // The check once more on the open splash window's socket.
    void RunCheckAgain() {
        // The current VersionURL setting is read at this point, so a test that changes the setting
        // just before this call has the new address used.
        VersionCheck::doVersionCheck(Settings::VersionURL());
        RunCheck();
    }

    LoopbackServer server;
    std::vector<std::string> offers;
};

TEST_F(VersionCheckTest, OffersOnlyAHigherPublishedVersionAndLeavesNoFile) {
    struct Case {
        std::string file;
        bool offered;
    };
    // Each case pairs a version file body with whether one offer is expected: equal or lower
    // versions, a leading letter, a trailing suffix, an empty file and a name alone give none,
    // while extra components, CRLF endings and a missing final newline still give one.
    const std::vector<Case> cases = {
        {"Pennyloft\n1.0\n", false},    {"Pennyloft\n1.0.0\n", false},
        {"Pennyloft\n10\n", false},     {"Pennyloft\n0.9\n", false},
        {"Pennyloft\n0.9.9\n", false},  {"Pennyloft\nv1.1\n", false},
        {"Pennyloft\n1.1b\n", false},   {"", false},
        {"Pennyloft\n", false},         {"Pennyloft\n1.0.1\n", true},
        {"Pennyloft\n1.1\n", true},     {"Pennyloft\n2\n", true},
        {"Pennyloft\n1.0.0.1\n", true}, {"Pennyloft\r\n2.0\r\n", true},
        {"Pennyloft\n2.0", true},
    };
    // Opening the splash window already starts the first check, so only the later cases start one
    // again.
    bool first = true;
    for (const Case& c : cases) {
        // Failures are labelled with the body under test.
        SCOPED_TRACE(c.file);
        offers.clear();
        // Sets the status and body sent for the next request.
        server.Answer(200, c.file);
        if (first)
            RunCheck();
        else
            RunCheckAgain();
        first = false;
        // Exactly one offer or none: a duplicate offer fails as surely as a missing one.
        EXPECT_EQ(offers.size(), c.offered ? 1u : 0u);
        // EXPECT_EQ does not stop the test, so this guard keeps offers[0] from being read after a
        // failed size check.
        if (c.offered && !offers.empty()) {
            EXPECT_EQ(offers[0], Offer("Pennyloft"));
        }
        // Checked after every case: whatever the outcome, the downloaded copy is gone.
        EXPECT_TRUE(TemporaryFiles().empty());
    }
    EXPECT_TRUE(Script().messages.empty());
    EXPECT_TRUE(Script().urls.empty());
    // One request per case, so no outcome led to a retry.
    EXPECT_EQ(server.Requests().size(), cases.size());
    EXPECT_EQ(server.Requests()[0], "GET /VersionInfo/Pennyloft.txt HTTP/1.1");
}

TEST_F(VersionCheckTest, TheOfferShowsLineOneUnchangedAsPlainText) {
    // An empty name and one made of markup and an entity: both must reach the offer as raw
    // characters, neither rendered nor unescaped.
    for (std::string name : {std::string(), std::string("<b>Pennyloft</b> &amp; Co")}) {
        offers.clear();
        server.Answer(200, name + "\n2.0\n");
        RunCheckAgain();
        ASSERT_EQ(offers.size(), 1u);
        EXPECT_EQ(offers[0], Offer(name));
    }
    EXPECT_EQ(Offer(""), "There is a newer version of  available. Would you like to download it now?");
}

TEST_F(VersionCheckTest, DownloadNowHandsTheDownloadAddressToTheBrowserOnceLaterAndTheCloseBoxDoNothing) {
    server.Answer(200, "Pennyloft\n2.0\n");
    // Holds strong references so each offer window outlives its modal and can be checked with
    // IsClosed and compared by address.
    std::vector<Ref<Window>> shown;
    Script().modal = [&](Window& w) {
        auto& offer = dynamic_cast<class newVersionWindow&>(w);
        shown.push_back(w.shared_from_this());
        // PushButton1 answers "Download Now".
        offer.PushButton1->Push();
    };
    RunCheck();
    // Exactly one hand-off, carrying the download setting unchanged.
    EXPECT_EQ(Script().urls, std::vector<std::string>{Download});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0]->IsClosed());

    // Unary plus turns each captureless lambda into a plain function pointer, so both answers
    // share one type in the initializer list.
    for (auto answer : {+[](class newVersionWindow& w) { w.PushButton2->Push(); },
                        +[](class newVersionWindow& w) { EXPECT_TRUE(w.SystemCloseRequested()); }}) {
        // answer is captured by reference; the loop variable lives for the whole RunCheckAgain
        // call.
        Script().modal = [&](Window& w) {
            shown.push_back(w.shared_from_this());
            answer(dynamic_cast<class newVersionWindow&>(w));
        };
        RunCheckAgain();
        EXPECT_TRUE(shown.back()->IsClosed());
    }
    // Each offer started from the design: a new window each time.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NE(shown[1].get(), shown[2].get());
    // Still only the first hand-off: "Download Later" and the close box pass nothing to the
    // browser.
    EXPECT_EQ(Script().urls.size(), 1u);
    EXPECT_TRUE(Script().messages.empty());
}

TEST_F(VersionCheckTest, AFailedRequestShowsItsNoticeOnceAndLeavesNoFile) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
    };
    for (const Case& c : std::vector<Case>{
             {"refused",
              [] { Settings::VersionURL() = LoopbackServer::RefusedURL("/VersionInfo/Pennyloft.txt"); }},
             {"closed early",
              [&] { server.AnswerCutShort("Pennyloft\n2.0\n" + std::string(100000, ' '), 5); }},
         }) {
        SCOPED_TRACE(c.what);
        // Cleared so that each case counts only its own notices.
        Script().messages.clear();
        c.setUp();
        RunCheckAgain();
        EXPECT_EQ(Script().MessageTexts(), std::vector<std::string>{Notice});
        EXPECT_TRUE(offers.empty());
        EXPECT_TRUE(TemporaryFiles().empty());
        // Not tried again.
        LayerTesting::ProcessEvents();
        EXPECT_EQ(Script().messages.size(), 1u);
    }
}

// A build without a version address makes no request at all: nothing is asked, nothing is
// told, no file is made, and the start goes on to the main window.
TEST_F(VersionCheckTest, AnEmptyAddressMeansNoCheck) {
    Settings::VersionURL() = "";
    server.Answer(200, "Pennyloft\n2.0\n");
    auto splash = SplashWindow();
    // Not busy straight after opening: with no address, no request is ever started.
    EXPECT_FALSE(splash->VersionCheckSocket1->Busy());
    LayerTesting::ProcessEvents();
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(Script().messages.empty());
    EXPECT_TRUE(offers.empty());
    EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(VersionCheckTest, AnErrorPageOrAHugeBodyIsReadAsAVersionFileAndTheProgramGoesOn) {
    struct Case {
        int status;
        std::string body;
        size_t offered;
    };
    for (const Case& c : std::vector<Case>{
             {404, "<html>\n<head><title>404 Not Found</title></head>\n</html>\n", 0},
             {500, "", 0},
             {200, "Pennyloft\n2.0\n" + std::string(6 * 1024 * 1024, 'z'), 1},
             {200, std::string(6 * 1024 * 1024, 'z'), 0},
         }) {
        // Two cases share status 200, so this label does not tell them apart.
        SCOPED_TRACE(c.status);
        offers.clear();
        server.Answer(c.status, c.body);
        RunCheckAgain();
        EXPECT_EQ(offers.size(), c.offered);
        EXPECT_TRUE(TemporaryFiles().empty());
    }
    EXPECT_TRUE(Script().messages.empty());
}

TEST_F(VersionCheckTest, TheDownloadGoesToANewPrivateFileNeverToAPlantedOne) {
    // A link planted under the fixed name an older build used, to someone else's file.
    std::string planted = TestEnv::TempDir() + "/Temporary Version File";
    // The target lies outside the temporary folder; its text must be the same afterwards.
    std::string victim = TestEnv::Root() + "/victim";
    TestEnv::WriteFile(victim, "precious");
    // ASSERT_EQ against 0 stops the test if the link could not be made.
    ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
    // The server takes the request but keeps its answer until Release, so the file's path can be
    // inspected mid-download.
    server.Hold();
    server.Answer(200, "Pennyloft\n1.0\n");

    auto socket = SplashWindow()->VersionCheckSocket1;
    // The download target already exists as soon as the splash window opens.
    ASSERT_TRUE(socket->versionFile);
    std::string path = socket->versionFile->NativePath();
    EXPECT_NE(path, planted);
    // Nothing is made under the name before the download is complete.
    ASSERT_TRUE(LayerTesting::ProcessEventsUntil([&] { return !server.Requests().empty(); }));
    struct stat info {};
    // lstat does not follow links, so it fails only when nothing at all, not even a dangling link,
    // has that name.
    EXPECT_NE(::lstat(path.c_str(), &info), 0);

    server.Release();
    RunCheck();
    // Version 1.0 is not offered here, so the outcome rests on the file handling alone.
    EXPECT_TRUE(offers.empty());
    EXPECT_FALSE(TestEnv::Exists(path));
    EXPECT_EQ(TestEnv::ReadFile(victim), "precious");
    // Only the planted link is left, untouched.
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{"Temporary Version File"});
}

TEST_F(VersionCheckTest, AnAnswerAfterTheSplashWindowClosedIsStillOfferedOverTheMainWindow) {
    server.Hold();
    server.Answer(200, "Pennyloft\n2.0\n");
    // Weak pointers keep the test from holding either object alive, so their expiry shows when the
    // program releases them.
    std::weak_ptr<Window> splash = SplashWindow().shared();
    std::weak_ptr<Control> socket = SplashWindow()->VersionCheckSocket1.shared();
    ASSERT_TRUE(LayerTesting::ProcessEventsUntil([&] { return !server.Requests().empty(); }));

    // 3000 ms of layer time is enough for the splash window to close, as the next checks show.
    LayerClock::AdvanceTime(3000);
    LayerTesting::ProcessEvents();
    EXPECT_TRUE(splash.expired());
    ASSERT_FALSE(socket.expired());

    server.Release();
    ASSERT_TRUE(LayerTesting::ProcessEventsUntil([&] { return !offers.empty(); }));
    EXPECT_EQ(offers[0], Offer("Pennyloft"));
    LayerTesting::ProcessEvents();
    // The socket is freed only once its offer has been answered.
    EXPECT_TRUE(socket.expired());
    EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(VersionCheckTest, AQuitBeforeTheAnswerEndsTheRequestQuietlyAndLeavesNoFile) {
    server.Hold();
    SplashWindow();
    ASSERT_TRUE(LayerTesting::ProcessEventsUntil([&] { return !server.Requests().empty(); }));
    // The download has no name on the disk while it runs: a killed run leaves nothing.
    EXPECT_TRUE(TemporaryFiles().empty());

    // The server answers only after the quit and module teardown, so the answer arrives with
    // nothing left to handle it.
    Quit();
    ReleaseModuleState(); // as when the event loop returns
    server.Release();
    LayerTesting::ProcessEvents();
    EXPECT_TRUE(TemporaryFiles().empty());
    EXPECT_TRUE(Script().messages.empty());
    EXPECT_TRUE(offers.empty());
}

TEST_F(VersionCheckTest, AQuitOrTheTimeLimitDuringANameLookupThatDoesNotEndReturnsAtOnce) {
    // An address whose name lookup does not finish while a SlowNameLookup::Hold is in force.
    Settings::VersionURL() = SlowNameLookup::URL("/VersionInfo/Pennyloft.txt");
    struct Case {
        const char* what;
        std::function<void()> end;
        long notices;
    };
    for (const Case& c : std::vector<Case>{
             {"time limit", [] { LayerClock::AdvanceTime(SplashWindow()->VersionCheckSocket1->TimeoutMs); },
              1},
             {"quit",
              [] {
                  Quit();
                  ReleaseModuleState(); // as when the event loop returns
              },
              0},
         }) {
        SCOPED_TRACE(c.what);
        Script().messages.clear();
        // The hold ends with each iteration, letting the stuck lookup finish before the next case.
        SlowNameLookup::Hold unanswered;
        auto socket = SplashWindow()->VersionCheckSocket1;
        // The first case's check is started by opening the splash window; the second starts one
        // only if the socket is idle.
        if (!socket->Busy()) VersionCheck::doVersionCheck(Settings::VersionURL());
        // Waits until the lookup is stuck, so the end comes mid-lookup.
        ASSERT_TRUE(LayerTesting::ProcessEventsUntil([] { return SlowNameLookup::Waiting() == 1; }));

        c.end();
        // The lookup is still pending here, so the check returned without waiting for it to end.
        EXPECT_EQ(SlowNameLookup::Waiting(), 1) << "returned only once the name lookup had ended";
        EXPECT_FALSE(socket->Busy());
        const std::vector<std::string> told = Script().MessageTexts();
        // Counted rather than compared whole, so other messages do not disturb the check.
        EXPECT_EQ(std::count(told.begin(), told.end(), Notice), c.notices);
        EXPECT_TRUE(TemporaryFiles().empty());
    }
    EXPECT_TRUE(offers.empty());
}

} // namespace
