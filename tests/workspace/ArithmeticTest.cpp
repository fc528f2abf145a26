/*
 * Tests the main window's recalculation and formatting on rows placed straight into its lists, and
 * on budgets opened from files. calcAll fills the Totals row and the shown category's estimate,
 * spent and balance, and saves the files. getDiff fills one item's difference, and the format
 * methods rewrite cells in the written form. The last fixture edits, sorts, moves and renames
 * rows, and checks after each change that recalculating gives the same cells and files as
 * recalculating once every row has been renewed.
 */
#include "BudgetFixture.h"
#include "WorkspaceFixture.h"

#include <algorithm>
#include <filesystem>

using Arithmetic = BudgetFixture;
using Row = std::vector<std::string>;

namespace {
// The allotment goes in column 2 and spent in column 4. Columns 3 (estimate) and 5 (balance) are
// left for the recalculation to fill.
Row Category(const std::string& name, const std::string& allotted, const std::string& spent = "") {
    return {" ", name, allotted, "", spent, "", ""};
}
} // namespace

TEST_F(Arithmetic, TotalsRowHoldsTheSumsOfTheOtherRows) {
    SelectBudget("Trip");
    AddCategory(Category("Totals", "999"));
    AddCategory(Category("Food", "100", "50"));
    AddCategory(Category("Fun", "200", "0"));
    AddCategory(Category("Travel", "300", "400"));
    // The Totals row's own 999 is not counted. The allotment is 100 + 200 + 300 = 600, spent is 50
    // + 0 + 400 = 450, the balance is 150, and the estimate is 0.00 because no category has items
    // on show.
    main->calcAll();
    EXPECT_EQ(RowOf(main->categoryBox, 0), (Row{" ", "Totals", "600.00", "0.00", "450.00", "150.00", ""}));
    // The categories are on disk when it returns; with no category on show there are no
    // items to write.
    EXPECT_EQ(Read(BookFile("  TripCategoryData")).substr(0, 44),
              " @@@Totals@@@600.00@@@0.00@@@450.00@@@150.00");
    EXPECT_FALSE(TestEnv::Exists(BookFile("  TripExpenseData")));
}

TEST_F(Arithmetic, SelectedCategorySumsItsItemsAndKeepsItsMinus) {
    SelectBudget("Trip");
    AddCategory(Category("Totals", "0"));
    AddCategory(Category("Food", "100"));
    main->categoryBox->SetListIndex(1);
    main->theCategory = "Food";
    AddExpense({"Market", "70", "80", "", ""});
    AddExpense({"Cafe", "", "50", "", ""});
    // Only Market has an estimate, so it is 70. Spent is 80 + 50 = 130 and the balance is 100 -
    // 130 = -30, which Totals carries as well.
    main->calcAll();
    EXPECT_EQ(RowOf(main->categoryBox, 1), (Row{" ", "Food", "100.00", "70.00", "130.00", "-30.00", ""}));
    EXPECT_EQ(main->categoryBox->Cell(0, 5), "-30.00");
    // The balance written without a minus pattern keeps its sign too.
    main->doCategories();
    EXPECT_EQ(main->categoryBox->Cell(1, 5), "-30.00");
    EXPECT_TRUE(TestEnv::Exists(BookFile("  TripFoodExpenseData")));
}

TEST_F(Arithmetic, CentsAddUpExactly) {
    SelectBudget("Trip");
    AddCategory(Category("Totals", "0"));
    AddCategory(Category("Food", "3.30"));
    main->categoryBox->SetListIndex(1);
    AddExpense({"a", "", "1.10", "", ""});
    AddExpense({"b", "", "2.20", "", ""});
    // In doubles 1.1 + 2.2 is 3.3000000000000003, yet the balance must come out exactly 0.00.
    main->calcAll();
    EXPECT_EQ(main->categoryBox->Cell(1, 5), "0.00");
    EXPECT_EQ(main->categoryBox->Cell(0, 5), "0.00");
    // Amounts with more decimals count as they are shown.
    main->categoryBox->SetCell(1, 2, "0.005");
    main->expenseBox->SetCell(0, 2, "0.004");
    main->expenseBox->SetCell(1, 2, "0.004");
    // 0.005 is shown as 0.01. Each 0.004 counts as its shown 0.00, so spent is 0.00 rather than
    // 0.008 rounded to 0.01, and the balance is 0.01.
    main->calcAll();
    EXPECT_EQ(main->categoryBox->Cell(1, 2), "0.01");
    EXPECT_EQ(main->categoryBox->Cell(1, 4), "0.00");
    EXPECT_EQ(main->categoryBox->Cell(1, 5), "0.01");
}

TEST_F(Arithmetic, WithoutASelectedCategoryTheTotalsAreStillMadeAndSaved) {
    SelectBudget("Trip");
    AddCategory(Category("Totals", "0"));
    AddCategory(Category("Food", "250", "20"));
    // With no category selected, Food's estimate and balance stay empty, but Totals still gets 250
    // - 20 = 230.00.
    main->calcAll();
    EXPECT_EQ(RowOf(main->categoryBox, 1), (Row{" ", "Food", "250.00", "", "20.00", "", ""}));
    EXPECT_EQ(main->categoryBox->Cell(0, 5), "230.00");
    EXPECT_TRUE(TestEnv::Exists(BookFile("  TripCategoryData")));
}

TEST_F(Arithmetic, NothingHappensWithoutABudget) {
    AddCategory(Category("Totals", "5"));
    // Without a budget nothing is formatted or written: Totals keeps its raw "5" and the Books
    // folder stays empty.
    main->calcAll();
    EXPECT_EQ(main->categoryBox->Cell(0, 2), "5");
    EXPECT_TRUE(std::filesystem::is_empty(Books()));
}

TEST_F(Arithmetic, DifferenceOfAnExpenseItem) {
    SelectBudget("Trip");
    AddCategory(Category("Totals", "0"));
    struct Case {
        std::string estimate, spent;
        Row expected;
    } cases[] = {
        {"40", "100", {"x", "40.00", "100.00", "-60.00", ""}},
        {"100", "40", {"x", "100.00", "40.00", "60.00", ""}},
        {"100", "", {"x", "100.00", "0.00", "0.00", ""}},
        {"", "7", {"x", "0.00", "7.00", "0.00", ""}},
        {"$1,500", " 1,000.5 ", {"x", "1500.00", "1000.50", "499.50", ""}},
        // Text that is no amount stays as it stands, and no difference is made of it.
        {"abc", "12abc", {"x", "abc", "12abc", "0.00", ""}},
        {"1e400", "7", {"x", "1e400", "7.00", "0.00", ""}},
    };
    // A difference is made only when both amounts read as amounts. An empty one shows as 0.00 with
    // a 0.00 difference, as in the case "100" and "".
    for (const auto& c : cases) {
        main->expenseBox->DeleteAllRows();
        AddExpense({"x", c.estimate, c.spent, "", ""});
        main->getDiff(0);
        EXPECT_EQ(RowOf(main->expenseBox, 0), c.expected) << c.estimate << " / " << c.spent;
    }
    // Rows outside the list must be ignored without changing any cell.
    main->getDiff(5); // a row that is gone: nothing happens
    main->getDiff(-1);
}

TEST_F(Arithmetic, HugeAmountsNeverOverflowIntoACell) {
    SelectBudget("Trip");
    AddCategory(Category("Totals", "0"));
    AddCategory(Category("A", "1e300", "-1e300"));
    AddCategory(Category("B", "1e300", "-1e300"));
    // Each row holds ±1e300, so the sums reach magnitudes around 1e300. The cells must hold only
    // digits, a minus and a point, with no exponent, "inf" or "nan".
    main->calcAll();
    for (int c = 2; c <= 5; ++c) {
        const std::string cell = main->categoryBox->Cell(0, c);
        EXPECT_EQ(cell.find_first_not_of("-0123456789."), std::string::npos) << cell;
    }
}

TEST_F(Arithmetic, FormattingRules) {
    AddCategory({" ", "Food", "12.5", "80", "-3", "x", ""});
    AddExpense({"a", "7", "-2", "0.1", ""});
    // In categories only columns 2 and 4 are formatted ("80" and "x" stay as they are), while
    // items have columns 1 to 3 formatted.
    main->formatAllAmounts();
    EXPECT_EQ(RowOf(main->categoryBox, 0), (Row{" ", "Food", "12.50", "80", "-3.00", "x", ""}));
    EXPECT_EQ(RowOf(main->expenseBox, 0), (Row{"a", "7.00", "-2.00", "0.10", ""}));
    main->formatEstimates();
    // Calling formatEstimates twice still gives "(80)" and not nested parentheses.
    main->formatEstimates();
    EXPECT_EQ(main->categoryBox->Cell(0, 3), "(80)");
}

namespace {
// The open budget after a recalculation: the cells of both lists and both files.
struct Recalculated {
    // Both lists' cells and the contents of both files, taken right after one recalculation.
    std::vector<Row> categories, items;
    std::string categoryFile, itemFile;
};

// Trip open with Food (two items) on show, Rent (one item) beside it.
class RecalculationAfterChanges : public WorkspaceFixture {
  protected:
    void SetUp() override {
        WorkspaceFixture::SetUp();
        // Food's amounts "100" and "80.5" and Rent's "450" are unformatted in the files. The first
        // recalculation must therefore both format them and write them back.
        TestEnv::WriteFile(BookFile("  TripFoodExpenseData"),
                           Line({"Hotel", "100", "80.5", "", ""}) +
                               Line({"Taxi", "20.00", "25.00", "-5.00", ""}));
        TestEnv::WriteFile(BookFile("  TripRentExpenseData"), Line({"Deposit", "500.00", "450", "", ""}));
        OpenTrip(Categories({{"Food", "300"}, {"Rent", "500.00"}}));
        Click(main->categoryBox, 1);
    }

    static std::vector<Row> Rows(const Ref<Listbox>& list) {
        std::vector<Row> rows;
        for (int row = 0; row < list->ListCount(); ++row) {
            Row cells;
            for (int column = 0; column < list->ColumnCount(); ++column)
                cells.push_back(list->Cell(row, column));
            rows.push_back(cells);
        }
        return rows;
    }

    // The files are named from the budget and category currently shown, so after a switch or
    // rename the files read are the new ones.
    Recalculated Recalculate() {
        main->calcAll();
        return {Rows(main->categoryBox), Rows(main->expenseBox),
                Read(BookFile(main->theBudget + "CategoryData")),
                Read(BookFile(main->theBudget + main->theCategory + "ExpenseData"))};
    }

    // Every row of the list made new to whatever was kept about it, its cells unchanged.
    static void Renew(const Ref<Listbox>& list) {
        // Each first cell is changed and then set back, so every row has changed once while its
        // cells end up as they were.
        for (int row = 0; row < list->ListCount(); ++row) {
            const std::string text = list->Cell(row, 0);
            list->SetCell(row, 0, text + "~");
            list->SetCell(row, 0, text);
        }
    }

    static std::string Lines(const std::vector<Row>& rows) {
        std::string text;
        for (const auto& row : rows)
            text += Line(row);
        return text;
    }

    // What the recalculation shows and saves after a change is what it shows and saves
    // when nothing of the rows is known beforehand, and the files hold the rows on show.
    void ExpectSameAsFromScratch(const std::string& change) {
        const Recalculated kept = Recalculate();
        Renew(main->categoryBox);
        Renew(main->expenseBox);
        const Recalculated fresh = Recalculate();
        EXPECT_EQ(kept.categories, fresh.categories) << change;
        EXPECT_EQ(kept.items, fresh.items) << change;
        // Comparing the first run's files with the second run's cells checks that the saved lines
        // match the rows on show.
        EXPECT_EQ(kept.categoryFile, Lines(fresh.categories)) << change;
        EXPECT_EQ(kept.itemFile, Lines(fresh.items)) << change;
    }
};
} // namespace

TEST_F(RecalculationAfterChanges, KeptAmountsAndLinesNeverGoStale) {
    auto& items = main->expenseBox;
    ExpectSameAsFromScratch("category opened");
    // Food's spent is 80.5 + 25 = 105.50.
    ASSERT_EQ(main->categoryBox->Cell(1, 4), "105.50");

    items->EditCell(1, 2);
    items->SetEditText("33.3");
    items->EndEdit();
    main->getDiff(1);
    ExpectSameAsFromScratch("edited in place");
    // With Taxi's spent at 33.3, Food's spent is 80.5 + 33.3 = 113.80.
    EXPECT_EQ(main->categoryBox->Cell(1, 4), "113.80");

    // A recalculation during an edit counts the amount the cell holds, not the one typed;
    // the edit is then cancelled.
    items->EditCell(0, 1);
    items->SetEditText("999");
    main->getDiff(0);
    // The typed 999 is not counted, so the estimate stays 100 + 20 = 120.00.
    ASSERT_EQ(main->categoryBox->Cell(1, 3), "120.00");
    items->CancelEdit();
    ExpectSameAsFromScratch("edit cancelled");
    EXPECT_EQ(main->categoryBox->Cell(1, 3), "120.00");

    items->AddRow(Row{"Snacks", "5", "2.5", "", ""});
    ExpectSameAsFromScratch("row added");
    items->InsertRow(0, "Tips");
    items->SetCell(0, 2, "7");
    ExpectSameAsFromScratch("row inserted at the top");
    // Once Tips is inserted at the top, row 1 is Hotel. Removing it leaves Tips, Taxi and Snacks.
    items->RemoveRow(1);
    ExpectSameAsFromScratch("row removed");
    items->SetSortedColumn(0);
    items->Sort();
    ASSERT_EQ(Column(items), (std::vector<std::string>{"Snacks", "Taxi", "Tips"}));
    ExpectSameAsFromScratch("rows sorted");
    items->UserDragReorder(0, 2);
    ExpectSameAsFromScratch("row moved");
    // The spent amounts of Snacks, Taxi and Tips are 2.5 + 33.3 + 7 = 42.80, and the order of the
    // rows does not change that.
    EXPECT_EQ(main->categoryBox->Cell(1, 4), "42.80");
    const auto names = Column(items);
    const int snacks = static_cast<int>(std::find(names.begin(), names.end(), "Snacks") - names.begin());
    items->SetCell(snacks, 2, "tbd");
    ExpectSameAsFromScratch("an amount that is none");
    // With Snacks' "tbd" left out, spent is 33.3 + 7 = 40.30.
    EXPECT_EQ(main->categoryBox->Cell(1, 4), "40.30");
    items->SetCell(snacks, 2, "2.5");

    main->categoryBox->UserDragReorder(2, 1);
    // Rent moves above Food, and the selection follows Food to row 2.
    ASSERT_EQ(main->categoryBox->ListIndex(), 2);
    ExpectSameAsFromScratch("category moved");
    Click(main->categoryBox, 1);
    ASSERT_EQ(main->theCategory, "Rent");
    ExpectSameAsFromScratch("category switched");
    // Rent's balance is 500 - 450 = 50.00.
    EXPECT_EQ(main->categoryBox->Cell(1, 5), "50.00");

    // The category on show renamed, as its dialog does: the items go to the new name's file.
    main->categoryBox->SetCell(1, 1, "Lodging");
    main->theCategory = "Lodging";
    ExpectSameAsFromScratch("category renamed");
    // The Deposit row is now saved under the new category's file name, with its amounts written
    // formatted.
    EXPECT_EQ(Read(BookFile("  TripLodgingExpenseData")), Line({"Deposit", "500.00", "450.00", "0.00", ""}));
}
