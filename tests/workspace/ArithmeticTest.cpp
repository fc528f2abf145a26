#include "BudgetFixture.h"

#include <filesystem>

using Arithmetic = BudgetFixture;
using Row = std::vector<std::string>;

namespace {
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
    main->calcAll();
    EXPECT_EQ(RowOf(main->categoryBox, 0), (Row{" ", "Totals", "600.00", "0.00", "450.00", "150.00", ""}));
    // Both lists are on disk when it returns.
    EXPECT_EQ(Read(BookFile("  TripCategoryData")).substr(0, 44), " @@@Totals@@@600.00@@@0.00@@@450.00@@@150.00");
    EXPECT_TRUE(TestEnv::Exists(BookFile("  TripExpenseData")));
}

TEST_F(Arithmetic, SelectedCategorySumsItsItemsAndKeepsItsMinus) {
    SelectBudget("Trip");
    AddCategory(Category("Totals", "0"));
    AddCategory(Category("Food", "100"));
    main->categoryBox->SetListIndex(1);
    main->theCategory = "Food";
    AddExpense({"Market", "70", "80", "", ""});
    AddExpense({"Cafe", "", "50", "", ""});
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
    main->calcAll();
    EXPECT_EQ(main->categoryBox->Cell(1, 5), "0.00");
    EXPECT_EQ(main->categoryBox->Cell(0, 5), "0.00");
    // Amounts with more decimals count as they are shown.
    main->categoryBox->SetCell(1, 2, "0.005");
    main->expenseBox->SetCell(0, 2, "0.004");
    main->expenseBox->SetCell(1, 2, "0.004");
    main->calcAll();
    EXPECT_EQ(main->categoryBox->Cell(1, 2), "0.01");
    EXPECT_EQ(main->categoryBox->Cell(1, 4), "0.00");
    EXPECT_EQ(main->categoryBox->Cell(1, 5), "0.01");
}

TEST_F(Arithmetic, WithoutASelectedCategoryTheTotalsAreStillMadeAndSaved) {
    SelectBudget("Trip");
    AddCategory(Category("Totals", "0"));
    AddCategory(Category("Food", "250", "20"));
    main->calcAll();
    EXPECT_EQ(RowOf(main->categoryBox, 1), (Row{" ", "Food", "250.00", "", "20.00", "", ""}));
    EXPECT_EQ(main->categoryBox->Cell(0, 5), "230.00");
    EXPECT_TRUE(TestEnv::Exists(BookFile("  TripCategoryData")));
}

TEST_F(Arithmetic, NothingHappensWithoutABudget) {
    AddCategory(Category("Totals", "5"));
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
        {"abc", "12abc", {"x", "0.00", "12.00", "0.00", ""}},
        {"1e400", "-inf", {"x", "0.00", "0.00", "0.00", ""}},
    };
    for (const auto& c : cases) {
        main->expenseBox->DeleteAllRows();
        AddExpense({"x", c.estimate, c.spent, "", ""});
        main->getDiff(0);
        EXPECT_EQ(RowOf(main->expenseBox, 0), c.expected) << c.estimate << " / " << c.spent;
    }
    main->getDiff(5);  // a row that is gone: nothing happens
    main->getDiff(-1);
}

TEST_F(Arithmetic, HugeAmountsNeverOverflowIntoACell) {
    SelectBudget("Trip");
    AddCategory(Category("Totals", "0"));
    AddCategory(Category("A", "1e300", "-1e300"));
    AddCategory(Category("B", "1e300", "-1e300"));
    main->calcAll();
    for (int c = 2; c <= 5; ++c) {
        const std::string cell = main->categoryBox->Cell(0, c);
        EXPECT_EQ(cell.find_first_not_of("-0123456789."), std::string::npos) << cell;
    }
}

TEST_F(Arithmetic, FormattingRules) {
    AddCategory({" ", "Food", "12.5", "80", "-3", "x", ""});
    AddExpense({"a", "7", "-2", "0.1", ""});
    main->formatAllAmounts();
    EXPECT_EQ(RowOf(main->categoryBox, 0), (Row{" ", "Food", "12.50", "80", "-3.00", "x", ""}));
    EXPECT_EQ(RowOf(main->expenseBox, 0), (Row{"a", "7.00", "-2.00", "0.10", ""}));
    main->formatEstimates();
    main->formatEstimates();
    EXPECT_EQ(main->categoryBox->Cell(0, 3), "(80)");
}
