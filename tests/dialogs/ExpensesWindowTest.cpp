/*
 * Tests the expense item dialog, opened by "New Transaction..." or by the edit command. The
 * fixture writes Food's expense file with Hotel, opens the trip and selects Food, so the expense
 * list starts with one item. Each test drives the dialog through its fields and its OK and Cancel
 * buttons. It then checks the expense list, the sums in the category list and the expense file,
 * including the cases where the dialog refuses to open or refuses text.
 */
#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "dialogs/ExpensesWindow.h"
#include "platform/MenuBar.h"
#include "platform/WidgetTesting.h"

namespace {
using Rows = std::vector<std::string>;

// Trip open with Food (allotted 300, one item) on show.
class ExpenseDialog : public WorkspaceFixture {
  protected:
    // Hotel's stored line: 100 estimated, 80 spent, a difference of 20.
    const std::string food = Line({"Hotel", "100.00", "80.00", "20.00", ""});

    void SetUp() override {
        WorkspaceFixture::SetUp();
        TestEnv::WriteFile(BookFile("  TripFoodExpenseData"), food);
        OpenTrip(Categories({{"Food", "300.00"}, {"Rent", "500.00"}}));
        Click(main->categoryBox, 1);
    }
    // The dialog as "New Transaction..." opens it.
    Ref<class ExpensesWindow> Open() {
        EXPECT_TRUE(ChooseMenuItem(*main->MenuBar, "FileNewTransaction"));
        return Dialog();
    }
    static Ref<class ExpensesWindow> Dialog() {
        return ExistingImplicitInstance(typeid(class ExpensesWindow)).As<class ExpensesWindow>();
    }
    static void Fill(class ExpensesWindow& dialog, const std::string& description,
                     const std::string& estimate, const std::string& spent, const std::string& memo = "") {
        LayerTesting::TypeText(*dialog.EditField3, description);
        LayerTesting::TypeText(*dialog.estField, estimate);
        LayerTesting::TypeText(*dialog.actualField, spent);
        LayerTesting::TypeText(*dialog.EditField6, memo);
    }
    // Returns the row's five cells: description, estimate, spent, difference and memo.
    Rows Item(int row) const {
        Rows cells;
        for (int column = 0; column < 5; ++column)
            cells.push_back(main->expenseBox->Cell(row, column));
        return cells;
    }
};
} // namespace

TEST_F(ExpenseDialog, OpensEmptyOverTheCategoryOnShow) {
    auto dialog = Open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->Title(), "Transaction");
    EXPECT_TRUE(dialog->IsModalFrame());
    // The dialog names the category on show, Food, in bold.
    EXPECT_EQ(dialog->StaticText10->Text(), "Food");
    EXPECT_TRUE(dialog->StaticText10->Bold());
    for (const auto& field : {dialog->EditField3, dialog->estField, dialog->actualField, dialog->EditField6})
        EXPECT_EQ(field->Text(), "");
    EXPECT_TRUE(dialog->PushButton1->Enabled());
    EXPECT_TRUE(dialog->PushButton1->Default());
    EXPECT_TRUE(dialog->PushButton2->Cancel());
    EXPECT_FALSE(dialog->editingOn);
    // The calendar lies beyond the window's right edge.
    EXPECT_GE(dialog->CalendarControl1->Left(), 378);
}

TEST_F(ExpenseDialog, OkAddsTheItemLastAndRecalculates) {
    struct Case {
        std::string estimate, spent;
        Rows amounts;
    };
    int row = 1;
    // The difference is estimate minus spent, e.g. 100 - 30 = 70.00, but it is 0.00 when either
    // amount is 0 or empty. An empty amount is stored as 0.00.
    for (const Case& c :
         {Case{"100", "30", {"100.00", "30.00", "70.00"}}, Case{"30", "100", {"30.00", "100.00", "-70.00"}},
          Case{"0", "5", {"0.00", "5.00", "0.00"}}, Case{"-5", "5", {"-5.00", "5.00", "-10.00"}},
          Case{"100", "", {"100.00", "0.00", "0.00"}}, Case{"", "100", {"0.00", "100.00", "0.00"}}}) {
        // Whatever row is selected, the item goes to the end.
        Click(main->expenseBox, 0);
        auto dialog = Open();
        // The memo carries the estimate, so each added row can be told apart in the file.
        Fill(*dialog, "Item", c.estimate, c.spent, "memo " + c.estimate);
        dialog->PushButton1->Push();
        EXPECT_FALSE(Dialog());
        // Each pass adds exactly one row after Hotel's.
        ASSERT_EQ(main->expenseBox->ListCount(), row + 1);
        EXPECT_EQ(Item(row), (Rows{"Item", c.amounts[0], c.amounts[1], c.amounts[2], "memo " + c.estimate}))
            << c.estimate << " " << c.spent;
        ++row;
    }
    // Spent: 80 + 30 + 100 + 5 + 5 + 0 + 100.
    EXPECT_EQ(main->categoryBox->Cell(1, 4), "320.00");
    // Food's remainder is its 300 allotment minus 320 spent = -20.00.
    EXPECT_EQ(main->categoryBox->Cell(1, 5), "-20.00");
    // The Totals remainder is Food's -20 plus Rent's untouched 500 = 480.00.
    EXPECT_EQ(main->categoryBox->Cell(0, 5), "480.00");
    const std::string saved = Read(BookFile("  TripFoodExpenseData"));
    // New items are appended: Hotel's line stays first and unchanged.
    EXPECT_EQ(saved.substr(0, food.size()), food);
    EXPECT_NE(saved.find(Line({"Item", "30.00", "100.00", "-70.00", "memo 30"})), std::string::npos);
    // Adding items leaves Food's allotment of 300 unchanged in the category file.
    EXPECT_NE(Read(BookFile("  TripCategoryData")).find("@@@Food@@@300.00@@@"), std::string::npos);
}

TEST_F(ExpenseDialog, EmptyOkAddsAnItemCancelAddsNothing) {
    auto dialog = Open();
    // Cancel closes the dialog without adding a row or writing the file.
    dialog->PushButton2->Push();
    EXPECT_FALSE(Dialog());
    EXPECT_EQ(main->expenseBox->ListCount(), 1);
    EXPECT_EQ(Read(BookFile("  TripFoodExpenseData")), food);

    Open()->PushButton1->Push();
    // OK with every field empty still adds an item, with empty text and 0.00 amounts.
    EXPECT_EQ(Item(1), (Rows{"", "0.00", "0.00", "0.00", ""}));
    // The next opening starts afresh.
    EXPECT_EQ(Open()->EditField3->Text(), "");
}

TEST_F(ExpenseDialog, NoCategoryOnShowOrTextThatCannotBeStoredIsRefused) {
    // -1 means no selection and 0 is the Totals row. Neither is a category, so the dialog does not
    // open.
    for (int row : {-1, 0}) {
        Script().messages.clear();
        Click(main->categoryBox, row);
        Open();
        EXPECT_EQ(Script().MessageTexts(), (Rows{"No category selected."}));
        EXPECT_FALSE(Dialog());
    }
    // No expense file was written under an empty category name.
    EXPECT_FALSE(TestEnv::Exists(BookFile("  TripExpenseData")));

    Click(main->categoryBox, 1);
    struct Case {
        std::string description, estimate, memo;
    };
    // "@@@" in the description, "@" in the estimate and "###" in the memo are each refused with
    // one message, and the dialog stays open.
    for (const Case& c : {Case{"Spa@@@", "1", ""}, Case{"Spa", "1@", ""}, Case{"Spa", "1", "a###b"}}) {
        Script().messages.clear();
        auto dialog = Open();
        Fill(*dialog, c.description, c.estimate, "1", c.memo);
        dialog->PushButton1->Push();
        EXPECT_EQ(Script().messages.size(), 1u) << c.description << c.estimate << c.memo;
        EXPECT_TRUE(Dialog());
        EXPECT_EQ(main->expenseBox->ListCount(), 1);
        dialog->PushButton2->Push();
    }
    EXPECT_EQ(Read(BookFile("  TripFoodExpenseData")), food);
}

TEST_F(ExpenseDialog, EditingRewritesTheSelectedItemInPlace) {
    // With no expense row selected, the edit command only shows a message.
    main->editTransaction();
    EXPECT_EQ(Script().MessageTexts(), (Rows{"No expense item selected."}));
    EXPECT_FALSE(Dialog());

    // Rent gets two items, so editing row 1 shows the item is rewritten in place rather than
    // appended.
    TestEnv::WriteFile(BookFile("  TripRentExpenseData"),
                       Line({"Deposit", "500.00", "450.00", "50.00", ""}) +
                           Line({"Taxi", "20.00", "25.00", "-5.00", "late"}));
    Click(main->categoryBox, 2);
    Click(main->expenseBox, 1);
    main->editTransaction();
    auto dialog = Dialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->editingOn);
    EXPECT_EQ(dialog->StaticText10->Text(), "Rent");
    EXPECT_EQ(dialog->EditField3->Text(), "Taxi");
    EXPECT_EQ(dialog->estField->Text(), "20.00");
    EXPECT_EQ(dialog->actualField->Text(), "25.00");
    EXPECT_EQ(dialog->EditField6->Text(), "late");
    dialog->actualField->SetText("12");
    dialog->PushButton1->Push();
    EXPECT_EQ(main->expenseBox->ListCount(), 2);
    // 20 - 12 = 8.00. The row keeps its place and the list keeps two rows.
    EXPECT_EQ(Item(1), (Rows{"Taxi", "20.00", "12.00", "8.00", "late"}));
    // Rent's spent total becomes 450 + 12 = 462.00.
    EXPECT_EQ(main->categoryBox->Cell(2, 4), "462.00");
    EXPECT_NE(Read(BookFile("  TripRentExpenseData")).find(Line({"Taxi", "20.00", "12.00", "8.00", "late"})),
              std::string::npos);
}
