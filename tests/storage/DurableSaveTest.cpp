// Saves that touch only what changed, and that say exactly what they did when a rename
// fails half-way through a change.
#include "BudgetFixture.h"
#include "ScriptedResponder.h"

#include "platform/Testing.h"

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

using DurableSave = BudgetFixture;

namespace {
ino_t Inode(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}
} // namespace

// The second of three renames fails (a folder stands where its file was): the change stops
// there, so the third file keeps its old text, and the notice tells the replaced file from
// the others.
TEST_F(DurableSave, RenameThatFailsStopsTheChangeAndTheNoticeSaysWhatChanged) {
    const std::vector<std::string> names = {"  TripCategoryData", "  TripFoodExpenseData",
                                            "  TripRentExpenseData"};
    for (const auto& name : names)
        TestEnv::WriteFile(BookFile(name), "old\n");
    LayerTesting::BeforeEachRename([&](const std::string& finalPath) {
        if (finalPath != BookFile(names[1])) return;
        fs::remove(finalPath);
        TestEnv::WriteFile(finalPath + "/in the way", "");
    });
    std::vector<ListboxManager::FileText> files;
    for (const auto& name : names)
        files.push_back({name, "new\n"});
    EXPECT_FALSE(ListboxManager::WriteFilesTogether(ListboxManager::ProgramDataFolder, files));
    LayerTesting::BeforeEachRename(nullptr);

    EXPECT_EQ(Read(BookFile(names[0])), "new\n");
    EXPECT_TRUE(fs::is_directory(BookFile(names[1])));
    EXPECT_EQ(Read(BookFile(names[2])), "old\n");
    std::set<std::string> entries;
    for (const auto& entry : fs::directory_iterator(Books()))
        entries.insert(entry.path().filename().string());
    EXPECT_EQ(entries, std::set<std::string>(names.begin(), names.end())) << "no temporary, no record left";
    EXPECT_EQ(
        Script().MessageTexts(),
        std::vector<std::string>{"Pennyloft could not save \"TripCategoryData\", \"TripFoodExpenseData\" and "
                                 "\"TripRentExpenseData\" in " +
                                 Books() +
                                 ". \"TripCategoryData\" was saved; \"TripFoodExpenseData\" and "
                                 "\"TripRentExpenseData\" were not changed: your latest changes to them are "
                                 "not on disk."});
}

// A list is written only when a row of it changed since it was read from or written to
// that file: a file the reader takes as it is (other line ends, fields it does not read)
// stays byte for byte, and a file replaced from outside since is written again.
TEST_F(DurableSave, ListIsWrittenOnlyWhenItChangedSinceItWasReadOrWritten) {
    const std::string file = BookFile("  TripFoodExpenseData");
    const std::string handWritten =
        "Hotel@@@100.00@@@80.00@@@20.00@@@@@@more@@@\r\nTaxi@@@20@@@25@@@-5@@@@@@\r\n";
    TestEnv::WriteFile(file, handWritten);
    const ino_t before = Inode(file);
    ListboxManager::loadListBox(main->expenseBox, "  TripFoodExpenseData");
    ListboxManager::saveListBox(main->expenseBox, "  TripFoodExpenseData");
    ListboxManager::saveListBoxes(
        {{main->expenseBox, "  TripFoodExpenseData"}, {main->categoryBox, "  TripCategoryData"}});
    EXPECT_EQ(Read(file), handWritten);
    EXPECT_EQ(Inode(file), before);
    EXPECT_TRUE(TestEnv::Exists(BookFile("  TripCategoryData"))) << "the other list of the change is written";

    // Under another name the same rows are a change.
    ListboxManager::saveListBox(main->expenseBox, "  TripRentExpenseData");
    EXPECT_EQ(Read(BookFile("  TripRentExpenseData")),
              "Hotel@@@100.00@@@80.00@@@20.00@@@@@@\nTaxi@@@20@@@25@@@-5@@@@@@\n");

    main->expenseBox->SetCell(1, 1, "21");
    ListboxManager::saveListBox(main->expenseBox, "  TripFoodExpenseData");
    const std::string edited = "Hotel@@@100.00@@@80.00@@@20.00@@@@@@\nTaxi@@@21@@@25@@@-5@@@@@@\n";
    EXPECT_EQ(Read(file), edited);
    const ino_t written = Inode(file);
    ListboxManager::saveListBox(main->expenseBox, "  TripFoodExpenseData");
    EXPECT_EQ(Inode(file), written);

    TestEnv::WriteFile(file + ".new", "replaced from outside\n");
    fs::rename(file + ".new", file);
    ListboxManager::saveListBox(main->expenseBox, "  TripFoodExpenseData");
    EXPECT_EQ(Read(file), edited);
    EXPECT_TRUE(Script().messages.empty());
}
