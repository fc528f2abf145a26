// One running copy per set of budget files, and never a copy on its data without the lock:
// a second start on the same budgets, by whatever path it reaches them, says that Pennyloft
// is already running, and a start whose lock cannot be held says what the user can do; both
// quit before any window opens and leave every file and folder as they were. A running copy
// whose data folder is replaced under it saves nothing into the new one. All of it holds on
// NFS too, whose client locks a file only through a descriptor open for writing.
//
// The other copy is a real start in a process of its own (forked), so that each side of a
// pair of copies is the program's own.
#include "ScriptedResponder.h"
#include "TestEnvironment.h"

#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/DataFolderLock.h"
#include "platform/FolderItem.h"
#include "platform/Interaction.h"
#include "platform/Testing.h"
#include "platform/Window.h"
#include "shell/App.h"
#include "shell/Startup.h"
#include "workspace/MainWindow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {
std::string DataFolder(const std::string& home = TestEnv::DataHome()) {
    return home + "/pennyloft";
}
std::string LockFile() {
    return DataFolder() + "/.pennyloft.lock";
}
std::string Support(const std::string& home = TestEnv::DataHome()) {
    return DataFolder(home) + "/Application Support/Pennyloft";
}
std::string Books(const std::string& home = TestEnv::DataHome()) {
    return Support(home) + "/Books";
}
const char* const kAlreadyRunning =
    "Pennyloft is already running. Use the copy that is open: two copies at once "
    "would overwrite each other's changes to your budgets.";
const char* const kCannotLock =
    "Pennyloft cannot lock the folder where it keeps your budgets, so it will quit: "
    "without its lock a second copy of Pennyloft could overwrite your changes. ";

// The two locking rules a home folder may lie under.
struct Rule {
    const char* label;
    bool nfs;
};
const Rule kRules[] = {{"local disk", false}, {"NFS", true}};

void StartUp() {
    _Startup();
    RaiseApplicationOpen();
}

// Another copy of the program on the data home `home`, started in a process of its own and
// running until this ends. It follows the locking rule this process follows.
class OtherCopy {
  public:
    explicit OtherCopy(const std::string& home = TestEnv::DataHome()) {
        int ready[2], stop[2];
        if (::pipe(ready) != 0 || ::pipe(stop) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(stop[1]);
            LayerTesting::ForgetDataFolderLocks();
            ::setenv("XDG_DATA_HOME", home.c_str(), 1);
            const char held = App::OpenDataFolder() ? 'H' : 'R';
            (void)!::write(ready[1], &held, 1);
            char end;
            (void)!::read(stop[0], &end, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(stop[0]);
        stop_ = stop[1];
        char held = 0;
        if (::read(ready[0], &held, 1) == 1) holds_ = held == 'H';
        ::close(ready[0]);
    }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;
    ~OtherCopy() {
        ::close(stop_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    bool Holds() const { return holds_; }

  private:
    pid_t pid_ = -1;
    int stop_ = -1;
    bool holds_ = false;
};

// Everything below `root`: each entry with a file's text, "folder", or a link's target.
using Tree = std::map<std::string, std::string>;
Tree TreeOf(const std::string& root) {
    Tree tree;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& path = it->path();
        tree[path.string()] = it->is_symlink()     ? "link to " + fs::read_symlink(path).string()
                              : it->is_directory() ? std::string("folder")
                                                   : TestEnv::ReadFile(path.string());
    }
    return tree;
}

// What a save of the first copy has on disk mid-way: a temporary and a change record.
void WriteMidSave(const std::string& home = TestEnv::DataHome()) {
    TestEnv::WriteFile(Books(home) + "/.  TripCategoryData.tmp-a1b2c3", "the first copy is writing this");
    TestEnv::WriteFile(Books(home) + "/.pennyloft-change-a1b2c3", "pennyloft change 2\n");
}

// The start said `says`, opened no window, quit, and left every file and folder as `before`.
void ExpectRefusedStart(const std::string& says, const Tree& before) {
    ASSERT_EQ(Script().MessageTexts().size(), 1u);
    EXPECT_THAT(Script().MessageTexts()[0], HasSubstr(says));
    EXPECT_FALSE(ExistingImplicitInstance(typeid(class MainWindow)));
    EXPECT_TRUE(OpenWindows().empty());
    EXPECT_TRUE(QuitRequested());
    EXPECT_EQ(TreeOf(TestEnv::Root()), before);
}

// A fresh start for the next case of a table within one test.
void NextCase() {
    LayerTesting::Reset();
    Script().messages.clear();
    InstallResponder(std::shared_ptr<ScriptedResponder>(&Script(), [](ScriptedResponder*) {}));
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

// A budget "Trip" with one category, opened in the main window of a started copy, with an
// item added: what the window saves when it closes.
void OpenTripAndAddAnItem() {
    auto main = MainWindow();
    main->budgetList->SimulateClick(1, 1);
    main->categoryBox->SimulateClick(1, 1);
    main->expenseBox->AddRow(std::vector<std::string>{"Taxi", "20.00", "25.00", "-5.00", ""});
}
void WriteTrip() {
    TestEnv::WriteFile(Support() + "/BookList", "  Trip\n");
    TestEnv::WriteFile(Books() + "/  TripCategoryData",
                       " @@@Totals@@@0.00@@@@@@@@@@@@\n @@@Food@@@100.00@@@@@@@@@@@@\n");
}
} // namespace

// The lock file deleted while the first copy runs (by hand, by a cleaner of hidden files):
// where the folder itself is locked, a second start is refused all the same.
TEST(SingleCopy, SecondStartOnTheSameDataSaysSoAndOpensNoWindow) {
    for (const Rule& rule : kRules) {
        for (bool lockFileDeleted : {false, true}) {
            if (rule.nfs && lockFileDeleted) continue; // see DeletedLockFileOnNfs...
            SCOPED_TRACE(std::string(rule.label) + (lockFileDeleted ? ", lock file deleted" : ""));
            fs::remove_all(DataFolder());
            LayerTesting::LockAsNfsDoes(rule.nfs);
            OtherCopy first;
            ASSERT_TRUE(first.Holds());
            WriteMidSave();
            if (lockFileDeleted) fs::remove(LockFile());
            // A user tidied the first copy's settings away: the refused start makes none.
            fs::remove_all(DataFolder() + "/Preferences");
            const Tree before = TreeOf(TestEnv::Root());
            StartUp();
            ExpectRefusedStart(kAlreadyRunning, before);
            NextCase();
        }
    }
}

// One set of budget files reached from a second data home through a linked "Application
// Support": whichever home the first copy runs on, a start on the other is refused and
// makes nothing there.
TEST(SingleCopy, BudgetsReachedThroughALinkedSupportFolderAreOneCopys) {
    const std::string own = TestEnv::DataHome(), linking = TestEnv::Root() + "/second home";
    for (const Rule& rule : kRules) {
        for (bool firstOnOwn : {true, false}) {
            SCOPED_TRACE(std::string(rule.label) + (firstOnOwn ? ", first copy on the home that owns them"
                                                               : ", first copy on the linking home"));
            fs::remove_all(DataFolder(own));
            fs::remove_all(DataFolder(linking));
            fs::create_directories(Books(own));
            fs::create_directories(DataFolder(linking));
            fs::create_directory_symlink(DataFolder(own) + "/Application Support",
                                         DataFolder(linking) + "/Application Support");
            LayerTesting::LockAsNfsDoes(rule.nfs);
            OtherCopy first(firstOnOwn ? own : linking);
            ASSERT_TRUE(first.Holds());
            WriteMidSave(own);
            const Tree before = TreeOf(TestEnv::Root());
            ::setenv("XDG_DATA_HOME", (firstOnOwn ? linking : own).c_str(), 1);
            StartUp();
            ExpectRefusedStart(kAlreadyRunning, before);
            NextCase();
        }
    }
}

TEST(SingleCopy, RunningCopyHoldsItsDataUntilItEnds) {
    for (const Rule& rule : kRules) {
        SCOPED_TRACE(rule.label);
        fs::remove_all(DataFolder());
        LayerTesting::LockAsNfsDoes(rule.nfs);
        StartUp();
        EXPECT_TRUE(Script().messages.empty());
        EXPECT_TRUE(MainWindow()->Visible());
        EXPECT_FALSE(OtherCopy().Holds());
        // The end of the run lets go (as the kernel does for a killed process).
        ReleaseModuleState();
        LayerTesting::LockAsNfsDoes(rule.nfs);
        EXPECT_TRUE(OtherCopy().Holds());
        NextCase();
    }
}

// The data folder moved away and a copy put in its place (a restore from a backup) while the
// first copy runs: a second copy may take the new folder, so the first changes nothing in
// it, neither saving nor deleting, and says why and what to do, as a save on a full disk is
// refused.
TEST(SingleCopy, RunningCopyWhoseDataFolderWasReplacedChangesNothingThere) {
    struct Case {
        const char* label;
        std::function<void()> act;
    } cases[] = {
        {"an item added, the window closed", [] { MainWindow()->Close(); }},
        {"the budget deleted",
         [] {
             Script().answers = {0};
             auto& button = *MainWindow()->deletegroupbutton;
             // An image button takes the look of its state when it paints: only then does it act.
             button.Refresh();
             LayerTesting::ProcessEvents();
             button.SimulateMouseDown(5, 5);
             button.SimulateMouseUp(5, 5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(DataFolder());
        fs::remove_all(DataFolder() + " moved");
        WriteTrip();
        StartUp();
        OpenTripAndAddAnItem();
        fs::rename(DataFolder(), DataFolder() + " moved");
        fs::copy(DataFolder() + " moved", DataFolder(), fs::copy_options::recursive);
        {
            OtherCopy second;
            EXPECT_TRUE(second.Holds());
        }
        const Tree restored = TreeOf(DataFolder());
        c.act();
        EXPECT_EQ(TreeOf(DataFolder()), restored);
        ASSERT_FALSE(Script().MessageTexts().empty());
        EXPECT_THAT(
            Script().MessageTexts().back(),
            HasSubstr("The folder " + DataFolder() +
                      " was moved or replaced while Pennyloft ran, so another copy of Pennyloft may be "
                      "using the budgets there now, and Pennyloft saves nothing into that folder. If "
                      "you moved or restored it yourself, put the old folder back where it was and "
                      "Pennyloft saves again; otherwise quit Pennyloft and start it again"));
        NextCase();
    }
}

// The data folder moved away (not put back) while the program runs: closing the window
// makes no new data folder where the old one was, not even an empty one for the window's
// place, and the user is told why nothing was saved.
TEST(SingleCopy, RunningCopyWhoseDataFolderWasMovedAwayMakesNoneAnew) {
    WriteTrip();
    StartUp();
    OpenTripAndAddAnItem();
    fs::rename(DataFolder(), DataFolder() + " moved");
    MainWindow()->Close();
    EXPECT_FALSE(fs::exists(DataFolder()));
    ASSERT_FALSE(Script().MessageTexts().empty());
    EXPECT_THAT(Script().MessageTexts().back(), HasSubstr("was moved or replaced while Pennyloft ran"));
}

// On NFS no folder can be locked itself: lock files alone hold them. The data home's lock
// file deleted, the budget folders' still keep a second copy out and the running copy saves;
// every lock file deleted (a cleaner of hidden files), a second copy gets in, and the first
// then saves nothing.
TEST(SingleCopy, DeletedLockFilesOnNfsLetNoTwoCopiesSave) {
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "every lock file deleted" : "the data home's lock file deleted");
        fs::remove_all(DataFolder());
        LayerTesting::LockAsNfsDoes(true);
        WriteTrip();
        StartUp();
        OpenTripAndAddAnItem();
        std::vector<fs::path> lockFiles;
        for (const auto& entry : fs::recursive_directory_iterator(DataFolder()))
            if (entry.path().filename() == ".pennyloft.lock") lockFiles.push_back(entry.path());
        EXPECT_GT(lockFiles.size(), 1u);
        for (const auto& file : lockFiles)
            if (all || file == LockFile()) fs::remove(file);
        OtherCopy second;
        EXPECT_EQ(second.Holds(), all);
        const Tree now = TreeOf(DataFolder());
        MainWindow()->Close();
        if (all) {
            EXPECT_EQ(TreeOf(DataFolder()), now);
            ASSERT_FALSE(Script().MessageTexts().empty());
            EXPECT_THAT(Script().MessageTexts()[0],
                        HasSubstr("Pennyloft's lock file " + Books() +
                                  "/.pennyloft.lock was deleted or replaced while "
                                  "Pennyloft ran"));
        } else {
            EXPECT_TRUE(Script().messages.empty());
            EXPECT_THAT(TestEnv::ReadFile(Books() + "/  TripFoodExpenseData"), HasSubstr("Taxi"));
        }
        NextCase();
    }
}

// A start where the lock cannot be held says what the user can do, and touches nothing.
TEST(SingleCopy, LockThatCannotBeHeldIsExplainedAndNothingIsTouched) {
    struct Case {
        const char* label;
        std::function<void()> arrange;
        std::string says;
        bool asOrdinaryUser = false;
        bool rootsLockFile = false; // left by a start with sudo
    } cases[] = {
        {"symbolic link", [] { fs::create_symlink(TestEnv::Root() + "/elsewhere", LockFile()); },
         "Its lock file " + LockFile() + " is not a plain file"},
        {"folder in its place", [] { fs::create_directories(LockFile()); },
         "Its lock file " + LockFile() + " is not a plain file"},
        {"file system without locks", [] { LayerTesting::FailLocksWith(ENOLCK); },
         "The disk that holds " + DataFolder() + " does not lock files"},
        {"file system without locks, first start",
         [] {
             fs::remove_all(TestEnv::DataHome());
             LayerTesting::FailLocksWith(ENOLCK);
         },
         "does not lock files"},
        {"unreadable lock file",
         [] {
             TestEnv::WriteFile(LockFile(), "");
             ::chmod(LockFile().c_str(), 0);
         },
         "Pennyloft may not open or make its lock file " + LockFile(), true},
        // A start with sudo left the lock file root's: on NFS, where a lock needs writing, the
        // user is told to delete it.
        {"lock file the user cannot write, on NFS",
         [] {
             TestEnv::WriteFile(LockFile(), "");
             ::chmod(LockFile().c_str(), ::geteuid() == 0 ? 0644 : 0444);
             LayerTesting::LockAsNfsDoes(true);
         },
         "needs to write its lock file " + LockFile() +
             " to lock it, and may not: the file belongs to another user or is read-only, perhaps left by a "
             "start with administrator rights. Delete that file, or make it yours, then start Pennyloft "
             "again.",
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(DataFolder());
        fs::create_directories(DataFolder() + "/Preferences");
        WriteMidSave();
        TestEnv::WriteFile(TestEnv::Root() + "/elsewhere", "not the program's");
        c.arrange();
        const Tree before = TreeOf(TestEnv::Root());
        if (c.asOrdinaryUser)
            AsOrdinaryUser(StartUp, c.rootsLockFile ? LockFile() : "");
        else
            StartUp();
        ExpectRefusedStart(kCannotLock, before);
        EXPECT_THAT(Script().MessageTexts()[0], HasSubstr(c.says));
        NextCase();
    }
}

// A start with more rights (sudo) leaves a lock file the user cannot write, which a lock
// needs not on a local disk: the next start as the user holds the lock as usual.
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

// The folders a start makes are held in a second step; a start refused there gives back the
// locks of the first step and removes every lock file and folder it made, "Preferences" too.
TEST(SingleCopy, StartRefusedAfterMakingItsFoldersRemovesThemAndItsLocks) {
    for (const Rule& rule : kRules) {
        for (bool firstStart : {true, false}) {
            SCOPED_TRACE(std::string(rule.label) +
                         (firstStart ? ", first start" : ", no budget folders yet"));
            fs::remove_all(DataFolder());
            if (!firstStart) fs::create_directories(DataFolder());
            LayerTesting::LockAsNfsDoes(rule.nfs);
            // The support folder, made just now, lies on a disk that cannot lock.
            LayerTesting::BeforeEachLock([](const std::string& folder) {
                if (folder == Support()) LayerTesting::FailLocksWith(ENOLCK);
            });
            const Tree before = TreeOf(TestEnv::Root());
            StartUp();
            ExpectRefusedStart(kCannotLock, before);
            NextCase();
        }
    }
}

// Two starts at once on one set of budget files, the second through a linked "Application
// Support": the other takes the folders this one made before this one locks them. This one
// is refused, gives back its lock and removes what it made, but leaves the folders the other
// copy now holds.
TEST(SingleCopy, StartThatLosesARaceForTheFoldersItMadeLeavesThemToTheOtherCopy) {
    const std::string linking = TestEnv::Root() + "/second home";
    for (const Rule& rule : kRules) {
        SCOPED_TRACE(rule.label);
        fs::remove_all(DataFolder());
        fs::remove_all(DataFolder(linking));
        fs::create_directories(DataFolder(linking));
        fs::create_directory_symlink(DataFolder() + "/Application Support",
                                     DataFolder(linking) + "/Application Support");
        LayerTesting::LockAsNfsDoes(rule.nfs);
        std::unique_ptr<OtherCopy> other;
        LayerTesting::BeforeEachLock([&](const std::string& folder) {
            if (folder == Support() && !other) other = std::make_unique<OtherCopy>(linking);
        });
        StartUp();
        ASSERT_TRUE(other && other->Holds());
        ASSERT_EQ(Script().MessageTexts(), std::vector<std::string>{kAlreadyRunning});
        EXPECT_FALSE(fs::exists(LockFile()));
        EXPECT_FALSE(fs::exists(DataFolder() + "/Preferences"));
        EXPECT_TRUE(fs::is_directory(Books())) << "the other copy's";
        other.reset();
        NextCase();
    }
}

// The data folder replaced between its open and its lock: the lock file made in the folder
// that moved is removed before the next try, whether the start then holds the folder now in
// its place or gives up on one that keeps being replaced.
TEST(SingleCopy, LockFileMadeInAFolderReplacedWhileItWasLockedIsRemoved) {
    for (bool everyTime : {false, true}) {
        SCOPED_TRACE(everyTime ? "replaced at every try" : "replaced once");
        fs::remove_all(TestEnv::Root() + "/moved");
        fs::create_directories(TestEnv::Root() + "/moved");
        fs::remove_all(DataFolder());
        fs::create_directories(DataFolder() + "/Preferences");
        int replaced = 0;
        LayerTesting::BeforeEachLock([&](const std::string& folder) {
            if (folder != DataFolder() || (replaced > 0 && !everyTime)) return;
            fs::rename(folder, TestEnv::Root() + "/moved/" + std::to_string(++replaced));
            fs::create_directory(folder);
        });
        StartUp();
        EXPECT_EQ(replaced, everyTime ? 3 : 1);
        for (const auto& moved : fs::directory_iterator(TestEnv::Root() + "/moved"))
            EXPECT_FALSE(fs::exists(moved.path() / ".pennyloft.lock")) << moved.path();
        if (everyTime) {
            ASSERT_EQ(Script().MessageTexts().size(), 1u);
            EXPECT_THAT(Script().MessageTexts()[0], HasSubstr("kept being replaced"));
            EXPECT_FALSE(fs::exists(LockFile()));
        } else {
            EXPECT_TRUE(Script().messages.empty());
            EXPECT_TRUE(MainWindow()->Visible());
            EXPECT_FALSE(OtherCopy().Holds());
        }
        NextCase();
    }
}

// A data home spelled with "//" and "/./" is held as the one folder it is: within it no link
// is followed by a read, whichever way the path read is spelled, and a file there is this
// copy's to write.
TEST(SingleCopy, DataHomeSpelledOddlyIsHeldAsTheFolderItIs) {
    const std::string outside = TestEnv::Root() + "/outside";
    TestEnv::WriteFile(outside, "  Elsewhere\n");
    const std::string home = TestEnv::DataHome();
    const std::string spelled =
        TestEnv::Root() + "//" + fs::path(home).lexically_relative(TestEnv::Root()).string() + "/./";
    ::setenv("XDG_DATA_HOME", spelled.c_str(), 1);
    fs::create_directories(Books());
    fs::create_symlink(outside, Books() + "/  LinkCategoryData");
    StartUp();
    ASSERT_TRUE(MainWindow()->Visible());
    for (const std::string& books : {Books(), Books(spelled)}) {
        SCOPED_TRACE(books);
        auto link = New<FolderItem>(books + "/  LinkCategoryData");
        EXPECT_FALSE(link->OpenAsTextFile());
        EXPECT_EQ(link->LastErrorCode(), ELOOP);
        EXPECT_TRUE(DataFolderLock::WithinHeldFolder(books + "/  LinkCategoryData"));
    }
    NextCase();
}
