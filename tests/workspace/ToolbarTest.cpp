/*
 * Tests the main window's toolbar against a "  Trip" budget with four categories, where only Fuel
 * has an item file on disk. Every test opens the window through SetUp and then drives it by
 * clicking list rows and pressing buttons. Script() holds the messages shown; its answers choose,
 * by index, the button of each question asked. One test calls Toolbar11_Action directly to try a
 * button name written in another case and a button the handler does not handle.
 */
#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "dialogs/AllotmentWindow.h"
#include "dialogs/CategoryWindow.h"
#include "reports/BudgetSummaryWindow.h"
#include "shell/Pictures.h"
#include "storage/ListboxManager.h"

namespace {
using Rows = std::vector<std::string>;

// Trip with four categories; Fuel's items on disk.
class MainToolbar : public WorkspaceFixture {
  protected:
    // The book list holds Trip and then Home, so Trip sits at row 1 of budgetList under its header
    // row.
    void SetUp() override {
        WorkspaceFixture::SetUp();
        TestEnv::WriteFile(Support() + "/BookList", "  Trip\n  Home\n");
        TestEnv::WriteFile(
            BookFile("  TripCategoryData"),
            Categories({{"Food", "300.00"}, {"Fuel", "200.00"}, {"Rent", "500.00"}, {"Fun", "50.00"}}));
        TestEnv::WriteFile(BookFile("  TripFuelExpenseData"),
                           Line({"Diesel", "150.00", "120.00", "30.00", ""}));
        Start();
    }
    // The press must be accepted, so a button the toolbar ignores fails the test here rather than
    // in a later check.
    void Choose(const Ref<ToolButton>& item) { ASSERT_TRUE(main->Toolbar11->Press(item)); }
    static bool IsOpen(const std::type_info& type) { return ExistingImplicitInstance(type) != nullptr; }
    void OpenTrip() { Click(main->budgetList, 1); }
};
} // namespace

TEST_F(MainToolbar, CommandsRefuseWhatTheyNeedWithTheirOwnSentence) {
    auto bar = main->Toolbar11;
    struct Case {
        Ref<ToolButton> item;
        std::string notice;
    };
    // Messages are cleared before each press, so each case sees its own notice only; Allot's
    // notice has no full stop.
    for (const Case& c :
         {Case{bar->Add, "No Budget selected."}, Case{bar->Budget, "No Budget selected."},
          Case{bar->Allot, "No Budget selected"}, Case{bar->Delete, "No expense category selected."},
          Case{bar->Edit, "No expense category selected."}}) {
        Script().messages.clear();
        Choose(c.item);
        EXPECT_EQ(Script().MessageTexts(), (Rows{c.notice})) << c.item->Name;
    }
    EXPECT_FALSE(IsOpen(typeid(class CategoryWindow)));
    EXPECT_FALSE(IsOpen(typeid(class AllotmentWindow)));

    // With the budget open and its Totals row selected.
    OpenTrip();
    // Row 0 of categoryBox is the Totals row, which Delete refuses.
    Click(main->categoryBox, 0);
    Script().messages.clear();
    Choose(bar->Delete);
    EXPECT_EQ(Script().MessageTexts(), (Rows{"The Balance cannot be deleted."}));
    // The Totals row and the four categories are all still there.
    EXPECT_EQ(main->categoryBox->ListCount(), 5);
}

TEST_F(MainToolbar, AddOpensTheCategoryDialogForANewNameWhatever) {
    OpenTrip();
    // No category is selected, and Add still opens the dialog, since it needs only an open budget.
    ASSERT_EQ(main->categoryBox->ListIndex(), -1);
    // Names are compared without regard to case.
    auto item = New<ToolButton>();
    item->Name = "aDD";
    main->Toolbar11_Action(item);
    auto dialog = ExistingImplicitInstance(typeid(class CategoryWindow)).As<class CategoryWindow>();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->nameChanged);
    EXPECT_TRUE(dialog->idChanged);
    EXPECT_FALSE(dialog->editingOn);
    dialog->PushButton2->Push();

    // An item the handler does not know does nothing.
    main->Toolbar11_Action(main->Toolbar11->ToolItem9);
    EXPECT_TRUE(Script().messages.empty());
}

TEST_F(MainToolbar, DeletingACategoryTakesItsItemsAndFileAndMovesTheRestUp) {
    OpenTrip();
    // Row 2 is Fuel, after Totals and Food.
    Click(main->categoryBox, 2);
    ASSERT_EQ(main->theCategory, "Fuel");
    ASSERT_EQ(main->expenseBox->ListCount(), 1);
    const std::string before = Read(BookFile("  TripCategoryData"));

    // Answer 1 picks "Cancel", the second button, so the list, the items and both files must stay
    // as they were.
    Script().answers = {1};
    Choose(main->Toolbar11->Delete);
    ASSERT_EQ(Script().messages.size(), 1u);
    EXPECT_EQ(Script().messages[0].message,
              "Are you sure you want to delete the category and all of its expenses?");
    EXPECT_EQ(Script().messages[0].explanation, "This action cannot be undone.");
    EXPECT_EQ(Script().messages[0].buttons, (Rows{"Delete", "Cancel"}));
    EXPECT_EQ(Column(main->categoryBox, 1), (Rows{"Totals", "Food", "Fuel", "Rent", "Fun"}));
    EXPECT_EQ(main->expenseBox->ListCount(), 1);
    EXPECT_EQ(Read(BookFile("  TripCategoryData")), before);
    EXPECT_TRUE(TestEnv::Exists(BookFile("  TripFuelExpenseData")));

    // Answer 0 picks "Delete".
    Script().answers = {0};
    Choose(main->Toolbar11->Delete);
    EXPECT_EQ(Column(main->categoryBox, 1), (Rows{"Totals", "Food", "Rent", "Fun"}));
    EXPECT_EQ(main->categoryBox->ListIndex(), -1);
    EXPECT_EQ(main->expenseBox->ListCount(), 0);
    EXPECT_EQ(main->theCategory, "");
    EXPECT_EQ(main->StaticText1->Text(), "Category Expenses");
    EXPECT_FALSE(TestEnv::Exists(BookFile("  TripFuelExpenseData")));
    // The rows below took the chips of their new places, and the Totals row lost Fuel.
    for (int row = 1; row < 4; ++row)
        EXPECT_TRUE(main->categoryBox->RowPicture(row) == ListboxManager::getRowPic(row)) << row;
    // The total is 300.00 + 500.00 + 50.00 = 850.00, now that Fuel's 200.00 is gone.
    EXPECT_EQ(main->categoryBox->Cell(0, 2), "850.00");
    const std::string saved = Read(BookFile("  TripCategoryData"));
    EXPECT_EQ(saved.find("Fuel"), std::string::npos);
    // The saved Totals row carries the new sum between its "@@@" separators.
    EXPECT_NE(saved.find("@@@Totals@@@850.00@@@"), std::string::npos);
    EXPECT_TRUE(main->barchart);

    // A new Fuel starts with no items.
    main->categoryBox->AddRow(std::vector<std::string>{"   ", "Fuel", "10"});
    Click(main->categoryBox, 4);
    EXPECT_EQ(main->theCategory, "Fuel");
    // Fuel's item file was deleted, so the new Fuel finds no items.
    EXPECT_EQ(main->expenseBox->ListCount(), 0);
}

TEST_F(MainToolbar, AllotAndEditOpenTheirDialogsOnTheOpenBudget) {
    OpenTrip();
    Choose(main->Toolbar11->Allot);
    auto allot = ExistingImplicitInstance(typeid(class AllotmentWindow)).As<class AllotmentWindow>();
    ASSERT_TRUE(allot);
    // The name is shown as stored, with its two leading spaces.
    EXPECT_EQ(allot->StaticText3->Text(), "  Trip");
    EXPECT_TRUE(allot->Visible());
    allot->PushButton2->Push();

    // Row 3 is Rent.
    Click(main->categoryBox, 3);
    Choose(main->Toolbar11->Edit);
    auto edit = ExistingImplicitInstance(typeid(class CategoryWindow)).As<class CategoryWindow>();
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->editingOn);
    EXPECT_EQ(edit->EditField1->Text(), "Rent");
    edit->PushButton2->Push();

    // "Summary" opens the summary of the open budget.
    Choose(main->Toolbar11->Budget);
    EXPECT_TRUE(Script().messages.empty());
    auto summary = ExistingImplicitInstance(typeid(class BudgetSummaryWindow)).As<class BudgetSummaryWindow>();
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->Visible());
    // The title is the budget name, leading spaces included, followed by " - Budget Summary".
    EXPECT_EQ(summary->Title(), "  Trip - Budget Summary");
}
