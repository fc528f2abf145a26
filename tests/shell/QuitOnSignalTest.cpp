// SIGTERM (what a logout or a shutdown sends), SIGHUP (a closed terminal) and SIGINT (Ctrl+C)
// end the program as Quit does: the edit still open is ended and saved with all that Quit
// saves, and the data folder's lock is given back. Each signal goes to a copy of this process
// (a death test) that holds the lock and runs the program's own event loop.
#include "LoopbackServer.h"
#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "platform/Application.h"
#include "platform/Testing.h"
#include "shell/App.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
class QuitOnSignal : public WorkspaceFixture, public ::testing::WithParamInterface<int> {};
} // namespace

TEST_P(QuitOnSignal, TheProgramQuitsWithItsOpenEditSavedAndGivesBackTheLock) {
    const std::string items = BookFile("  TripFoodExpenseData");
    TestEnv::WriteFile(items, Line({"Hotel", "100.00", "80.00", "20.00", ""}));
    OpenTrip(Categories({{"Food", "300.00"}}));
    Click(main->categoryBox, 1);
    main->expenseBox->SimulateClick(0, 0);
    main->expenseBox->SimulateClick(0, 0);
    ASSERT_TRUE(main->expenseBox->Editing());
    main->expenseBox->UserEditText("Hostel");

    const int signal = GetParam();
    // What is to be painted is painted here: the child has none of this process's threads,
    // which Qt's painting of large areas waits on.
    LayerTesting::ProcessEvents();
    EXPECT_EXIT(
        {
            if (!App::OpenDataFolder()) std::_Exit(2);
            std::_Exit(RunApplication(0, nullptr, [signal] { std::raise(signal); }));
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(Read(items), Line({"Hostel", "100.00", "80.00", "20.00", ""}));
    EXPECT_TRUE(std::filesystem::exists(Books() + "/WindowData")) << "the window's place is kept";
    EXPECT_TRUE(App::OpenDataFolder()) << "another start takes the data folder";
    LayerTesting::ForgetDataFolderLocks();
}

INSTANTIATE_TEST_SUITE_P(
    EndingSignals, QuitOnSignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT), [](const auto& info) {
        return std::string(info.param == SIGTERM ? "SIGTERM" : info.param == SIGHUP ? "SIGHUP" : "SIGINT");
    });

// --- the program in a process of its own, ended under what is open ---------------------------
// Each case starts the program (tests/tools/SessionEndDriver.cpp) on this test's data folder,
// brings it to one moment with Qt's own message boxes and loops running, and ends the
// session there. The program must end on its own (the driver's alarm cuts off one that
// waits), with what was accepted on disk and nothing refused, and give the data folder back.
namespace {
struct Ended {
    bool exited = false;
    int status = -1;  // the exit status, or the signal that ended it
};

// Runs the driver; `ready` is called once it writes "ready" on its standard output.
Ended RunDriver(const std::string& scenario, const std::vector<std::string>& environment = {},
                const std::function<void()>& ready = nullptr) {
    int out[2];
    if (::pipe(out) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        for (const auto& setting : environment)
            ::putenv(const_cast<char*>(setting.c_str()));
        ::execl(SESSION_END_DRIVER, SESSION_END_DRIVER, scenario.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    ::close(out[1]);
    std::string said;
    char buffer[64];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        said.append(buffer, static_cast<size_t>(n));
        if (ready && said.find("ready\n") != std::string::npos) {
            ready();
            break;
        }
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status)) return {true, WEXITSTATUS(status)};
    return {false, WIFSIGNALED(status) ? WTERMSIG(status) : -1};
}

class SessionEnd : public WorkspaceFixture {
  protected:
    const std::string items = BookFile("  TripFoodExpenseData");
    const std::string categories = BookFile("  TripCategoryData");
    const std::string hotel = Line({"Hotel", "100.00", "80.00", "20.00", ""});

    void SetUp() override {
        WorkspaceFixture::SetUp();
        WriteTrip();
    }
    void WriteTrip() {
        TestEnv::WriteFile(Support() + "/BookList", "  Trip\n");
        TestEnv::WriteFile(categories, Categories({{"Food", "300.00"}}));
        TestEnv::WriteFile(items, hotel);
    }
    // The next start takes the data folder, and has nothing to tell.
    void ExpectCleanNextStart() {
        Script().messages.clear();
        EXPECT_TRUE(App::OpenDataFolder());
        EXPECT_TRUE(Script().messages.empty()) << Script().messages.front().message;
        LayerTesting::ForgetDataFolderLocks();
    }
};
} // namespace

// A notice of the start open (here: the data folder cannot be made), a refused amount's
// notice open, a refused description back in its editor, the category dialog open, notes
// that cannot be stored: each ends at once, no window shown after the signal (the start
// goes no further: no splash) and none held once the program ended (status 3 and 4).
TEST_F(SessionEnd, EndsUnderWhateverIsOpenKeepingOnlyWhatWasAccepted) {
    for (const std::string scenario : {"refused-notice", "refused-in-editor", "dialog", "notes"}) {
        SCOPED_TRACE(scenario);
        WriteTrip();
        const Ended ended = RunDriver(scenario);
        EXPECT_TRUE(ended.exited) << "signal " << ended.status;
        EXPECT_EQ(ended.status, 0);
        EXPECT_EQ(Read(items), hotel);
        EXPECT_EQ(Read(categories), Categories({{"Food", "300.00"}}));
        EXPECT_FALSE(TestEnv::Exists(Support() + "/Notes/  TripNotes")) << "notes that cannot be stored";
        ExpectCleanNextStart();
    }
}

TEST_F(SessionEnd, EndsUnderTheStartsNoticeWithoutGoingOn) {
    std::filesystem::remove_all(Books());
    TestEnv::WriteFile(Books(), "");
    const Ended ended = RunDriver("start-notice");
    EXPECT_TRUE(ended.exited) << "signal " << ended.status;
    EXPECT_EQ(ended.status, 0);
}

// The offer of a newer version waits in a loop of its own (ShowModal) over the splash.
TEST_F(SessionEnd, EndsUnderTheOfferOfANewerVersion) {
    LoopbackServer server;
    server.Answer(200, "Pennyloft\n99.0\n");
    const Ended ended =
        RunDriver("version-notice", {"PENNYLOFT_TEST_VERSION_URL=" + server.URL("/VersionInfo/Pennyloft.txt")});
    EXPECT_TRUE(ended.exited) << "signal " << ended.status;
    EXPECT_EQ(ended.status, 0);
    EXPECT_EQ(server.Requests().size(), 1u);
    ExpectCleanNextStart();
}

// The X server gone while a budget's new name is typed in its row: the name is saved, and
// the program ends with Qt's status for a lost display, not a crash.
TEST_F(SessionEnd, TheDisplayGoneSavesTheNameBeingTyped) {
    if (::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    int displayPipe[2];
    ASSERT_EQ(::pipe(displayPipe), 0);
    const pid_t server = ::fork();
    if (server == 0) {
        ::close(displayPipe[0]);
        const std::string fd = std::to_string(displayPipe[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1400x1000x24", "-nolisten", "tcp",
                 static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    ::close(displayPipe[1]);
    std::string display;
    char c;
    while (::read(displayPipe[0], &c, 1) == 1 && c != '\n') display += c;
    ::close(displayPipe[0]);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";

    const Ended ended = RunDriver("display", {"QT_QPA_PLATFORM=xcb", "DISPLAY=:" + display}, [server] {
        ::kill(server, SIGKILL);
    });
    ::kill(server, SIGKILL);
    ::waitpid(server, nullptr, 0);
    EXPECT_TRUE(ended.exited) << "signal " << ended.status;
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(Read(Support() + "/BookList"), "  Venice\n");
    EXPECT_EQ(Read(BookFile("  VeniceFoodExpenseData")), hotel);
    ExpectCleanNextStart();
}
