/*
 * Checks what a start does to the disk and the menus, with the scripted responder recording
 * messages, launched files and opened pages instead of showing them. StartUp runs _Startup and
 * then the open event; tests that call _Startup alone look at the state before the open event. A
 * start makes the books folder once and names it the program's data folder, and copies the user's
 * guide in only when none is installed. It removes the writer's half-written temporaries and
 * nothing else, and copies folders without following links to folders.
 */
#include "ScriptedResponder.h"
#include "TestEnvironment.h"

#include "platform/Application.h"
#include "platform/Window.h"
#include "shell/App.h"
#include "shell/FileTypes1.h"
#include "shell/Startup.h"
#include "storage/ListboxManager.h"
#include "workspace/MainWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
// The program's own folders lie below this, in Pennyloft, with the budgets in Pennyloft/Books.
std::string Support() { return TestEnv::DataHome() + "/pennyloft/Application Support"; }
// The installed copy, which Help opens; GuideBeside is the one a start copies in.
std::string GuideInBundle() { return TestEnv::ResourcesDir() + "/User's Guide.pdf"; }
std::string GuideBeside() { return TestEnv::AppRoot() + "/User's Guide.pdf"; }

void StartUp() {
    _Startup();
    RaiseApplicationOpen();
}
} // namespace

TEST(Startup, FirstRunCreatesTheFoldersAndSetsTheDataFolder) {
    // Holds only on an empty data home, so the start below must be a first one.
    ASSERT_FALSE(TestEnv::Exists(Support()));
    StartUp();
    EXPECT_TRUE(fs::is_directory(Support() + "/Pennyloft/Books"));
    ASSERT_TRUE(ListboxManager::ProgramDataFolder);
    EXPECT_EQ(ListboxManager::ProgramDataFolder->NativePath(), Support() + "/Pennyloft/Books");
    EXPECT_TRUE(Script().messages.empty());
}

TEST(Startup, LaterRunCreatesNothingAndKeepsWhatIsThere) {
    fs::create_directories(Support() + "/Pennyloft/Books");
    TestEnv::WriteFile(Support() + "/Pennyloft/Books/  TripCategoryData", "x\n");
    struct stat before {};
    stat((Support() + "/Pennyloft/Books").c_str(), &before);
    StartUp();
    struct stat after {};
    stat((Support() + "/Pennyloft/Books").c_str(), &after);
    // The same inode shows the folder was kept, not removed and made again.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(TestEnv::ReadFile(Support() + "/Pennyloft/Books/  TripCategoryData"), "x\n");
    EXPECT_EQ(ListboxManager::ProgramDataFolder->NativePath(), Support() + "/Pennyloft/Books");
}

TEST(Startup, DataFolderThatCannotBeMadeIsReportedOnce) {
    // A plain file where the support folder should be: nothing below it can be created.
    TestEnv::WriteFile(Support(), "not a folder");
    StartUp();
    ASSERT_EQ(Script().messages.size(), 1u);
    // One message for a tree that cannot be made, not one per folder.
    EXPECT_NE(Script().messages[0].message.find("cannot be saved"), std::string::npos);
    // The program goes on to its main window.
    EXPECT_TRUE(MainWindow()->Visible());
}

TEST(Startup, GuideIsInstalledFromBesideTheApplicationOnlyWhenMissing) {
    TestEnv::WriteFile(GuideBeside(), "guide v2");
    StartUp();
    EXPECT_EQ(TestEnv::ReadFile(GuideInBundle()), "guide v2");

    // An installed guide is never replaced, even by a different copy.
    TestEnv::WriteFile(GuideInBundle(), "guide v1");
    // Called directly, it leaves an existing guide as it is, whatever its text.
    App()->InstallUserGuide();
    EXPECT_EQ(TestEnv::ReadFile(GuideInBundle()), "guide v1");
}

TEST(Startup, MissingGuideIsReportedOnlyWhenAskedFor) {
    StartUp();
    EXPECT_TRUE(Script().messages.empty());
    // Returns false, shows one message and launches nothing when no guide is installed.
    EXPECT_FALSE(DispatchMenuCommand("HelpUsersGuide"));
    EXPECT_EQ(Script().MessageTexts(), std::vector<std::string>{"User's Guide not found."});
    EXPECT_TRUE(Script().launched.empty());
}

TEST(Startup, UsersGuideOpensTheInstalledCopy) {
    TestEnv::WriteFile(GuideBeside(), "guide");
    StartUp();
    DispatchMenuCommand("HelpUsersGuide");
    EXPECT_EQ(Script().launched, std::vector<std::string>{GuideInBundle()});
    EXPECT_TRUE(Script().messages.empty());
}

TEST(Startup, SupportOpensTheSupportPage) {
    StartUp();
    EXPECT_TRUE(DispatchMenuCommand("HelpSupport"));
    ASSERT_EQ(Script().urls.size(), 1u);
    const std::string& url = Script().urls[0];
    // Compares the last 13 characters, the length of "/support.html"; a URL shorter than that
    // would make substr throw std::out_of_range.
    EXPECT_EQ(url.substr(url.size() - std::string("/support.html").size()), "/support.html");
}

TEST(Startup, ActivateIsIgnoredWhileOpeningAndShowsTheMainWindowAfterwards) {
    _Startup();
    // Set by hand to mark the start-up phase, during which an activate event makes no main window.
    App()->appOpening = true;
    RaiseApplicationActivate();
    EXPECT_FALSE(ExistingImplicitInstance(typeid(class MainWindow)));

    // The main window's Open ends the start-up phase.
    auto main = MainWindow();
    EXPECT_FALSE(App()->appOpening);
    // Once hidden after the start, the main window is shown again by an activate event.
    main->SetVisible(false);
    RaiseApplicationActivate();
    EXPECT_TRUE(main->Visible());
}

TEST(Startup, FileTypesAreDefinedBeforeTheApplicationObject) {
    // Even without the open event, the file types and the menu bar already exist.
    _Startup();
    ASSERT_TRUE(FileTypes1::pAll);
    EXPECT_EQ(FileTypes1::pAll->Name, "all");
    EXPECT_EQ(FileTypes1::pText->Extensions, "txt, csv");
    EXPECT_EQ(FileTypes1::pCommaSeparatedValues->Name, "comma-separated-values");
    EXPECT_TRUE(App()->MenuBar);
}

TEST(Startup, LeftoverTemporariesOfTheWriterAreRemovedAndNothingElse) {
    const std::string pennyloft = Support() + "/Pennyloft";
    const std::string prefs = TestEnv::DataHome() + "/pennyloft/Preferences";
    // Leftovers are plain files named a dot, a name, ".tmp-" and exactly six letters or digits of
    // either case. They are found in Pennyloft, in its Books, Notes and Resources folders, or in
    // Preferences.
    const std::vector<std::string> leftovers = {
        pennyloft + "/.BookList.tmp-a1B2c3",
        pennyloft + "/Books/.  TripCategoryData.tmp-ZZZZZZ",
        pennyloft + "/Books/.  Trip@@@FoodExpenseData.tmp-000000",
        pennyloft + "/Notes/.  TripNotes.tmp-q9w8e7",
        pennyloft + "/Resources/.  TripResources.tmp-Abcdef",
        prefs + "/.AppName_WindowData.tmp-x1y2z3",
    };
    // Each kept entry breaks one rule: five or seven characters, no leading dot, an empty name, a
    // dash or capitals in the suffix, a subfolder of Books, a folder the program does not clean,
    // or the data home itself.
    const std::vector<std::string> kept = {
        pennyloft + "/Books/  TripCategoryData",
        pennyloft + "/Books/.  TripCategoryData.tmp-abcde",    // five characters
        pennyloft + "/Books/.  TripCategoryData.tmp-abcdefg",  // seven
        pennyloft + "/Books/  TripCategoryData.tmp-abcdef",    // no leading dot
        pennyloft + "/Books/..tmp-abcdef",                      // no name
        pennyloft + "/Books/.Trip.tmp-abc-ef",
        pennyloft + "/Books/.Trip.TMP-abcdef",
        pennyloft + "/Books/Old/.  TripNotes.tmp-abcdef",      // not a folder of the program
        pennyloft + "/Pictures/.x.tmp-abcdef",
        TestEnv::DataHome() + "/.x.tmp-abcdef",
    };
    for (const auto& path : leftovers) TestEnv::WriteFile(path, "half");
    for (const auto& path : kept) TestEnv::WriteFile(path, "keep");
    // A folder and a link named like leftovers are kept: only plain files are removed.
    fs::create_directories(pennyloft + "/Books/.Folder.tmp-abcdef");
    fs::create_symlink(pennyloft + "/Books/  TripCategoryData", pennyloft + "/Books/.Link.tmp-abcdef");

    StartUp();
    for (const auto& path : leftovers) EXPECT_FALSE(TestEnv::Exists(path)) << path;
    for (const auto& path : kept) EXPECT_EQ(TestEnv::ReadFile(path), "keep") << path;
    EXPECT_TRUE(fs::is_directory(pennyloft + "/Books/.Folder.tmp-abcdef"));
    EXPECT_TRUE(fs::is_symlink(pennyloft + "/Books/.Link.tmp-abcdef"));
    EXPECT_TRUE(Script().messages.empty());
}

TEST(Startup, CopyingAFolderSkipsLinksToFolders) {
    _Startup();
    const std::string source = TestEnv::Root() + "/source";
    TestEnv::WriteFile(source + "/top.txt", "top");
    TestEnv::WriteFile(source + "/inner/deep.txt", "deep");
    // If followed, this link would copy the source into itself again and again.
    fs::create_symlink(source, source + "/inner/back");  // leads back to where the copy starts
    fs::create_symlink(source + "/top.txt", source + "/link.txt");
    fs::create_directories(TestEnv::Root() + "/copy");

    // The source folder is copied into the destination under its own name, giving copy/source.
    App()->copyFileOrFolder(New<FolderItem>(source), New<FolderItem>(TestEnv::Root() + "/copy"));
    const std::string copy = TestEnv::Root() + "/copy/source";
    EXPECT_EQ(TestEnv::ReadFile(copy + "/top.txt"), "top");
    EXPECT_EQ(TestEnv::ReadFile(copy + "/inner/deep.txt"), "deep");
    EXPECT_EQ(TestEnv::ReadFile(copy + "/link.txt"), "top");  // a link to a file is copied as the file
    EXPECT_FALSE(fs::exists(copy + "/inner/back"));
}
