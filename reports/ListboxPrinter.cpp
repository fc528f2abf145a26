#include "reports/ListboxPrinter.h"

#include "platform/Graphics.h"
#include "platform/Printing.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "shell/Pictures.h"

#include <algorithm>
#include <cstdint>

namespace {
// Cell texts keep this much room at the right edge of their column; 3 of it at the left.
constexpr int kCellPadding = 10;
constexpr int kCellInset = 3;
// The rows start this far below the rule under the headings, and each row this far
// below the one before.
constexpr int kBelowHeadings = 3;
constexpr int kRowGap = 2;

// The print is named after the window that shows the list.
std::string DocumentName(const Listbox& list) {
    Ref<Window> window = list.Window();
    return window ? Trim(window->Title()) : "";
}
} // namespace

ListboxPrinter::ListboxPrinter()
    : lineColor(RGB(221, 221, 221)), TextColor(RGB(0, 0, 0)), backColor(RGB(245, 245, 245)) {}

void ListboxPrinter::print(const Ref<Listbox>& list, bool fitWidth) {
    std::vector<int> columnPositions;
    source = list;
    PrinterSetup setup;
    setup.SetSetupString(Landscape());
    Ref<Graphics> pages = OpenPrinterDialog(setup, DocumentName(*source));
    if (!pages) return;
    Graphics& g = *pages;

    float scale = 1;
    if (fitWidth) {
        int64_t widths = 0;
        for (int column = 0; column < source->ColumnCount(); ++column)
            widths += source->Column(column).WidthActual;
        // A list whose columns have no width at all prints at its own size.
        if (widths > 0)
            scale = static_cast<float>(static_cast<double>(setup.Width()) / static_cast<double>(widths));
    }

    int y = printHeaders(0, g, scale, columnPositions) + kBelowHeadings;
    bool rowsOnPage = false;
    for (int row = 0; row < source->ListCount(); ++row) {
        // A row that would pass the page's end, wrapped lines included, starts the next
        // page; only a row taller than a whole page is drawn where it does not fit.
        const int rowHeight = RowHeight(g, row, scale);
        if (rowsOnPage && y + rowHeight > setup.Height()) {
            DrawColumnRules(g, columnPositions);
            g.NextPage();
            if (g.Cancelled()) return EndPrint(pages);
            y = printHeaders(0, g, scale, columnPositions) + kBelowHeadings;
        }
        for (int column = 0; column < source->ColumnCount(); ++column) {
            if (!IsPrinted(column)) continue;
            int height = 0;
            printCell(row, column, g, columnPositions.at(static_cast<size_t>(column)), y,
                      TextWidth(column, scale), height);
        }
        y += rowHeight + kRowGap;
        rowsOnPage = true;
    }
    DrawColumnRules(g, columnPositions);
    EndPrint(pages);
}

int ListboxPrinter::printHeaders(int firstColumn, Graphics& g, float scale,
                                 std::vector<int>& columnPositions) {
    // The positions serve the rows too, so a list without headings gets them as well.
    columnPositions.clear();
    int x = 0;
    for (int column = firstColumn; column < source->ColumnCount(); ++column) {
        columnPositions.push_back(x);
        x += PrintedWidth(column, scale);
    }
    if (!source->HasHeading()) return 0;

    g.TextFont = source->TextFont();
    g.TextSize = source->TextSize();
    int bandHeight = 0;
    for (int column = firstColumn; column < source->ColumnCount(); ++column) {
        const std::string heading = source->Heading(column);
        const int width = PrintedWidth(column, scale);
        // A heading that fits is centred in its column; a wider one starts just inside
        // and wraps within the rest of the column, so that it never runs into the next.
        int offset = kCellInset;
        const int headingWidth = g.StringWidth(heading);
        if (headingWidth < width) offset = ToInt32(width / 2.0 - headingWidth / 2.0);
        const int wrapWidth = std::max(1, width - offset);
        bandHeight = std::max({bandHeight, g.StringHeight(heading, wrapWidth), g.TextHeight()});
        if (IsPrinted(column))
            g.DrawString(heading, columnPositions[static_cast<size_t>(column - firstColumn)] + offset,
                         g.TextAscent(), wrapWidth);
    }
    g.ForeColor = lineColor;
    g.DrawLine(0, bandHeight, g.Width(), bandHeight);
    g.ForeColor = TextColor;
    return bandHeight;
}

void ListboxPrinter::printCell(int row, int column, Graphics& g, int x, int y, int textWidth, int& height) {
    const std::string text = source->Cell(row, column);
    ApplyCellStyle(g, row, column);
    height = CellHeight(g, row, column, textWidth);
    if (row % 2 == 0) {
        g.ForeColor = backColor;
        g.FillRect(x, y, textWidth + kCellPadding, height);
    }
    g.ForeColor = TextColor;
    const int textLength = g.StringWidth(text);
    int tx = x + kCellInset;
    const int alignment = source->ColumnAlignment(column);
    if (alignment == Listbox::AlignCenter)
        tx = ToInt32((x + kCellInset) + (textWidth / 2.0 - textLength / 2.0));
    else if (alignment == Listbox::AlignRight)
        tx = x + kCellInset + textWidth - textLength;
    if (tx < x) tx = x + kCellInset;
    g.DrawString(text, tx, y + g.TextAscent(), textWidth);
}

int ListboxPrinter::PrintedWidth(int column, float scale) const {
    return ToInt32(static_cast<double>(source->Column(column).WidthActual) * static_cast<double>(scale));
}

int ListboxPrinter::TextWidth(int column, float scale) const {
    // Text is never wrapped at less than one unit, however narrow its column.
    return std::max(1, PrintedWidth(column, scale) - kCellPadding);
}

void ListboxPrinter::ApplyCellStyle(Graphics& g, int row, int column) const {
    g.TextFont = source->TextFont();
    g.TextSize = source->TextSize();
    g.Bold = source->CellBold(row, column);
    g.Italic = source->CellItalic(row, column);
    g.Underline = source->CellUnderline(row, column);
}

int ListboxPrinter::CellHeight(Graphics& g, int row, int column, int textWidth) const {
    return std::max(g.StringHeight(source->Cell(row, column), textWidth), g.TextHeight());
}

int ListboxPrinter::RowHeight(Graphics& g, int row, float scale) const {
    int tallest = 0;
    for (int column = 0; column < source->ColumnCount(); ++column) {
        if (!IsPrinted(column)) continue;
        ApplyCellStyle(g, row, column);
        tallest = std::max(tallest, CellHeight(g, row, column, TextWidth(column, scale)));
    }
    return tallest;
}

void ListboxPrinter::DrawColumnRules(Graphics& g, const std::vector<int>& columnPositions) const {
    for (int x : columnPositions) {
        g.ForeColor = lineColor;
        g.DrawLine(x, 0, x, g.Height());
        g.ForeColor = TextColor;
    }
}
