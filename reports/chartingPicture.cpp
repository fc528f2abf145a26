// The chart picture's values, its frame (gradient, header band, plot area) and its scale.
// The pie is drawn in chartingPicture_pie.cpp, the bar and line charts in
// chartingPicture_barline.cpp.

#include "reports/chartingPicture.h"

#include "platform/Clipboard.h"
#include "platform/Graphics.h"
#include "platform/Printing.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "platform/Text.h"

#include <algorithm>

namespace {
const Color GradientTop = RGB(170, 204, 233);
const Color GradientBottom = RGB(255, 255, 255);
const Color HeaderGrey = RGB(100, 100, 100);
constexpr int HeaderBand = 24;

// The colour of row y of a gradient `height` rows high.
Color GradientAt(int y, int height) {
    auto mix = [&](int top, int bottom) {
        return ToInt32(static_cast<double>(bottom) * y / height +
                       static_cast<double>(top) * (height - y) / height);
    };
    return RGB(mix(GradientTop.red, GradientBottom.red), mix(GradientTop.green, GradientBottom.green),
               mix(GradientTop.blue, GradientBottom.blue));
}

// Fills rows `from` to `height` (inclusive, as the gradient has always run one row past the
// edge) of the graphics with the gradient.
void DrawGradient(Graphics& g, int from, int width, int height) {
    for (int y = from; y <= height; ++y) {
        g.ForeColor = GradientAt(y, height);
        g.DrawLine(0, y, width, y);
    }
}
} // namespace

chartingPicture::chartingPicture(int width, int height, int depth) : Picture(width, height, depth) {}

void chartingPicture::addColoredValue(double value, const std::string& caption, Color color,
                                      const std::string& tag) {
    values.push_back(value);
    captions.push_back(caption);
    yTag.push_back(tag);
    valueR.push_back(color.red);
    valueG.push_back(color.green);
    valueB.push_back(color.blue);
}

void chartingPicture::addValue(double value, const std::string& caption) {
    int red = ToInt32(Rnd() * 255);
    int green = ToInt32(Rnd() * 255);
    int blue = ToInt32(Rnd() * 255);
    addColoredValue(value, caption, RGB(red, green, blue), "");
}

void chartingPicture::clearValues() {
    values.clear();
    captions.clear();
    yTag.clear();
    valueR.clear();
    valueG.clear();
    valueB.clear();
}

Color chartingPicture::StoredColor(size_t i) const {
    // The colour lists are public: an owner may have left them shorter than the values.
    auto at = [i](const std::vector<int>& list) { return i < list.size() ? list[i] : 0; };
    return RGB(at(valueR), at(valueG), at(valueB));
}

void chartingPicture::drawChart() {
    yOffset = 10;
    headerHeight = HeaderBand;
    chartWidth = Width() - 10;
    chartHeight = Height() - yOffset - headerHeight;
    chartYMargin = 20;
    chartLabelHeight = 6;
    chartPicture = New<Picture>(ToInt32(chartWidth), chartHeight, 32);

    setGradient();
    drawHeader();
    setYScale();
    if (chartType != PieChart) drawChartLines();
    switch (chartType) {
    case BarChart:
        barChart();
        break;
    case PieChart:
        pieChart();
        break;
    case LineChart:
        lineChart();
        break;
    default:
        break;
    }
    Graphics()->DrawPicture(chartPicture, 5, headerHeight + 5);
}

void chartingPicture::copyChart() {
    Clipboard clip;
    Ref<Picture> copy = NewPicture(Width(), Height(), MainScreenDepth());
    drawChart();
    copy->Graphics()->DrawPicture(Ref<Picture>(shared_from_this()), 0, 0);
    clip.SetPicture(copy);
    clip.Close();
}

void chartingPicture::printChart() {
    PrinterSetup defaultSetup;
    PrinterSetup& setup = pageSetup ? *pageSetup : defaultSetup;
    Ref<::Graphics> page = OpenPrinterDialog(setup, title);
    if (!page) return;
    drawChart();
    double scale = std::min(
        {1.0, static_cast<double>(page->Width()) / Width(), static_cast<double>(page->Height()) / Height()});
    page->DrawPicture(Ref<Picture>(shared_from_this()), 0, 0, std::max(1, ToInt32(Width() * scale)),
                      std::max(1, ToInt32(Height() * scale)), 0, 0, Width(), Height());
    EndPrint(page);
}

void chartingPicture::setGradient() {
    DrawGradient(*Graphics(), headerHeight, Width(), Height());
    auto plot = chartPicture->Graphics();
    DrawGradient(*plot, 0, plot->Width(), plot->Height());
}

void chartingPicture::drawHeader() {
    auto g = Graphics();
    g->ForeColor = HeaderGrey;
    g->FillRect(0, 0, Width(), HeaderBand);
    g->TextSize = 11;
    g->ForeColor = RGB(255, 255, 255);
    g->Bold = true;
    g->DrawString(title, 5, g->TextHeight() + 2);
    g->ForeColor = HeaderGrey;
    g->DrawRect(0, 0, Width(), Height());
}

// The scale keeps the extremes of every drawing of this picture, and always includes 0.
// A range below one whole unit still gets one grid interval, and a range of nothing (no
// values, or only zeros) a scale of 0, so that no position is ever infinite or not a number.
void chartingPicture::setYScale() {
    for (double value : values) {
        if (value > max)
            max = value;
        else if (value < min)
            min = value;
    }
    double range = max - min;
    numberOfLines = range >= 4 ? 4 : std::max(1, ToInt32(range));
    double span = chartHeight - chartYMargin - chartLabelHeight;
    yscale = range > 0 ? span / range : 0;
    interval = span / numberOfLines;
}
