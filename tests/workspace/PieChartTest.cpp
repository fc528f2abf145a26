#include "BudgetFixture.h"

#include "platform/Graphics.h"
#include "shell/Pictures.h"

#include <cmath>
#include <set>

namespace {
constexpr double Pi = 3.14159265358979;
// Palette colours of category rows 1 to 3, and the colour drawn for black ones.
const Color Row1 = RGB(126, 164, 29);
const Color Row2 = RGB(255, 196, 15);
const Color Row3 = RGB(255, 128, 0);
const Color BlackStandIn = RGB(0, 64, 128);

class PieChart : public BudgetFixture {
  protected:
    void SetUp() override {
        TestEnv::InstallBuiltResources();
        BudgetFixture::SetUp();
        SelectBudget("Trip");
        AddCategory({" ", "Totals", "0.00", "", "", "", ""});
    }
    void Allot(const std::vector<std::string>& amounts) {
        for (size_t i = 0; i < amounts.size(); ++i)
            AddCategory({" ", "Category " + std::to_string(i + 1), amounts[i], "", "", "", ""});
    }
    // The chart's pixel at the angle (0 straight below the centre, growing counter-clockwise
    // on the screen) and distance from the centre of the pie. On the 200 by 200 canvas the
    // plot area lies at (5, 29) and the pie's centre at (95, 83) in it.
    Color PieAt(double angle, double radius) const {
        int x = 5 + 95 + static_cast<int>(std::lround(std::sin(angle) * radius));
        int y = 29 + 83 + static_cast<int>(std::lround(std::cos(angle) * radius));
        return main->barchart->Graphics()->Pixel(x, y);
    }
    // The colours met on a circle around the centre.
    std::set<std::tuple<int, int, int>> ColoursAround(double radius) const {
        std::set<std::tuple<int, int, int>> colours;
        for (int degree = 0; degree < 360; ++degree) {
            Color c = PieAt(degree * Pi / 180, radius);
            colours.insert({c.red, c.green, c.blue});
        }
        return colours;
    }
};

std::tuple<int, int, int> T(Color c) {
    return {c.red, c.green, c.blue};
}
} // namespace

TEST_F(PieChart, ThreeCategoriesTakeThePaletteColoursOfTheirChips) {
    Allot({"100", "100", "200"});
    main->redoRowColors();
    main->drawPieChart();
    ASSERT_TRUE(main->barchart);
    EXPECT_EQ(main->barchart->Width(), main->Canvas1->Width());
    EXPECT_EQ(main->barchart->Height(), main->Canvas1->Height());

    // A quarter turn each from straight below for the first two, the second half for the third.
    EXPECT_EQ(PieAt(Pi / 4, 40), Row1);
    EXPECT_EQ(PieAt(3 * Pi / 4, 40), Row2);
    EXPECT_EQ(PieAt(3 * Pi / 2, 40), Row3);
    EXPECT_EQ(ColoursAround(60), (std::set{T(Row1), T(Row2), T(Row3)}));
    // The disc touches the plot area's top and bottom edges and no further.
    EXPECT_EQ(PieAt(0.1, 81), Row1);
    EXPECT_NE(PieAt(3 * Pi / 2, 90), Row3);

    // Each slice has the colour of the chip its row shows.
    const double middles[] = {Pi / 4, 3 * Pi / 4, 3 * Pi / 2};
    for (int row = 1; row <= 3; ++row) {
        Ref<Picture> chip = main->categoryBox->RowPicture(row);
        ASSERT_TRUE(chip);
        Color chipColour = chip->Graphics()->Pixel(chip->Width() / 2, chip->Height() / 2);
        EXPECT_EQ(PieAt(middles[row - 1], 40), chipColour) << row;
    }

    // The canvas shows the chart.
    Ref<Picture> shown = main->Canvas1->Snapshot();
    EXPECT_EQ(shown->Graphics()->Pixel(100 + 28, 112 + 28), Row1);
    EXPECT_EQ(shown->Graphics()->Pixel(150, 10), RGB(100, 100, 100));
}

TEST_F(PieChart, OneAllotmentFillsTheWholeDisc) {
    for (const char* amount : {"500", "0.50"}) {
        main->categoryBox->DeleteAllRows();
        AddCategory({" ", "Totals", "0.00", "", "", "", ""});
        Allot({amount});
        main->drawPieChart();
        ASSERT_TRUE(main->barchart) << amount;
        EXPECT_EQ(ColoursAround(80), std::set{T(Row1)}) << amount;
        EXPECT_EQ(ColoursAround(5), std::set{T(Row1)}) << amount;
    }
}

TEST_F(PieChart, NothingToChartShowsTheBackdrop) {
    const std::vector<std::vector<std::string>> budgets = {{}, {"0", "0.00"}, {"-20", "0", "abc"}};
    for (const auto& amounts : budgets) {
        main->categoryBox->DeleteAllRows();
        AddCategory({" ", "Totals", "300.00", "", "", "", ""});
        Allot({"300"});
        main->drawPieChart();
        ASSERT_TRUE(main->barchart);

        main->categoryBox->DeleteAllRows();
        AddCategory({" ", "Totals", "300.00", "", "", "", ""});
        Allot(amounts);
        main->Canvas1->SetBackdrop(nullptr);
        main->drawPieChart();
        EXPECT_FALSE(main->barchart) << amounts.size();
        EXPECT_TRUE(main->Canvas1->Backdrop() == chartSheild3());
    }
}

TEST_F(PieChart, NegativeAndZeroAllotmentsTakeNoSliceAndLeaveTheTotal) {
    Allot({"100", "-50", "0", "100"});
    main->drawPieChart();
    ASSERT_TRUE(main->barchart);
    // Half each for rows 1 and 4; a negative amount neither shrinks the total nor turns the
    // slices after it back over the ones before.
    EXPECT_EQ(PieAt(Pi / 2, 40), Row1);
    EXPECT_EQ(PieAt(Pi * 0.95, 40), Row1);
    EXPECT_EQ(PieAt(Pi * 1.1, 40), RGB(1, 1, 1));
    EXPECT_EQ(PieAt(Pi * 1.9, 40), RGB(1, 1, 1));
    EXPECT_EQ(ColoursAround(60), (std::set{T(Row1), T(RGB(1, 1, 1))}));
}

TEST_F(PieChart, EveryCategoryGetsAColourWhateverTheAmounts) {
    // 27 categories of a million million each: far more than an integer total holds, and
    // past the end of the palette.
    Allot(std::vector<std::string>(27, "1000000000000"));
    main->drawPieChart();
    ASSERT_TRUE(main->barchart);
    auto slice = [&](int row) { return PieAt((row - 0.5) * 2 * Pi / 27, 60); };
    EXPECT_EQ(slice(1), Row1);
    EXPECT_EQ(slice(4), RGB(1, 1, 1)); // near-black, drawn as it is
    EXPECT_EQ(slice(20), RGB(255, 111, 207));
    for (int row = 21; row <= 25; ++row)
        EXPECT_EQ(slice(row), BlackStandIn) << row;
    // Past the palette the colours start again from its beginning.
    EXPECT_EQ(slice(26), RGB(128, 0, 255));
    EXPECT_EQ(slice(27), RGB(102, 204, 255));
    EXPECT_EQ(ColoursAround(70).size(), 21u);
}

TEST_F(PieChart, ChipsFollowTheRowsAfterADeletion) {
    Allot({"10", "20", "30", "40", "50"});
    main->categoryBox->SetRowPicture(0, chart20());
    main->redoRowColors();
    Ref<Picture> fourth = main->categoryBox->RowPicture(4);
    main->categoryBox->RemoveRow(2);
    main->redoRowColors();
    ASSERT_EQ(main->categoryBox->ListCount(), 5);
    EXPECT_TRUE(main->categoryBox->RowPicture(0) == chart20());
    for (int row = 1; row <= 4; ++row) {
        EXPECT_TRUE(main->categoryBox->RowPicture(row) == ListboxManager::getRowPic(row)) << row;
        EXPECT_TRUE(main->categoryBox->RowPicture(row)) << row;
    }
    EXPECT_FALSE(main->categoryBox->RowPicture(3) == fourth);

    main->drawPieChart();
    // Category 3 (30), now row 2, is drawn in the colour of row 2.
    double total = 10 + 30 + 40 + 50;
    EXPECT_EQ(PieAt((10 + 15) / total * 2 * Pi, 40), Row2);
}
