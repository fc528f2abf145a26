// The allotment pie chart in the chart canvas, and the colour chips of the category rows
// that match its slices.

#include "workspace/MainWindow.h"

#include "platform/Text.h"
#include "shell/Pictures.h"
#include "storage/ListboxManager.h"

#include <array>

namespace {
// The slice colour of each category row; row 0, the Totals row, is not charted, and rows 21
// to 25 are black, which the pie draws in its stand-in colour.
constexpr std::array<Color, 26> AllotmentPalette = {{
    {0, 0, 0},       {126, 164, 29},  {255, 196, 15},  {255, 128, 0},   {1, 1, 1},       {128, 0, 64},
    {128, 0, 255},   {102, 204, 255}, {255, 0, 0},     {128, 128, 0},   {0, 128, 255},   {102, 102, 102},
    {204, 102, 255}, {64, 0, 128},    {255, 255, 0},   {204, 255, 102}, {102, 102, 255}, {204, 204, 204},
    {0, 0, 255},     {128, 64, 0},    {255, 111, 207}, {0, 0, 0},       {0, 0, 0},       {0, 0, 0},
    {0, 0, 0},       {0, 0, 0},
}};

// Rows past the palette take its colours 1 to 20 again, so that neighbouring slices still
// differ.
Color AllotmentColour(int row) {
    if (row >= static_cast<int>(AllotmentPalette.size())) row = (row - 1) % 20 + 1;
    return AllotmentPalette[static_cast<size_t>(row)];
}

// An allotment that is no amount gets no slice; the recalculation tells the user of it.
double Allotment(const Ref<Listbox>& categories, int row) {
    return static_cast<double>(ReadAmount(categories->Cell(row, 2)).value_or(0)) / 100.0;
}
} // namespace

void MainWindow::drawPieChart() {
    bool anythingAllotted = false;
    for (int row = 1; row < categoryBox->ListCount(); ++row)
        anythingAllotted = anythingAllotted || Allotment(categoryBox, row) > 0;
    if (!anythingAllotted) {
        barchart = nullptr;
        Canvas1->SetBackdrop(chartSheild3());
        return;
    }
    auto chart = New<chartingPicture>(Canvas1->Width(), Canvas1->Height(), 32);
    for (int row = 1; row < categoryBox->ListCount(); ++row)
        chart->addColoredValue(Allotment(categoryBox, row), "", AllotmentColour(row), "");
    chart->chartType = chartingPicture::PieChart;
    chart->yFormat = "\\$#.##";
    chart->showValues = true;
    chart->title = "Category Allotments";
    chart->drawChart();
    barchart = chart;
    Refresh();
}

void MainWindow::redoRowColors() {
    for (int row = 1; row < categoryBox->ListCount(); ++row) {
        categoryBox->SetRowPicture(row, nullptr);
        if (auto chip = ListboxManager::getRowPic(row)) categoryBox->SetRowPicture(row, chip);
    }
}
