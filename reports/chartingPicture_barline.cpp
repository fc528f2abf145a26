// The bar and line charts: the grid with its value labels that both draw first, the bars,
// the line with its markers, and the labels under the horizontal axis.
//
// Texts are measured on the chart picture itself, with the size 11 bold that the header
// left there, and drawn into the plot area at size 9: the measured widths are larger than
// the drawn ones, which the divisors 2.5 and 3 below allow for.

#include "reports/chartingPicture.h"

#include "platform/Graphics.h"
#include "platform/Random.h"
#include "platform/Text.h"

namespace {
const Color White = RGB(255, 255, 255);
const Color Black = RGB(0, 0, 0);
constexpr int PlotTextSize = 9;
} // namespace

void chartingPicture::drawChartLines() {
    std::vector<double> axisValues;
    for (int k = numberOfLines; k >= 0; --k)
        axisValues.push_back(k * (max / numberOfLines));

    auto g = chartPicture->Graphics();
    auto measure = Graphics();
    g->ForeColor = titleColor;
    g->PenWidth = chartLineWidth;
    const std::string widest = Format(max, yFormat);
    for (int i = 0; i <= numberOfLines; ++i) {
        double y = interval * i + chartYMargin / 2.0;
        if (i == 0)
            topOfChart = ToInt32(y);
        else if (i == numberOfLines)
            bottomOfChart = ToInt32(y);
        g->TextSize = PlotTextSize;
        xOffset = ToInt32(measure->StringWidth(widest) + 5.0);
        std::string label = Format(axisValues[static_cast<size_t>(i)], yFormat);
        g->DrawString(label, ToInt32(xOffset - (measure->StringWidth(label) + 5.0)), ToInt32(y + 4));
        g->DrawLine(xOffset, ToInt32(y), g->Width() - 5, ToInt32(y));
    }
    chartWidth -= xOffset;
}

// Bar i begins about 10 + 2i half-rooms right of the axis and is half a room wide. A
// negative value hangs below the bottom line.
void chartingPicture::barChart() {
    const size_t n = values.size();
    if (n > 0) {
        auto g = chartPicture->Graphics();
        auto measure = Graphics();
        double s = chartWidth / (2.0 * n);
        int start = ToInt32(xOffset + s + 10);
        for (size_t i = 0; i < n; ++i) {
            Color fill = useRandomColors ? randomColor() : StoredColor(i);
            int left = ToInt32((2.0 * i - 1) * s + start);
            int w = ToInt32(s);
            int h = ToInt32(values[i] * yscale);
            int top = bottomOfChart - h;
            if (h < 0) {
                top = bottomOfChart;
                h = -h;
            }
            g->ForeColor = fill;
            g->FillRect(left, top, w, h);
            if (!showValues) continue;

            std::string label = Format(values[i], yFormat);
            int x = ToInt32(left + w / 2.0 - measure->StringWidth(label) / 2.5);
            g->TextSize = PlotTextSize;
            int inside = measure->StringHeight(label, w);
            if (inside < h) {
                g->ForeColor = White;
                g->DrawString(label, x, ToInt32(top + h / 2.0 + inside / 2.5));
            } else {
                g->ForeColor = Black;
                g->DrawString(label, x, top - measure->StringHeight(label, w + 8), w + 8);
            }
        }
    }
    createXAxisTags();
}

// Vertex 0 lies on the axis; each line is drawn in the colour of the value it leads to,
// and each vertex gets a marker in a colour of its own.
void chartingPicture::lineChart() {
    auto g = chartPicture->Graphics();
    g->PenWidth = chartLineWidth;
    const size_t n = values.size();
    if (n > 0) {
        auto measure = Graphics();
        double step = chartWidth / static_cast<double>(n);
        double base = chartHeight - chartYMargin / 2.0 - chartLabelHeight;
        auto xAt = [&](size_t i) { return ToInt32(static_cast<double>(i) * step + xOffset); };
        auto yAt = [&](size_t i) { return ToInt32(base - (values[i] - min) * yscale); };
        for (size_t i = 1; i < n; ++i) {
            g->ForeColor = StoredColor(i);
            g->DrawLine(xAt(i - 1), yAt(i - 1), xAt(i), yAt(i));
        }
        g->TextSize = PlotTextSize;
        for (size_t i = 0; i < n; ++i) {
            int x = xAt(i), y = yAt(i);
            g->ForeColor = randomColor();
            g->FillOval(x - 1, y - 2, 4, 4);
            if (!showValues) continue;
            std::string label = Format(values[i], yFormat);
            int lw = ToInt32(measure->StringWidth(label));
            int lh = measure->StringHeight(label, g->Width());
            int baseline = ToInt32(y - 1.5 * lh);
            // A label that would stand above the top line goes below its vertex.
            if (baseline < topOfChart) baseline = ToInt32(baseline + 1.5 * lh * 4);
            g->ForeColor = Black;
            g->DrawString(label, ToInt32(x - lw / 2.0), baseline);
        }
    }
    createXAxisTags();
}

void chartingPicture::createXAxisTags() {
    const size_t n = values.size();
    if (n == 0) return;
    auto g = chartPicture->Graphics();
    auto measure = Graphics();
    double s = chartWidth / (2.0 * n);
    int start = ToInt32(xOffset + s);
    int baseline = g->Height() - 2;
    for (size_t i = 0; i < n; ++i) {
        std::string text = createEllipse(i < yTag.size() ? yTag[i] : std::string(), ToInt32(2 * s));
        int tx = ToInt32((2.0 * i - 1) * s + start);
        double measured = measure->StringWidth(text);
        int x =
            chartType == BarChart ? ToInt32(tx + s / 2 - measured / 2.5 + 10) : ToInt32(tx - measured / 3);
        g->ForeColor = StoredColor(i);
        g->DrawString(text, x, baseline);
    }
}

// The longest beginning of the text narrower than the width, followed by "..."; the dots
// are not measured. With no room at all that is "..." alone.
std::string chartingPicture::createEllipse(const std::string& text, int width) {
    auto measure = Graphics();
    if (forceNoEllipse || measure->StringWidth(text) < width) return text;
    for (long length = Len(text) - 1; length > 0; --length) {
        std::string beginning = Left(text, length);
        if (measure->StringWidth(beginning) < width) return beginning + "...";
    }
    return "...";
}

Color chartingPicture::randomColor() {
    int red = Random().InRange(30, 150);
    int green = Random().InRange(30, 150);
    int blue = Random().InRange(30, 200);
    return RGB(red, green, blue);
}
