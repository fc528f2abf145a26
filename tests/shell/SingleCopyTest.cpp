// One running copy per data folder: a second start on the same budgets says that
// Pennyloft is already running and quits before any window opens, leaving the first
// copy's files (its temporaries mid-save included) alone.
#include "ScriptedResponder.h"
#include "TestEnvironment.h"

#include "platform/Application.h"
#include "platform/Window.h"
#include "shell/Startup.h"
#include "workspace/MainWindow.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
std::string LockFile() {
    return TestEnv::DataHome() + "/pennyloft/.pennyloft.lock";
}
std::string Books() {
    return TestEnv::DataHome() + "/pennyloft/Application Support/Pennyloft/Books";
}

void StartUp() {
    _Startup();
    RaiseApplicationOpen();
}

// Takes the lock as another process would (flock belongs to the open file, so a second
// open in this process is refused like another process); -1 when it is held.
int LockAsAnotherCopy() {
    int fd = ::open(LockFile().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

TEST(SingleCopy, SecondStartOnTheSameDataSaysSoAndOpensNoWindow) {
    const std::string midSave = Books() + "/.  TripCategoryData.tmp-a1b2c3";
    TestEnv::WriteFile(midSave, "the first copy is writing this");
    TestEnv::WriteFile(LockFile(), "");
    const int first = LockAsAnotherCopy();
    ASSERT_GE(first, 0);

    StartUp();
    EXPECT_EQ(Script().MessageTexts(),
              std::vector<std::string>{
                  "Pennyloft is already running. Use the copy that is open: two copies at once "
                  "would overwrite each other's changes to your budgets."});
    EXPECT_FALSE(ExistingImplicitInstance(typeid(class MainWindow)));
    EXPECT_TRUE(OpenWindows().empty());
    EXPECT_TRUE(QuitRequested());
    EXPECT_EQ(TestEnv::ReadFile(midSave), "the first copy is writing this");
    ::close(first);
}

TEST(SingleCopy, RunningCopyHoldsItsDataUntilItEnds) {
    StartUp();
    EXPECT_TRUE(Script().messages.empty());
    EXPECT_LT(LockAsAnotherCopy(), 0);
    // The end of the run lets go (as the kernel does for a killed process).
    ReleaseModuleState();
    const int next = LockAsAnotherCopy();
    EXPECT_GE(next, 0);
    ::close(next);
}
