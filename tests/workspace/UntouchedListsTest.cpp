// Budget files the user never changed are never written: not when another category or
// budget is picked, not while the budget summary walks the categories, not at quit. Files
// written by hand (other line ends, fields the reader does not take, one damaged line of a
// megabyte) stay byte for byte, on the same inode.
#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "platform/Application.h"
#include "reports/BudgetSummaryWindow.h"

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
    EXPECT_TRUE(Script().messages.empty());
}
