// SIGTERM (what a logout or a shutdown sends), SIGHUP (a closed terminal) and SIGINT (Ctrl+C)
// end the program as Quit does: the edit still open is ended and saved with all that Quit
// saves, and the data folder's lock is given back. Each signal goes to a copy of this process
// (a death test) that holds the lock and runs the program's own event loop.
#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "platform/Application.h"
#include "platform/Testing.h"
#include "shell/App.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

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
