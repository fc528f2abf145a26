#include "TestEnvironment.h"

#include "platform/Graphics.h"
#include "reports/chartingPicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace {
const Color Grey = RGB(100, 100, 100);
const Color GradientTop = RGB(170, 204, 233);
const Color Red = RGB(220, 20, 20);
const Color Green = RGB(20, 160, 20);
const Color Blue = RGB(20, 20, 220);
const Color GridColour = RGB(120, 60, 30);

Color At(const Ref<Picture>& picture, int x, int y) {
    return picture->Graphics()->Pixel(x, y);
}

bool Dark(Color c) {
    return c.red < 90 && c.green < 90 && c.blue < 90;
}

Ref<chartingPicture> Chart(int type, const std::vector<double>& values, int width = 300, int height = 200) {
    auto chart = New<chartingPicture>(width, height, 32);
    const Color colours[] = {Red, Green, Blue};
    const char* tags[] = {"Food", "Fun", "Travel"};
    for (size_t i = 0; i < values.size(); ++i)
        chart->addColoredValue(values[i], "", colours[i % 3], tags[i % 3]);
    chart->chartType = type;
    chart->titleColor = GridColour;
    chart->yFormat = "0.00";
    chart->title = "Spending";
    return chart;
}

// The columns of a pixel row, as stretches of one colour: (colour, first x, last x).
struct Stretch {
    Color colour;
    int first, last;
};
std::vector<Stretch> StretchesOf(const Ref<Picture>& picture, int y) {
    std::vector<Stretch> stretches;
    for (int x = 0; x < picture->Width(); ++x) {
        Color c = At(picture, x, y);
        if (!stretches.empty() && stretches.back().colour == c)
            stretches.back().last = x;
        else
            stretches.push_back({c, x, x});
    }
    return stretches;
}

// How many pixels of the column, from the row upwards, have the colour.
int HeightOf(const Ref<Picture>& picture, int x, int fromY, Color colour) {
    int h = 0;
    for (int y = fromY; y >= 0; --y) {
        Color c = At(picture, x, y);
        if (c == colour)
            ++h;
        else if (c != RGB(255, 255, 255))
            break; // the white value label inside the bar
    }
    return h;
}

// The chart pictures of the bar and line tests are written beside the test, and also to
// the folder PENNYLOFT_CHART_PICTURES names, for a person to look at.
void Keep(const Ref<Picture>& picture, const std::string& name) {
    std::string path = TestEnv::Root() + "/" + name;
    ASSERT_TRUE(picture->Save(path));
    auto back = Picture::Open(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(At(back, 1, 1), At(picture, 1, 1));
    EXPECT_EQ(At(back, picture->Width() / 2, picture->Height() / 2),
              At(picture, picture->Width() / 2, picture->Height() / 2));
    if (const char* folder = std::getenv("PENNYLOFT_CHART_PICTURES")) {
        std::filesystem::create_directories(folder);
        picture->Save(std::string(folder) + "/" + name);
    }
}
} // namespace

// --- the frame: header band, gradient, plot area ---------------------------------------------

TEST(ChartPicture, FrameHeaderAndGradients) {
    auto chart = Chart(chartingPicture::PieChart, {});
    chart->headerHeight = 50; // replaced by the chart's own
    chart->drawChart();
    auto plot = chart->PlotArea();
    ASSERT_TRUE(plot);
    EXPECT_EQ(plot->Width(), 290);
    EXPECT_EQ(plot->Height(), 166);
    EXPECT_EQ(chart->headerHeight, 24);

    // The grey band over the top 24 rows with the title in white, and a grey frame.
    EXPECT_EQ(At(chart, 290, 3), Grey);
    EXPECT_EQ(At(chart, 150, 23), Grey);
    int bright = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 5; x < 80; ++x)
            bright += At(chart, x, y).red > 200;
    EXPECT_GT(bright, 10);
    for (auto [x, y] : {std::pair{0, 100}, {299, 100}, {150, 199}, {0, 199}})
        EXPECT_EQ(At(chart, x, y), Grey);

    // The picture's gradient runs from the band to white at the bottom; the plot area's
    // starts again at the top colour at its own top edge.
    EXPECT_EQ(At(chart, 2, 24), RGB(180, 210, 235));
    EXPECT_EQ(At(chart, 2, 198).blue, 254);
    EXPECT_EQ(At(chart, 5, 29), GradientTop);
    EXPECT_EQ(At(chart, 294, 29), GradientTop);
    EXPECT_NE(At(chart, 4, 29), GradientTop);
    EXPECT_EQ(At(chart, 150, 194).red, 254);

    // Without a title the band is plain grey.
    auto untitled = Chart(chartingPicture::PieChart, {});
    untitled->title = "";
    untitled->drawChart();
    for (int x = 1; x < 80; ++x)
        EXPECT_EQ(At(untitled, x, 12), Grey);
}

TEST(ChartPicture, ScaleKeepsItsExtremesAndIncludesZero) {
    struct Case {
        std::vector<double> values;
        double max, min;
        int lines;
    };
    const Case cases[] = {
        {{5, 3, 9}, 9, 0, 4}, {{-2, 1}, 1, -2, 3},
        {{0.5}, 0.5, 0, 1}, // less than one unit still gets one interval
        {{}, 0, 0, 1},        {{0, 0}, 0, 0, 1},
    };
    for (const auto& c : cases) {
        auto chart = Chart(chartingPicture::BarChart, c.values);
        chart->drawChart();
        EXPECT_EQ(chart->Max(), c.max);
        EXPECT_EQ(chart->Min(), c.min);
        EXPECT_EQ(chart->NumberOfLines(), c.lines);
        EXPECT_TRUE(std::isfinite(chart->YScale()));
        EXPECT_TRUE(std::isfinite(chart->Interval()));
        if (c.max > c.min) {
            EXPECT_DOUBLE_EQ(chart->YScale(), (200 - 60) / (c.max - c.min));
        }
        EXPECT_DOUBLE_EQ(chart->Interval(), (200 - 60) / double(c.lines));
    }

    // A second drawing with smaller values keeps the larger extremes of the first.
    auto chart = Chart(chartingPicture::LineChart, {5, 3, 9});
    chart->drawChart();
    chart->clearValues();
    chart->addColoredValue(2, "", Red, "new");
    chart->drawChart();
    EXPECT_EQ(chart->Max(), 9);
    EXPECT_EQ(chart->Values(), std::vector<double>{2});
    EXPECT_EQ(chart->Tags(), std::vector<std::string>{"new"});
    EXPECT_EQ(chart->valueR, std::vector<int>{Red.red});
}

TEST(ChartPicture, AddValueTakesARandomColourAndAnEmptyTag) {
    auto chart = New<chartingPicture>(100, 100, 32);
    for (int i = 0; i < 20; ++i)
        chart->addValue(i, "caption");
    ASSERT_EQ(chart->Values().size(), 20u);
    EXPECT_EQ(chart->Tags(), std::vector<std::string>(20, ""));
    EXPECT_EQ(chart->Captions(), std::vector<std::string>(20, "caption"));
    std::set<int> reds(chart->valueR.begin(), chart->valueR.end());
    EXPECT_GT(reds.size(), 1u);
    for (size_t i = 0; i < 20; ++i)
        for (int c : {chart->valueR[i], chart->valueG[i], chart->valueB[i]}) {
            EXPECT_GE(c, 0);
            EXPECT_LE(c, 255);
        }
}

// --- bar and line charts ---------------------------------------------------------------------

TEST(BarChart, BarsStandOnTheBottomLineInProportionWithTheirLabels) {
    auto chart = Chart(chartingPicture::BarChart, {5, 3, 9});
    chart->showValues = true;
    chart->drawChart();
    Keep(chart, "bar-chart.png");
    auto plot = chart->PlotArea();

    EXPECT_EQ(chart->TopOfChart(), 10);
    EXPECT_EQ(chart->BottomOfChart(), 150);
    // The grid lines run from the axis to 5 pixels before the right edge.
    EXPECT_EQ(At(plot, plot->Width() - 6, 10), GridColour);
    EXPECT_EQ(At(plot, plot->Width() - 6, 150), GridColour);
    EXPECT_NE(At(plot, plot->Width() - 6, 60), GridColour);

    // Just above the bottom line: three bars, in their colours, left to right.
    std::vector<Stretch> bars;
    for (const Stretch& run : StretchesOf(plot, 148))
        if (run.colour == Red || run.colour == Green || run.colour == Blue) bars.push_back(run);
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0].colour, Red);
    EXPECT_EQ(bars[1].colour, Green);
    EXPECT_EQ(bars[2].colour, Blue);
    EXPECT_GT(bars[0].first, chart->XOffset());
    // Each bar is half its room wide, with a gap as wide after it.
    for (const Stretch& bar : bars)
        EXPECT_NEAR(bar.last - bar.first + 1, bars[1].first - bars[0].last - 1, 2);

    // Heights in proportion; the tallest reaches the top line.
    auto heightOf = [&](const Stretch& bar) { return HeightOf(plot, bar.first + 1, 149, bar.colour); };
    EXPECT_NEAR(heightOf(bars[2]), 140, 1);
    EXPECT_NEAR(heightOf(bars[0]), 140 * 5 / 9.0, 1);
    EXPECT_NEAR(heightOf(bars[1]), 140 * 3 / 9.0, 1);

    // The value labels fit inside their bars: white on the colour.
    for (const Stretch& bar : bars) {
        int bright = 0;
        for (int y = 11; y < 150; ++y)
            for (int x = bar.first; x <= bar.last; ++x) {
                Color c = At(plot, x, y);
                bright += c.red > 200 && c.green > 200 && c.blue > 200;
            }
        EXPECT_GT(bright, 3);
    }
    // The grid labels stand left of the axis, the tags under the bars.
    int labelInk = 0, tagInk = 0;
    for (int y = 0; y < plot->Height(); ++y)
        for (int x = 0; x < chart->XOffset() - 2; ++x)
            labelInk += At(plot, x, y).blue < 150;
    for (int y = 152; y < plot->Height(); ++y)
        for (int x = bars[0].first; x <= bars[2].last; ++x)
            tagInk += At(plot, x, y).blue < 150;
    EXPECT_GT(labelInk, 10);
    EXPECT_GT(tagInk, 10);
}

TEST(BarChart, ALabelTooTallForItsBarStandsAboveIt) {
    auto chart = Chart(chartingPicture::BarChart, {9, 0.3});
    chart->showValues = true;
    chart->drawChart();
    auto plot = chart->PlotArea();
    std::vector<Stretch> green;
    for (const Stretch& run : StretchesOf(plot, 149))
        if (run.colour == Green) green.push_back(run);
    ASSERT_EQ(green.size(), 1u);
    int barTop = 150 - HeightOf(plot, green[0].first, 149, Green);
    int dark = 0;
    for (int y = barTop - 20; y < barTop; ++y)
        for (int x = green[0].first - 4; x <= green[0].last + 4; ++x)
            dark += Dark(At(plot, x, y));
    EXPECT_GT(dark, 5);
}

TEST(BarChart, RandomColoursChangeTheBarsOnly) {
    auto chart = Chart(chartingPicture::BarChart, {4, 4});
    chart->useRandomColors = true;
    chart->drawChart();
    auto plot = chart->PlotArea();
    int bars = 0;
    for (const Stretch& run : StretchesOf(plot, 148)) {
        const Color& c = run.colour;
        if (run.last - run.first < 10 || c == GridColour) continue;
        if (c.red >= 30 && c.red <= 150 && c.green >= 30 && c.green <= 150 && c.blue >= 30 && c.blue <= 200 &&
            c != Red && c != Green)
            ++bars;
    }
    EXPECT_EQ(bars, 2);
}

TEST(LineChart, LinesJoinNeighboursInTheColourOfTheLaterValue) {
    auto chart = Chart(chartingPicture::LineChart, {2, 8, 4});
    chart->chartLineWidth = 2;
    chart->showValues = true;
    chart->drawChart();
    Keep(chart, "line-chart.png");
    auto plot = chart->PlotArea();

    // Two lines for three values: none is drawn in the colour of the first value.
    int red = 0, greenLeft = plot->Width(), greenRight = -1, blue = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < plot->Width(); ++x) {
            Color c = At(plot, x, y);
            red += c == Red;
            blue += c == Blue;
            if (c == Green) {
                greenLeft = std::min(greenLeft, x);
                greenRight = std::max(greenRight, x);
            }
        }
    EXPECT_EQ(red, 0);
    EXPECT_GT(blue, 20);
    // The first line leaves vertex 0 on the axis.
    EXPECT_NEAR(greenLeft, chart->XOffset(), 4);
    EXPECT_GT(greenRight, greenLeft + 50);
}

TEST(LineChart, ALabelThatWouldRiseAboveTheTopLineGoesBelowItsVertex) {
    auto chart = Chart(chartingPicture::LineChart, {9});
    chart->showValues = true;
    chart->drawChart();
    auto plot = chart->PlotArea();
    int x = chart->XOffset();
    // The vertex lies on the top line; its label is below it and nothing dark is above.
    int above = 0, below = 0;
    for (int y = 0; y < plot->Height(); ++y)
        for (int dx = -10; dx <= 30; ++dx) {
            bool dark = Dark(At(plot, x + dx, y));
            if (y < chart->TopOfChart() - 3) above += dark;
            if (y > chart->TopOfChart() + 3 && y < 150) below += dark;
        }
    EXPECT_EQ(above, 0);
    EXPECT_GT(below, 5);
}

TEST(BarAndLineCharts, NoValuesOrOnlyZerosDrawTheGridAlone) {
    for (int type : {chartingPicture::BarChart, chartingPicture::LineChart})
        for (const auto& values :
             {std::vector<double>{}, std::vector<double>{0, 0}, std::vector<double>{-3, -3}}) {
            auto chart = Chart(type, values);
            chart->showValues = true;
            chart->drawChart();
            auto plot = chart->PlotArea();
            EXPECT_EQ(At(plot, plot->Width() - 6, chart->TopOfChart()), GridColour);
            EXPECT_EQ(At(plot, plot->Width() - 6, chart->BottomOfChart()), GridColour);
            EXPECT_GT(chart->BottomOfChart(), chart->TopOfChart());
        }
}

TEST(ChartPicture, TypeZeroDrawsTheGridButNoChart) {
    auto chart = Chart(0, {5, 3, 9});
    chart->drawChart();
    auto plot = chart->PlotArea();
    EXPECT_EQ(At(plot, plot->Width() - 6, 10), GridColour);
    for (const Stretch& run : StretchesOf(plot, 148))
        EXPECT_TRUE(run.colour != Red && run.colour != Blue);
}

TEST(AxisLabels, ShortenedToTheirRoomForAnyWidth) {
    auto chart = Chart(chartingPicture::BarChart, {1});
    chart->drawChart(); // the header leaves size 11 bold, with which labels are measured
    const std::string tag = "Entertainment and dining";
    auto g = chart->Graphics();
    EXPECT_EQ(chart->ShortenedLabel("Fun", 200), "Fun");
    std::string shortened = chart->ShortenedLabel(tag, 60);
    ASSERT_GT(shortened.size(), 3u);
    EXPECT_EQ(shortened.substr(shortened.size() - 3), "...");
    std::string beginning = shortened.substr(0, shortened.size() - 3);
    EXPECT_EQ(tag.compare(0, beginning.size(), beginning), 0);
    EXPECT_LT(g->StringWidth(beginning), 60);
    EXPECT_GE(g->StringWidth(tag.substr(0, beginning.size() + 1)), 60);
    // No room at all still ends.
    EXPECT_EQ(chart->ShortenedLabel(tag, 0), "...");
    EXPECT_EQ(chart->ShortenedLabel(tag, -5), "...");
    EXPECT_EQ(chart->ShortenedLabel("", 0), "...");
    // Multi-byte characters are cut whole.
    EXPECT_EQ(chart->ShortenedLabel("ééééééééééééééééééééé", 30).find('\xC3' + std::string("...")),
              std::string::npos);
    chart->forceNoEllipse = true;
    EXPECT_EQ(chart->ShortenedLabel(tag, 10), tag);
}
