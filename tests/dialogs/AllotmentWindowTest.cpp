/*
 * Tests the allotment dialog on a workspace of two budgets written to disk before Start. Trip's
 * category file holds a Totals row, then Food and Rent; Home's holds its Totals row alone. Open
 * selects a budget in the main list, presses the toolbar's Allot and finds the dialog. Allot types
 * an amount the way a user does: two clicks start the edit, then Return ends it, unless leave is
 * false, which keeps the edit open for tests that press a button mid-edit. The tests compare the
 * dialog's list, its total, the main category list and the saved file.
 */
#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "dialogs/AllotmentWindow.h"
#include "platform/Graphics.h"
#include "platform/Picture.h"
#include "platform/Text.h"
#include "platform/Timer.h"

namespace {
using Rows = std::vector<std::string>;

// Trip with Food (100, 30 spent) and Rent (500); Home with its Totals row alone.
class Allotments : public WorkspaceFixture {
  protected:
    void SetUp() override {
        WorkspaceFixture::SetUp();
        // Names in BookList keep their two leading spaces, which is how the dialog shows them ("
        // Trip").
        TestEnv::WriteFile(Support() + "/BookList", "  Trip\n  Home\n");
        // The Totals row agrees with its rows: 600.00 is 100.00 + 500.00, and 570.00 is 600.00 -
        // 30.00 spent.
        TestEnv::WriteFile(BookFile("  TripCategoryData"),
                           Line({" ", "Totals", "600.00", "0.00", "30.00", "570.00", ""}) +
                               Line({" ", "Food", "100.00", "0.00", "30.00", "70.00", ""}) +
                               Line({" ", "Rent", "500.00", "0.00", "0.00", "500.00", ""}));
        TestEnv::WriteFile(BookFile("  HomeCategoryData"), Categories({}));
        Start();
    }
    // Opens the budget in that row and the dialog through the toolbar.
    Ref<class AllotmentWindow> Open(int budget = 1) {
        // Row 1 of the budget list is Trip and row 2 is Home.
        Click(main->budgetList, budget);
        EXPECT_TRUE(main->Toolbar11->Press(main->Toolbar11->Allot));
        return Dialog();
    }
    static Ref<class AllotmentWindow> Dialog() {
        return ExistingImplicitInstance(typeid(class AllotmentWindow)).As<class AllotmentWindow>();
    }
    // Types an allotment into the list as a person does; Return ends the edit.
    static void Allot(class AllotmentWindow& dialog, int row, const std::string& amount, bool leave = true) {
        dialog.Listbox1->SimulateClick(row, 1);
        dialog.Listbox1->SimulateClick(row, 1);
        ASSERT_TRUE(dialog.Listbox1->Editing());
        dialog.Listbox1->UserEditText(amount);
        if (leave) dialog.Listbox1->UserKey(Chr(13));
    }
};
} // namespace

TEST_F(Allotments, ListsEveryCategoryWithItsAllotmentAndTheirTotal) {
    auto dialog = Open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->Title(), "Budget Category Allotments");
    EXPECT_TRUE(dialog->IsModalFrame());
    EXPECT_EQ(dialog->StaticText3->Text(), "  Trip");
    EXPECT_EQ(Column(dialog->Listbox1, 0), (Rows{"Food", "Rent"}));
    EXPECT_EQ(Column(dialog->Listbox1, 1), (Rows{"100.00", "500.00"}));
    EXPECT_FALSE(dialog->Listbox1->CellEditable(0, 0));
    EXPECT_TRUE(dialog->Listbox1->CellEditable(0, 1));
    // The total is worked out only once the clock advances; until then it shows 000000.00.
    EXPECT_EQ(dialog->totaltext->Text(), "000000.00");
    LayerClock::AdvanceTime(100);
    EXPECT_EQ(dialog->totaltext->Text(), "600.00");

    // The total follows an allotment once its edit ends, not while it is typed.
    Allot(*dialog, 1, "450", false);
    EXPECT_EQ(dialog->totaltext->Text(), "600.00");
    dialog->Listbox1->UserKey(Chr(13));
    EXPECT_EQ(dialog->totaltext->Text(), "550.00");
    // Refused: the allotment keeps its amount.
    Allot(*dialog, 0, "lots");
    EXPECT_EQ(dialog->Listbox1->Cell(0, 1), "100.00");
    EXPECT_EQ(dialog->totaltext->Text(), "550.00");

    for (int row = 0; row < 2; ++row) {
        auto picture = NewPicture(40, 18, 32);
        auto g = picture->Graphics();
        EXPECT_FALSE(dialog->Listbox1->CellBackgroundPaint(*g, row, 1));
        // Returns false in both rows; row 0's allotment cell is painted (217, 233, 255) and row
        // 1's white.
        EXPECT_EQ(g->Pixel(20, 9), row == 0 ? RGB(217, 233, 255) : RGB(255, 255, 255));
    }
}

TEST_F(Allotments, ApplyWritesTheAllotmentsRecalculatesAndSaves) {
    auto dialog = Open();
    Allot(*dialog, 1, "450");
    // Still being typed when "Apply" is pressed: it counts too.
    Allot(*dialog, 0, "120", false);
    dialog->PushButton1->Push();

    EXPECT_FALSE(Dialog());
    // Totals 570.00 is 120.00 + 450.00.
    EXPECT_EQ(Column(main->categoryBox, 2), (Rows{"570.00", "120.00", "450.00"}));
    // The remaining column is the allotment less the spending: Food 120.00 - 30.00 = 90.00, Rent
    // 450.00, and Totals 540.00.
    EXPECT_EQ(Column(main->categoryBox, 5), (Rows{"540.00", "90.00", "450.00"}));
    const std::string saved = Read(BookFile("  TripCategoryData"));
    EXPECT_EQ(saved, Line({" ", "Totals", "570.00", "0.00", "30.00", "540.00", ""}) +
                         Line({" ", "Food", "120.00", "0.00", "30.00", "90.00", ""}) +
                         Line({" ", "Rent", "450.00", "0.00", "0.00", "450.00", ""}));
    EXPECT_TRUE(main->barchart);
}

TEST_F(Allotments, CancelAndTheCloseBoxChangeNothing) {
    const std::string before = Read(BookFile("  TripCategoryData"));
    auto dialog = Open();
    Allot(*dialog, 0, "999");
    // PushButton2 closes the dialog without applying.
    dialog->PushButton2->Push();
    EXPECT_FALSE(Dialog());
    dialog = Open();
    // Opened afresh, from the category list.
    EXPECT_EQ(Column(dialog->Listbox1, 1), (Rows{"100.00", "500.00"}));
    Allot(*dialog, 0, "999");
    // The close box, like Cancel, leaves the main list and the saved file unchanged.
    dialog->Close();
    EXPECT_EQ(Column(main->categoryBox, 2), (Rows{"600.00", "100.00", "500.00"}));
    EXPECT_EQ(Read(BookFile("  TripCategoryData")), before);
}

TEST_F(Allotments, NamesAreMatchedWithoutRegardToCaseAndNamelessRowsAreLeftOut) {
    // The nameless row is left out of the dialog. "Food" and "FOOD" each get a row there.
    TestEnv::WriteFile(BookFile("  TripCategoryData"),
                       Categories({{"Food", "100.00"}, {"", "7.00"}, {"FOOD", "200.00"}}));
    auto dialog = Open();
    EXPECT_EQ(Column(dialog->Listbox1, 0), (Rows{"Food", "FOOD"}));
    Allot(*dialog, 0, "10");
    Allot(*dialog, 1, "20");
    dialog->PushButton1->Push();
    // Each category takes the later of the two rows that name it.
    EXPECT_EQ(Column(main->categoryBox, 2), (Rows{"47.00", "20.00", "7.00", "20.00"}));
}

TEST_F(Allotments, BudgetWithoutCategoriesListsNothingAndTotalsZero) {
    auto dialog = Open(2);
    EXPECT_EQ(dialog->StaticText3->Text(), "  Home");
    EXPECT_EQ(dialog->Listbox1->ListCount(), 0);
    LayerClock::AdvanceTime(100);
    EXPECT_EQ(dialog->totaltext->Text(), "0.00");
}

TEST_F(Allotments, TextThatCannotBeStoredIsRefusedAndTheAmountBeforeApplied) {
    auto dialog = Open();
    // "5@@@" holds the cell separator, so it is refused with one message and the cell keeps
    // 100.00.
    Allot(*dialog, 0, "5@@@");
    EXPECT_EQ(Script().messages.size(), 1u);
    EXPECT_EQ(dialog->Listbox1->Cell(0, 1), "100.00");
    // Still typed when "Apply" is pressed: refused, the user told that the amount before
    // was kept, and that one applied.
    Allot(*dialog, 0, "5###", false);
    dialog->PushButton1->Push();
    ASSERT_EQ(Script().messages.size(), 2u);
    EXPECT_NE(Script().messages[1].message.find("was kept"), std::string::npos);
    EXPECT_FALSE(Dialog());
    EXPECT_EQ(main->categoryBox->Cell(1, 2), "100.00");
}
