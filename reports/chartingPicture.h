#pragma once
// An off-screen picture that draws a titled chart of a series of coloured values into
// itself: a grey header band with the title, a light-blue-to-white gradient, and a plot
// area inset by 5 pixels that shows a pie, bar or line chart. Its owner makes it at the
// size it is to be shown, adds the values, sets the type, title and options and calls
// drawChart; from then on it is drawn like any other picture.

#include "platform/Color.h"
#include "platform/Dictionary.h"
#include "platform/Picture.h"
#include "platform/PrinterSetup.h"
#include "platform/Ref.h"

#include <string>
#include <vector>

class chartingPicture : public Picture {
  public:
    enum ChartType { BarChart = 1, PieChart = 2, LineChart = 3 };

    chartingPicture(int width, int height, int depth = 32);

    // Pen size of the pie slices, the grid and the chart lines.
    int chartLineWidth = 0;
    int chartType = 0;
    // Not read by any drawing; kept for owners that set them.
    Color chartColor;
    std::vector<int> valueR, valueG, valueB;
    // Pattern of the value labels of the bar and line charts.
    std::string yFormat;
    int headerHeight = 0;
    bool showValues = false;
    bool useRandomColors = false;
    // Axis labels too wide for their room are drawn whole when set.
    bool forceNoEllipse = false;
    // Colour of the grid and its labels.
    Color titleColor;
    std::string title;
    // The page setup that printChart prints with; nil for the default page, and then
    // the layout chosen in the print dialog is not kept.
    Ref<PrinterSetup> pageSetup;
    // Not read by any operation; kept for owners that set it.
    std::vector<Ref<Dictionary>> tempData;

    // Appends a value with its caption, colour and axis tag.
    void addColoredValue(double value, const std::string& caption, Color color, const std::string& tag);
    // Appends a value in a random colour; its axis tag is empty.
    void addValue(double value, const std::string& caption);
    // Empties the per-value lists; the scale's extremes stay.
    void clearValues();
    // Draws the whole chart afresh.
    void drawChart();
    // Draws the chart afresh and puts a copy of it on the clipboard as a picture.
    void copyChart();
    // Shows the print dialog for pageSetup; unless it is cancelled, draws the chart afresh
    // and prints it at the top left of the page: at its own size, or scaled down to the
    // printable area, keeping its proportions, when it is larger.
    void printChart();

    // --- read back by tests -------------------------------------------------------------
    const std::vector<double>& Values() const { return values; }
    const std::vector<std::string>& Tags() const { return yTag; }
    const std::vector<std::string>& Captions() const { return captions; }
    double Max() const { return max; }
    double Min() const { return min; }
    double YScale() const { return yscale; }
    double Interval() const { return interval; }
    int NumberOfLines() const { return numberOfLines; }
    int XOffset() const { return xOffset; }
    int TopOfChart() const { return topOfChart; }
    int BottomOfChart() const { return bottomOfChart; }
    int ChartHeight() const { return chartHeight; }
    // The plot area as last drawn; nil before the first drawChart.
    Ref<Picture> PlotArea() const { return chartPicture; }
    // The colour of value i as the charts draw it from the stored components.
    Color StoredColor(size_t i) const;
    // Shortens a label to the width as the axis labels are shortened.
    std::string ShortenedLabel(const std::string& text, int width) { return createEllipse(text, width); }

  private:
    void pieChart();
    void setYScale();
    void lineChart();
    void barChart();
    void drawChartLines();
    Color randomColor();
    void createXAxisTags();
    std::string createEllipse(const std::string& text, int width);
    void setGradient();
    void drawHeader();

    std::vector<std::string> captions;
    std::vector<double> values;
    std::vector<std::string> yTag;
    double interval = 0;
    double max = 0;
    double min = 0;
    double yscale = 0;
    int yOffset = 0;
    int xOffset = 0;
    Ref<Picture> chartPicture;
    double chartWidth = 0;
    int chartHeight = 0;
    int topOfChart = 0;
    int bottomOfChart = 0;
    int chartYMargin = 0;
    int chartLabelHeight = 0;
    int numberOfLines = 0;
};
