// Budget files the user never changed are never written: not when another category or
// budget is picked, not while the budget summary walks the categories, not at quit. Files
// written by hand (other line ends, fields the reader does not take, one damaged line of a
// megabyte) stay byte for byte, on the same inode.
#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "platform/Application.h"
#include "reports/BudgetSummaryWindow.h"
#include "storage/StoredText.h"

#include <filesystem>
#include <map>
#include <sys/stat.h>

namespace {
class UntouchedLists : public WorkspaceFixture {
  protected:
    // A line as a hand or another program may write it: Windows line end, one field more.
    static std::string HandLine(const std::vector<std::string>& cells, const std::string& extra = "kept") {
        std::string line = Line(cells);
        return line.substr(0, line.size() - 1) + extra + "@@@\r\n";
    }
    static ino_t Inode(const std::string& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    }
    // Every file under the support folder but the window frame (written at each quit).
    static std::set<std::string> SupportFiles() {
        std::set<std::string> paths;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Support()))
            if (entry.is_regular_file() && entry.path().filename() != "WindowData")
                paths.insert(entry.path().lexically_relative(Support()).string());
        return paths;
    }
};
} // namespace

TEST_F(UntouchedLists, BrowsingSummarisingAndQuittingWriteNoListFile) {
    TestEnv::WriteFile(Support() + "/BookList", "  Trip\n  Home\n");
    const std::map<std::string, std::string> files = {
        {"  TripCategoryData", HandLine({" ", "Totals", "150.00", "120.00", "105.00", "45.00", ""}) +
                                   HandLine({" ", "A", "100.00", "120.00", "105.00", "-5.00 (over)", ""}) +
                                   HandLine({" ", "B", "50.00", "0.00", "0.00", "50.00", ""})},
        {"  TripAExpenseData",
         HandLine({"Hotel", "100.00", "80.00", "20.00", ""}) +
             HandLine({"Taxi", "20.00", "25.00", "-5.00", ""}, std::string(1 << 20, 'x'))},
        {"  HomeCategoryData", HandLine({" ", "Totals", "0.00", "0.00", "0.00", "0.00", ""})},
    };
    std::map<std::string, ino_t> inodes;
    for (const auto& [name, text] : files) {
        TestEnv::WriteFile(BookFile(name), text);
        inodes[name] = Inode(BookFile(name));
    }
    const std::set<std::string> before = SupportFiles();
    Start();
    Click(main->budgetList, 1);
    Click(main->categoryBox, 1);
    Click(main->categoryBox, 2);
    main->openBudgetSummary();
    ASSERT_GT(BudgetSummaryWindow()->Budgetbox->ListCount(), 4) << "the summary walked the categories";
    BudgetSummaryWindow()->Close();
    Click(main->categoryBox, 1);
    Click(main->budgetList, 2);
    Click(main->budgetList, 1);
    Quit();
    ASSERT_TRUE(main->IsClosed());

    for (const auto& [name, text] : files) {
        EXPECT_TRUE(Read(BookFile(name)) == text) << name << " was rewritten";
        EXPECT_EQ(Inode(BookFile(name)), inodes[name]) << name;
    }
    // No notes, links or expense file of a budget or a category without one (the items of
    // no category included), no budget list.
    EXPECT_EQ(SupportFiles(), before);
    EXPECT_TRUE(Script().messages.empty());
}

// A budget name of the list file that no file name can hold (a NUL) is shown and left as
// it is: browsing and quitting neither rewrite the list nor report a failed save.
TEST_F(UntouchedLists, ABudgetNameThatCannotBeStoredBlocksNothing) {
    const std::string list("  Tr\0ip\n  Home\r\n", 16);
    TestEnv::WriteFile(Support() + "/BookList", list);
    Start();
    ASSERT_EQ(main->budgetList->Cell(1, 0), std::string("  Tr\0ip", 7));
    Click(main->budgetList, 1);
    Click(main->budgetList, 2);
    Click(main->budgetList, 1);
    Quit();
    EXPECT_TRUE(main->IsClosed());
    EXPECT_TRUE(Read(Support() + "/BookList") == list);
    EXPECT_TRUE(Script().messages.empty()) << Script().messages[0].message;
}

// A line of megabytes is damage: each such cell, link field or line of the notes is shown
// shortened, the user is told once for each file (naming it), and the file stays on disk
// as it is while its list is not changed.
TEST_F(UntouchedLists, ALineTooLongToShowIsShownShortenedToldOnceAndLeftAsItIs) {
    const std::string big(1 << 20, 'x');
    // Multi-byte characters, so that a cut in the middle of one would show.
    const std::string wide = "\u20AC" + big;
    const std::map<std::string, std::string> files = {
        {"BookList", "  Trip\n  " + big + "\n"},
        {"Notes/  TripNotes", "short@@@" + wide},
        {"Resources/  TripResources", wide + "@@@https://a.example@@@web###\n"},
        {"Books/  TripCategoryData", Categories({{"Food", "300.00"}, {wide, "1.00"}})},
        {"Books/  TripFoodExpenseData", Line({"Taxi", "20.00", "25.00", "-5.00", wide})},
    };
    for (const auto& [name, text] : files)
        TestEnv::WriteFile(Support() + "/" + name, text);
    Start();
    for (int round = 0; round < 2; ++round) {
        Click(main->budgetList, 1);
        Click(main->categoryBox, 1);
        Click(main->budgetList, 2);
    }
    Click(main->budgetList, 1);
    Click(main->categoryBox, 1);

    // Shown: a beginning of the text, cut on a whole character, at most the limit.
    auto shownPart = [](const std::string& shown, const std::string& whole, size_t limit) {
        return shown.size() <= limit && shown.size() > limit - 4 &&
               whole.compare(0, shown.size(), shown) == 0;
    };
    EXPECT_TRUE(shownPart(main->budgetList->Cell(2, 0), "  " + big, kShownCellBytes));
    EXPECT_TRUE(shownPart(main->categoryBox->Cell(2, 1), wide, kShownCellBytes));
    EXPECT_TRUE(shownPart(main->expenseBox->Cell(0, 4), wide, kShownCellBytes));
    EXPECT_TRUE(shownPart(main->resourceList->Cell(0, 0), wide, kShownCellBytes));
    EXPECT_EQ(main->resourceList->Cell(0, 1), "https://a.example");
    const std::string notes = main->notesFld->Text();
    ASSERT_EQ(notes.substr(0, 6), "short\r");
    EXPECT_TRUE(shownPart(notes.substr(6), wide, kShownNotesLineBytes));
    Quit();
    ASSERT_TRUE(main->IsClosed());

    std::vector<std::string> told = Script().MessageTexts();
    ASSERT_EQ(told.size(), files.size());
    for (const auto& [name, text] : files) {
        EXPECT_TRUE(Read(Support() + "/" + name) == text) << name << " was rewritten";
        EXPECT_EQ(std::count_if(told.begin(), told.end(),
                                [&](const std::string& message) {
                                    return message.find("/" + name + "\"") != std::string::npos;
                                }),
                  1)
            << name;
    }
}
