// The amounts typed into the category, expense item and allotment dialogs are taken as
// meant, text that is no amount is refused by name, and the expense item dialog gives the
// expense list's difference.

#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "dialogs/AllotmentWindow.h"
#include "dialogs/CategoryWindow.h"
#include "dialogs/ExpensesWindow.h"
#include "platform/MenuBar.h"
#include "platform/Text.h"
#include "platform/Timer.h"
#include "platform/WidgetTesting.h"

namespace {
using Rows = std::vector<std::string>;

// Each text here must be refused as an amount: letters alone, a comma used as the decimal point,
// digits followed by letters, an exponent beyond the range of a double, and twenty digits, beyond
// the range of a 64-bit integer. The three refusal tests below walk the whole list.
const std::vector<std::string> kNoAmounts = {"abc", "12,50", "12abc", "1e400", "99999999999999999999"};

// Trip open with Food (allotted 300, one item) on show and Rent (500) beside it.
class AmountFields : public WorkspaceFixture {
  protected:
    // Hotel's line as stored: 100 estimated, 80 spent, a difference of 20. The tests compare
    // Food's expense file against it to show that refused input wrote nothing.
    const std::string food = Line({"Hotel", "100.00", "80.00", "20.00", ""});

    void SetUp() override {
        WorkspaceFixture::SetUp();
        // Food's expense file is written before the trip opens, so its one item is loaded with the
        // trip.
        TestEnv::WriteFile(BookFile("  TripFoodExpenseData"), food);
        OpenTrip(Categories({{"Food", "300.00"}, {"Rent", "500.00"}}));
        // Row 0 is the Totals row, so row 1 selects Food and puts its items in the expense list.
        Click(main->categoryBox, 1);
    }
    // Finds the open instance of dialog type W. The result tests false once the dialog has closed,
    // which is how the tests tell a refusal (still open) from an acceptance.
    template <class W> static Ref<W> Dialog() { return ExistingImplicitInstance(typeid(W)).template As<W>(); }
    Rows Item(int row) const {
        Rows cells;
        for (int column = 0; column < 5; ++column)
            cells.push_back(main->expenseBox->Cell(row, column));
        return cells;
    }
    // One message, naming the text.
    static void ExpectRefusalOf(const std::string& text) {
        // ASSERT stops the test before messages[0] is read when no message came. Clearing the list
        // afterwards lets the next entry's refusal be counted from zero.
        ASSERT_EQ(Script().messages.size(), 1u) << text;
        EXPECT_NE(Script().messages[0].message.find("\"" + text + "\""), std::string::npos)
            << Script().messages[0].message;
        Script().messages.clear();
    }
    // Opens a new item from the menu, fills its description, estimate and spent fields, and
    // presses OK. It uses EXPECT rather than ASSERT because gtest's fatal assertions only work in
    // functions returning void. The dialog is returned so callers can inspect its fields if it
    // stayed open.
    Ref<class ExpensesWindow> AddItem(const std::string& estimate, const std::string& spent) {
        EXPECT_TRUE(ChooseMenuItem(*main->MenuBar, "FileNewTransaction"));
        auto dialog = Dialog<class ExpensesWindow>();
        LayerTesting::TypeText(*dialog->EditField3, "Item");
        LayerTesting::TypeText(*dialog->estField, estimate);
        LayerTesting::TypeText(*dialog->actualField, spent);
        dialog->PushButton1->Push();
        return dialog;
    }
};
} // namespace

TEST_F(AmountFields, CategoryAllotmentIsTakenAsMeantOrRefusedByName) {
    ASSERT_TRUE(ChooseMenuItem(*main->MenuBar, "FileNewAccount"));
    auto dialog = Dialog<class CategoryWindow>();
    LayerTesting::TypeText(*dialog->EditField1, "Travel");
    for (const std::string& typed : kNoAmounts) {
        // SetText replaces the previous pass's text in one step, so each pass tries one bad amount
        // alone.
        dialog->EditField3->SetText(typed);
        dialog->PushButton1->Push();
        ExpectRefusalOf(typed);
        EXPECT_TRUE(Dialog<class CategoryWindow>());
        // The refused text stays in the field for the user to correct.
        EXPECT_EQ(dialog->EditField3->Text(), typed);
        // The list still has three rows (Totals, Food and Rent), so the refused category was not
        // added.
        EXPECT_EQ(main->categoryBox->ListCount(), 3);
    }
    // A currency sign and a thousands separator are accepted: "$1,500" is stored as 1500.00.
    dialog->EditField3->SetText("$1,500");
    dialog->PushButton1->Push();
    EXPECT_FALSE(Dialog<class CategoryWindow>());
    EXPECT_EQ(main->categoryBox->Cell(3, 2), "1500.00");
    // The Totals row sums the allotments: 300 + 500 + 1500 = 2300.00.
    EXPECT_EQ(main->categoryBox->Cell(0, 2), "2300.00");
    EXPECT_NE(Read(BookFile("  TripCategoryData")).find("@@@Travel@@@1500.00@@@"), std::string::npos);
}

// An allotment that a file holds and that is no amount may be left as it stands while the
// rest of the category is edited.
TEST_F(AmountFields, CategoryAllotmentLeftAsTheFileHadItIsKept) {
    // Puts text that is no amount straight into Rent's allotment cell, as if it had been read from
    // the file.
    main->categoryBox->SetCell(2, 2, "Credit");
    Click(main->categoryBox, 2);
    main->editAccount();
    auto dialog = Dialog<class CategoryWindow>();
    LayerTesting::TypeText(*dialog->EditField4, "rent of the flat");
    dialog->PushButton1->Push();
    EXPECT_FALSE(Dialog<class CategoryWindow>());
    // Only the note was typed, so the untouched allotment is neither refused nor rewritten.
    EXPECT_EQ(main->categoryBox->Cell(2, 2), "Credit");
    EXPECT_EQ(main->categoryBox->Cell(2, 6), "rent of the flat");
}

TEST_F(AmountFields, ExpenseItemAmountsAreTakenAsMeantOrRefusedByName) {
    for (const std::string& typed : kNoAmounts) {
        for (bool estimate : {true, false}) {
            // Each bad text goes once into the estimate, with spent "1", and once into spent, with
            // estimate "1", so both fields are checked.
            auto dialog = AddItem(estimate ? typed : "1", estimate ? "1" : typed);
            ExpectRefusalOf(typed);
            EXPECT_TRUE(Dialog<class ExpensesWindow>());
            EXPECT_EQ((estimate ? dialog->estField : dialog->actualField)->Text(), typed);
            EXPECT_EQ(main->expenseBox->ListCount(), 1);
            // Cancel closes the dialog that stayed open, so the next AddItem opens a fresh one.
            dialog->PushButton2->Push();
        }
    }
    // After every refusal and cancel, the expense file still holds only Hotel.
    EXPECT_EQ(Read(BookFile("  TripFoodExpenseData")), food);

    AddItem("$1,200", "1,250.50");
    EXPECT_FALSE(Dialog<class ExpensesWindow>());
    // The difference is estimate minus spent: 1200.00 - 1250.50 = -50.50.
    EXPECT_EQ(Item(1), (Rows{"Item", "1200.00", "1250.50", "-50.50", ""}));
    // The new item is appended to Food's file after Hotel's line.
    EXPECT_EQ(Read(BookFile("  TripFoodExpenseData")), food + Line(Item(1)));
}

// The dialog and the list give one difference for the same two amounts: it shows once both
// are other than 0.
TEST_F(AmountFields, ExpenseItemDialogGivesTheListsDifference) {
    struct Case {
        std::string estimate, spent, difference;
    };
    // The difference is 0.00 when either amount is 0 or empty, as in the first three cases.
    // Otherwise it is estimate minus spent, e.g. -20 - 10 = -30.00.
    const Case cases[] = {{"600", "0", "0.00"},   {"600", "", "0.00"},     {"0", "50", "0.00"},
                          {"100", "30", "70.00"}, {"30", "100", "-70.00"}, {"-20", "10", "-30.00"}};
    // Row 0 is Hotel, so the first added item lands in row 1.
    int row = 1;
    for (const Case& c : cases) {
        AddItem(c.estimate, c.spent);
        EXPECT_EQ(main->expenseBox->Cell(row, 3), c.difference)
            << "dialog " << c.estimate << " / " << c.spent;
        // The same amounts typed into the list, over the first item.
        auto list = main->expenseBox;
        for (int column : {1, 2}) {
            // Two clicks on the same cell start editing it, and Return commits the text. The
            // estimate in column 1 is set before spent in column 2.
            list->SimulateClick(0, column);
            list->SimulateClick(0, column);
            ASSERT_TRUE(list->Editing());
            list->UserEditText(column == 1 ? c.estimate : c.spent);
            list->UserKey(Chr(13));
        }
        EXPECT_EQ(list->Cell(0, 3), c.difference) << "list " << c.estimate << " / " << c.spent;
        ++row;
    }
    // None of these amounts is refused.
    EXPECT_TRUE(Script().messages.empty());
}

TEST_F(AmountFields, AllotmentsAreTakenAsMeantOrRefusedByName) {
    // Opens the allotment dialog from the toolbar. Its list has Food in row 0 and Rent in row 1.
    ASSERT_TRUE(main->Toolbar11->Press(main->Toolbar11->Allot));
    auto dialog = Dialog<class AllotmentWindow>();
    auto list = dialog->Listbox1;
    // Two clicks start editing the amount cell, and leaving focus commits the typed text.
    auto allot = [&](int row, const std::string& amount) {
        list->SimulateClick(row, 1);
        list->SimulateClick(row, 1);
        ASSERT_TRUE(list->Editing());
        list->UserEditText(amount);
        list->UserFocusOut();
    };
    allot(0, "1,000");
    // Food's 1000 plus Rent's 500 gives 1500.00.
    EXPECT_EQ(dialog->totaltext->Text(), "1500.00");
    for (const std::string& typed : kNoAmounts) {
        allot(1, typed);
        ExpectRefusalOf(typed);
        // A refused amount leaves Rent's cell and the total as they were.
        EXPECT_EQ(list->Cell(1, 1), "500.00");
        EXPECT_EQ(dialog->totaltext->Text(), "1500.00");
    }
    allot(1, "$1,250.50");
    // 1000 + 1250.50 = 2250.50.
    EXPECT_EQ(dialog->totaltext->Text(), "2250.50");
    dialog->PushButton1->Push();
    EXPECT_FALSE(Dialog<class AllotmentWindow>());
    // After OK, the category list's allotment column shows the new total in the Totals row, then
    // Food and Rent.
    EXPECT_EQ(Column(main->categoryBox, 2), (Rows{"2250.50", "1000.00", "1250.50"}));
    EXPECT_NE(Read(BookFile("  TripCategoryData")).find("@@@Rent@@@1250.50@@@"), std::string::npos);
}
