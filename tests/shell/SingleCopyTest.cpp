// One running copy per data folder, and never a copy on its data without the lock: a
// second start on the same budgets says that Pennyloft is already running, and a start
// whose lock cannot be held for any other reason says why; both quit before any window
// opens, leaving the data as it is (no change finished, no temporary swept).
#include "ScriptedResponder.h"
#include "TestEnvironment.h"

#include "platform/Application.h"
#include "platform/Interaction.h"
#include "platform/Testing.h"
#include "platform/Window.h"
#include "shell/Startup.h"
#include "workspace/MainWindow.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
std::string DataFolder() {
    return TestEnv::DataHome() + "/pennyloft";
}
std::string LockFile() {
    return DataFolder() + "/.pennyloft.lock";
}
std::string Books() {
    return DataFolder() + "/Application Support/Pennyloft/Books";
}
const char* const kAlreadyRunning =
    "Pennyloft is already running. Use the copy that is open: two copies at once "
    "would overwrite each other's changes to your budgets.";

void StartUp() {
    _Startup();
    RaiseApplicationOpen();
}

// flock belongs to the open file, so a second open in this process is refused like
// another process; -1 when it is held.
int LockAsAnotherProcess(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Holds the data as a running copy does: its folder and its lock file.
struct OtherCopy {
    int folder = LockAsAnotherProcess(DataFolder(), O_RDONLY | O_DIRECTORY);
    int file = LockAsAnotherProcess(LockFile(), O_RDONLY | O_CREAT);
    bool Holds() const { return folder >= 0 && file >= 0; }
    ~OtherCopy() {
        for (int fd : {folder, file})
            if (fd >= 0) ::close(fd);
    }
};

// What a save of the first copy has on disk mid-way: a temporary and a change record.
const std::string kMidSave = "/.  TripCategoryData.tmp-a1b2c3";
const std::string kRecord = "/.pennyloft-change-a1b2c3";
void WriteMidSave() {
    TestEnv::WriteFile(Books() + kMidSave, "the first copy is writing this");
    TestEnv::WriteFile(Books() + kRecord, "pennyloft change 2\n");
}
void ExpectRefusedStart(const std::string& message) {
    EXPECT_EQ(Script().MessageTexts(), std::vector<std::string>{message});
    EXPECT_FALSE(ExistingImplicitInstance(typeid(class MainWindow)));
    EXPECT_TRUE(OpenWindows().empty());
    EXPECT_TRUE(QuitRequested());
    EXPECT_EQ(TestEnv::ReadFile(Books() + kMidSave), "the first copy is writing this");
    EXPECT_TRUE(TestEnv::Exists(Books() + kRecord));
}

// Runs `run` with the rights of an ordinary user, as the program runs: root passes every
// permission check. The test's files are handed to that user first, but for `rootsFile`,
// which stays root's as a start with sudo left it.
void AsOrdinaryUser(const std::function<void()>& run, const std::string& rootsFile = "") {
    if (::geteuid() != 0) return run();
    const uid_t nobody = 65534;
    for (const auto& entry : fs::recursive_directory_iterator(TestEnv::Root()))
        ::lchown(entry.path().c_str(), nobody, nobody);
    ::lchown(TestEnv::Root().c_str(), nobody, nobody);
    if (!rootsFile.empty()) ::lchown(rootsFile.c_str(), 0, 0);
    ASSERT_EQ(::setegid(nobody), 0);
    ASSERT_EQ(::seteuid(nobody), 0);
    run();
    ASSERT_EQ(::seteuid(0), 0);
    ASSERT_EQ(::setegid(0), 0);
}
} // namespace

TEST(SingleCopy, SecondStartOnTheSameDataSaysSoAndOpensNoWindow) {
    WriteMidSave();
    OtherCopy first;
    ASSERT_TRUE(first.Holds());
    StartUp();
    ExpectRefusedStart(kAlreadyRunning);
}

// The lock file deleted while the first copy runs (by hand, by a cleaner of hidden files):
// the first copy still holds its data folder, so a second start is refused all the same.
TEST(SingleCopy, DeletedLockFileLetsNoSecondCopyIn) {
    WriteMidSave();
    OtherCopy first;
    ASSERT_TRUE(first.Holds());
    fs::remove(LockFile());
    StartUp();
    ExpectRefusedStart(kAlreadyRunning);
}

TEST(SingleCopy, RunningCopyHoldsItsDataUntilItEnds) {
    StartUp();
    EXPECT_TRUE(Script().messages.empty());
    EXPECT_FALSE(OtherCopy().Holds());
    fs::remove(LockFile());
    EXPECT_FALSE(OtherCopy().Holds()) << "the folder stays held without its lock file";
    // The end of the run lets go (as the kernel does for a killed process).
    ReleaseModuleState();
    EXPECT_TRUE(OtherCopy().Holds());
}

// A start where the lock cannot be held says why, names the lock file, and touches nothing.
TEST(SingleCopy, LockThatCannotBeHeldIsExplainedAndNothingIsTouched) {
    struct Case {
        const char* label;
        std::function<void()> arrange;
        int error;
        bool asOrdinaryUser;
    } cases[] = {
        {"symbolic link", [] { fs::create_symlink(TestEnv::Root() + "/elsewhere", LockFile()); }, ELOOP,
         false},
        {"folder in its place", [] { fs::create_directories(LockFile()); }, EISDIR, false},
        {"file system without locks", [] { LayerTesting::FailLocksWith(ENOLCK); }, ENOLCK, false},
        {"unreadable lock file",
         [] {
             TestEnv::WriteFile(LockFile(), "");
             ::chmod(LockFile().c_str(), 0);
         },
         EACCES, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(DataFolder());
        fs::create_directories(DataFolder() + "/Preferences");
        WriteMidSave();
        TestEnv::WriteFile(TestEnv::Root() + "/elsewhere", "not the program's");
        c.arrange();
        if (c.asOrdinaryUser)
            AsOrdinaryUser(StartUp);
        else
            StartUp();
        ExpectRefusedStart(
            "Pennyloft cannot use the folder where it keeps your budgets: " +
            std::string(std::strerror(c.error)) + " (lock file " + LockFile() +
            "). Without its lock a second copy of Pennyloft could overwrite your changes, so "
            "Pennyloft will quit. Check that this folder and its lock file are yours and can be "
            "read, then start Pennyloft again.");
        EXPECT_EQ(TestEnv::ReadFile(TestEnv::Root() + "/elsewhere"), "not the program's");
        LayerTesting::Reset();
        Script().messages.clear();
        InstallResponder(std::shared_ptr<ScriptedResponder>(&Script(), [](ScriptedResponder*) {}));
    }
}

// A start with more rights (sudo) leaves a lock file the user cannot write, which a lock
// needs not: the next start as the user holds the lock as usual.
TEST(SingleCopy, LockFileTheUserCannotWriteStillLocks) {
    TestEnv::WriteFile(LockFile(), "");
    fs::create_directories(DataFolder() + "/Preferences");
    // Root's file of mode 0644 where the test runs as root, else the user's of mode 0444.
    ::chmod(LockFile().c_str(), ::geteuid() == 0 ? 0644 : 0444);
    AsOrdinaryUser(StartUp, LockFile());
    EXPECT_TRUE(Script().messages.empty());
    EXPECT_TRUE(MainWindow()->Visible());
    EXPECT_FALSE(OtherCopy().Holds());
}
