/*
 * Tests the category list of an open budget: choosing a category saves the expense list on show
 * and loads the chosen category's file, and items added with no category chosen end up in the
 * budget's own expense file. It also checks text colours chosen from the allotted and balance
 * cells, the selection bar, drags with Totals fixed at row 0, and clicks on the heading strip.
 * SetUp writes Food's and Rent's expense files and then opens Trip with three categories, Empty
 * being the one with no expense file.
 */
#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "platform/Graphics.h"
#include "platform/Picture.h"
#include "platform/Timer.h"

namespace {
using Rows = std::vector<std::string>;

// Trip open, with Food (two items), Rent (one item) and Empty (no expense file).
class CategoryList : public WorkspaceFixture {
  protected:
    // Baseline contents of Food's expense file; save checks compare against this plus any added
    // line.
    const std::string food =
        Line({"Hotel", "100.00", "80.00", "20.00", ""}) + Line({"Taxi", "20.00", "25.00", "-5.00", ""});
    const std::string rent = Line({"Deposit", "500.00", "500.00", "0.00", ""});

    // The expense files are written before OpenTrip, so opening Trip finds them.
    void SetUp() override {
        WorkspaceFixture::SetUp();
        TestEnv::WriteFile(BookFile("  TripFoodExpenseData"), food);
        TestEnv::WriteFile(BookFile("  TripRentExpenseData"), rent);
        OpenTrip(Categories({{"Food", "300.00"}, {"Rent", "500.00"}, {"Empty", "10.00"}}));
    }
    // Adds a row to the list only; it reaches disk when that list is next saved.
    void AddItem(const std::string& description) {
        main->expenseBox->AddRow(std::vector<std::string>{description, "1.00", "1.00", "0.00", ""});
    }
};
} // namespace

TEST_F(CategoryList, SelectingACategorySavesTheItemsOnShowAndLoadsItsOwn) {
    // Row 0 is Totals, so rows 1 to 3 are Food, Rent and Empty.
    Click(main->categoryBox, 1);
    EXPECT_EQ(main->StaticText1->Text(), "Food Expenses");
    EXPECT_EQ(Column(main->expenseBox), (Rows{"Hotel", "Taxi"}));
    AddItem("Snacks");

    // Choosing Rent first saves Food's list, Snacks included.
    Click(main->categoryBox, 2);
    EXPECT_EQ(Read(BookFile("  TripFoodExpenseData")), food + Line({"Snacks", "1.00", "1.00", "0.00", ""}));
    EXPECT_EQ(main->theCategory, "Rent");
    EXPECT_EQ(main->StaticText1->Text(), "Rent Expenses");
    EXPECT_EQ(Column(main->expenseBox), (Rows{"Deposit"}));

    // An empty list on show writes nothing when another category is chosen.
    Click(main->categoryBox, 3);
    // Empty has no expense file, so its list opens with no rows.
    EXPECT_EQ(main->expenseBox->ListCount(), 0);
    // Leaving an empty list creates no file for Empty.
    Click(main->categoryBox, 1);
    EXPECT_FALSE(TestEnv::Exists(BookFile("  TripEmptyExpenseData")));

    // The Totals row has no items of its own.
    AddItem("Water");
    // Choosing Totals saves Food's list with Water, then clears the list, heading and current
    // category.
    Click(main->categoryBox, 0);
    EXPECT_NE(Read(BookFile("  TripFoodExpenseData")).find("Water"), std::string::npos);
    EXPECT_EQ(main->expenseBox->ListCount(), 0);
    EXPECT_EQ(main->StaticText1->Text(), "Category Expenses");
    EXPECT_EQ(main->theCategory, "");
}

TEST_F(CategoryList, ItemsAddedWithNoCategoryShownGoToTheBudgetsOwnExpenseFile) {
    AddItem("Loose");
    // The Loose added before any category was chosen is not written when Food is chosen; the file
    // checked below holds one line, from the Loose added while Totals was selected.
    Click(main->categoryBox, 1);
    EXPECT_FALSE(TestEnv::Exists(BookFile("  TripExpenseData")));
    EXPECT_EQ(Column(main->expenseBox), (Rows{"Hotel", "Taxi"}));
    Click(main->categoryBox, 0);
    AddItem("Loose");
    // Clearing the selection saves the list under the bare budget key.
    Click(main->categoryBox, -1);
    EXPECT_EQ(Read(BookFile("  TripExpenseData")), Line({"Loose", "1.00", "1.00", "0.00", ""}));
}

TEST_F(CategoryList, RowColoursFollowBalanceTotalsAndSelection) {
    struct Case {
        std::string allotted, balance;
        int row;
        bool selected;
        Color expected;
    };
    // untouched is set as the colour before painting, so a case expecting it shows that
    // CellTextPaint left the colour alone.
    const Color untouched = RGB(1, 2, 3), red = RGB(255, 0, 0), green = RGB(0, 128, 64),
                white = RGB(255, 255, 255);
    // Column 2 holds the allotted amount and column 5 the balance. A negative or unparsable
    // balance turns text red unless the allotted cell reads "credit" in any case; a selected row
    // is white, and the Totals row with a negative balance is green.
    for (const Case& c :
         {Case{"100.00", "-0.01", 1, false, red}, Case{"Credit", "-0.01", 1, false, untouched},
          Case{"cReDiT", "-5.00", 2, false, untouched}, Case{"100.00", "1-2", 2, false, red},
          Case{"100.00", "5.00", 1, false, untouched}, Case{"100.00", "-0.01", 1, true, white},
          Case{"0.00", "-50.00", 0, false, green}, Case{"0.00", "-50.00", 0, true, white}}) {
        main->categoryBox->SetCell(c.row, 2, c.allotted);
        main->categoryBox->SetCell(c.row, 5, c.balance);
        main->categoryBox->SetListIndex(c.selected ? c.row : -1);
        // Both the name column and the balance column take the same colour.
        for (int column : {1, 5}) {
            auto picture = NewPicture(100, 24, 32);
            auto g = picture->Graphics();
            g->ForeColor = untouched;
            EXPECT_FALSE(main->categoryBox->CellTextPaint(*g, c.row, column, 0, 0));
            EXPECT_EQ(g->ForeColor, c.expected) << c.allotted << " " << c.balance << " row " << c.row;
        }
    }
}

TEST_F(CategoryList, SelectedRowIsABarLighterAtTheTop) {
    Click(main->categoryBox, 2);
    auto picture = NewPicture(100, 24, 32);
    auto g = picture->Graphics();
    EXPECT_TRUE(main->categoryBox->CellBackgroundPaint(*g, 2, 1));
    // The bar's top line is a fixed colour; below it the blue falls from about 194 to about 160 at
    // the bottom.
    EXPECT_EQ(g->Pixel(50, 0), RGB(153, 163, 176));
    EXPECT_NEAR(g->Pixel(50, 1).blue, 194, 3);
    EXPECT_NEAR(g->Pixel(50, 23).blue, 160, 3);
    EXPECT_FALSE(main->categoryBox->CellBackgroundPaint(*g, 1, 1));
}

TEST_F(CategoryList, TotalsRowStaysOnTopAndTheSelectionFollowsAMovedRow) {
    Click(main->categoryBox, 2);
    const std::string before = Read(BookFile("  TripCategoryData"));
    // Drops on row 0 and drags of the Totals row are refused with a beep, and the category file
    // stays as it was.
    main->categoryBox->UserDragReorder(2, 0);
    main->categoryBox->UserDragReorder(0, 2);
    EXPECT_EQ(Script().beeps, 2);
    LayerClock::AdvanceTime(300);
    EXPECT_EQ(Column(main->categoryBox, 1), (Rows{"Totals", "Food", "Rent", "Empty"}));
    EXPECT_EQ(Read(BookFile("  TripCategoryData")), before);

    // Food moves below Rent; Rent stays the selected category wherever it went.
    main->categoryBox->UserDragReorder(1, 2);
    // Food moves below Rent and the change is saved after the clock advances.
    LayerClock::AdvanceTime(300);
    EXPECT_EQ(Column(main->categoryBox, 1), (Rows{"Totals", "Rent", "Food", "Empty"}));
    EXPECT_EQ(main->categoryBox->ListIndex(), 1);
    const std::string file = Read(BookFile("  TripCategoryData"));
    EXPECT_LT(file.find("@@@Rent@@@"), file.find("@@@Food@@@"));
    // The next recalculation writes Rent's totals into Rent's row.
    main->calcAll();
    // After calcAll, the moved rows hold matching values: Rent's 500.00 is at row 1 and Food's
    // 0.00 at row 2.
    EXPECT_EQ(main->categoryBox->Cell(1, 4), "500.00");
    EXPECT_EQ(main->categoryBox->Cell(2, 4), "0.00");
}

TEST_F(CategoryList, HeadingStripTakesTheClick) {
    Click(main->categoryBox, 2);
    // A mouse-down on the heading strip changes neither the selection nor the row order.
    main->Canvas12->SimulateMouseDown(100, 8);
    EXPECT_EQ(main->categoryBox->ListIndex(), 2);
    EXPECT_EQ(Column(main->categoryBox, 1), (Rows{"Totals", "Food", "Rent", "Empty"}));
}
