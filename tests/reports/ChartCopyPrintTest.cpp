// The chart picture on the clipboard and on paper: copyChart and printChart draw the chart
// afresh first, with the values added since the last drawing; printChart prints with its
// page setup and does nothing when the print dialog is cancelled.
#include "PdfPages.h"
#include "ScriptedResponder.h"
#include "TestEnvironment.h"

#include "platform/Clipboard.h"
#include "platform/Graphics.h"
#include "reports/chartingPicture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
const Color Grey = RGB(100, 100, 100);
const Color Red = RGB(220, 20, 20);
const Color Blue = RGB(20, 20, 220);

Color At(const Ref<Picture>& picture, int x, int y) {
    return picture->Graphics()->Pixel(x, y);
}

// Colours as a page shows them: the pictures of a PDF are stored compressed with loss,
// so a colour comes back close, not equal, and blurs a little at edges.
bool Near(Color a, Color b) {
    constexpr int kLoss = 30;
    return std::abs(a.red - b.red) <= kLoss && std::abs(a.green - b.green) <= kLoss &&
           std::abs(a.blue - b.blue) <= kLoss;
}

// A pie chart drawn once without values; the red and blue values come after the drawing,
// so they show only where the chart is drawn afresh.
Ref<chartingPicture> ChartWithUndrawnValues(int width = 300, int height = 200) {
    auto chart = New<chartingPicture>(width, height, 32);
    chart->chartType = chartingPicture::PieChart;
    chart->title = "Allotments";
    chart->drawChart();
    chart->addColoredValue(3, "", Red, "");
    chart->addColoredValue(1, "", Blue, "");
    return chart;
}

// How many pixels of the picture have the colour.
int CountOf(const Ref<Picture>& picture, Color colour) {
    int count = 0;
    for (int y = 0; y < picture->Height(); y += 2)
        for (int x = 0; x < picture->Width(); x += 2)
            count += At(picture, x, y) == colour;
    return count;
}
} // namespace

TEST(ChartOutput, CopyChartPutsTheChartDrawnAfreshOnTheClipboard) {
    auto chart = ChartWithUndrawnValues();
    EXPECT_FALSE(chart->pageSetup);
    EXPECT_TRUE(chart->tempData.empty());
    auto kept = New<Dictionary>();
    kept->SetValue("owner", "mine");
    chart->tempData.push_back(kept);

    chart->copyChart();
    Ref<Picture> copy = Clipboard().Picture();
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->Width(), 300);
    ASSERT_EQ(copy->Height(), 200);
    EXPECT_GT(CountOf(chart, Red), 100) << "the values added after the last drawing are drawn";
    EXPECT_GT(CountOf(chart, Blue), 30);
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 300; x += 7)
            ASSERT_EQ(At(copy, x, y), At(chart, x, y)) << x << "," << y;
    EXPECT_EQ(At(copy, 150, 3), Grey);
    ASSERT_EQ(chart->tempData.size(), 1u);
    EXPECT_EQ(chart->tempData[0]->Value("owner"), "mine");
}

TEST(ChartOutput, PrintChartPrintsOnThePageOfItsSetupAndKeepsTheLayoutChosen) {
    auto chart = ChartWithUndrawnValues();
    chart->pageSetup = New<PrinterSetup>();
    chart->pageSetup->layout.landscape = true;
    chart->pageSetup->layout.marginLeft = chart->pageSetup->layout.marginTop = 36;
    PrintDestination destination;
    destination.pdfFile = TestEnv::Root() + "/chart.pdf";
    destination.layout = chart->pageSetup->layout;
    destination.layout.marginLeft = 50;
    Script().printAnswers = {destination};

    chart->printChart();
    ASSERT_EQ(Script().printDialogs.size(), 1u);
    EXPECT_TRUE(Script().printDialogs[0].landscape);
    EXPECT_EQ(Script().printDialogs[0].marginLeft, 36);
    EXPECT_EQ(Script().printDocumentNames[0], "Allotments");
    EXPECT_EQ(chart->pageSetup->layout.marginLeft, 50) << "the layout chosen in the dialog is kept";
    EXPECT_GT(CountOf(chart, Red), 100);

    PdfPages pages(destination.pdfFile);
    ASSERT_EQ(pages.Count(), 1);
    EXPECT_EQ(pages.Width(0), 792);
    // The chart at its own size at the top left of the printable area, one point a
    // pixel: the page shows the chart's colours (but for a few where edges blur).
    int samples = 0, differing = 0;
    for (int y = 2; y < 200; y += 11) {
        for (int x = 2; x < 300; x += 13) {
            ++samples;
            differing += !Near(pages.PixelAt(0, 50 + x, 36 + y), At(chart, x, y));
        }
    }
    EXPECT_LT(differing, samples / 20) << differing << " of " << samples;
    EXPECT_TRUE(Near(pages.PixelAt(0, 50 + 250, 36 + 12), Grey));
    EXPECT_EQ(pages.PixelAt(0, 50 + 310, 36 + 100), RGB(255, 255, 255));
    EXPECT_EQ(pages.PixelAt(0, 50 + 100, 36 + 210), RGB(255, 255, 255));
}

TEST(ChartOutput, AChartLargerThanThePageIsScaledDownToItsPrintableArea) {
    auto chart = ChartWithUndrawnValues(800, 700);
    Script().pdfAnswers = {TestEnv::Root() + "/large.pdf"};
    chart->printChart();
    // No page setup: the default page, Letter with 18 points of margin, 576 points wide.
    ASSERT_EQ(Script().printDialogs.size(), 1u);
    EXPECT_EQ(Script().printDialogs[0], PageLayout());
    PdfPages pages(TestEnv::Root() + "/large.pdf");
    ASSERT_EQ(pages.Count(), 1);
    EXPECT_TRUE(Near(pages.PixelAt(0, 18 + 280, 18 + 5), Grey)) << "the header band, scaled";
    EXPECT_NE(pages.PixelAt(0, 18 + 570, 18 + 200), RGB(255, 255, 255));
    EXPECT_EQ(pages.PixelAt(0, 18 + 580, 18 + 200), RGB(255, 255, 255)) << "nothing passes the margin";
    // 700 pixels high at 576/800 make 504 points.
    EXPECT_NE(pages.PixelAt(0, 18 + 200, 18 + 497), RGB(255, 255, 255));
    EXPECT_EQ(pages.PixelAt(0, 18 + 200, 18 + 512), RGB(255, 255, 255));
}

TEST(ChartOutput, ACancelledPrintChangesNothing) {
    auto chart = ChartWithUndrawnValues();
    chart->pageSetup = New<PrinterSetup>();
    const PageLayout before = chart->pageSetup->layout;
    chart->printChart(); // the script has no answer: the dialog is cancelled
    EXPECT_EQ(Script().printDialogs.size(), 1u);
    EXPECT_EQ(CountOf(chart, Red), 0) << "not drawn afresh";
    EXPECT_EQ(chart->pageSetup->layout, before);
    EXPECT_TRUE(Script().messages.empty());
}
