#pragma once
// Prints the rows of a list box on the landscape pages of the bundle's "Landscape" page
// setup: the column headings in a band at the top of every page with a rule under it,
// the rows in the list's font with every second row shaded, and a rule at the left edge
// of every column down each page. Columns 5 and 6 are never printed; they keep their
// width as a gap. One printer serves one print.

#include "platform/Color.h"
#include "platform/Listbox.h"
#include "platform/Ref.h"

#include <vector>

class Graphics;

class ListboxPrinter {
  public:
    ListboxPrinter();
    // Prints the whole list, its columns scaled to fill the page's printable width when
    // `fitWidth` is set; nothing when the print dialog is cancelled.
    void print(const Ref<Listbox>& list, bool fitWidth);

  protected:
    // Draws one cell with its top left at (x, y), wrapped at `textWidth`; `height` takes
    // the height of its text.
    void printCell(int row, int column, Graphics& g, int x, int y, int textWidth, int& height);
    // Draws the heading band from `firstColumn` on and the rule under it, and refills
    // `columnPositions` with the left edge of every column; returns the band's height.
    int printHeaders(int firstColumn, Graphics& g, float scale, std::vector<int>& columnPositions);

    Ref<Listbox> source;
    Color lineColor;
    Color TextColor;
    Color backColor;

  private:
    int PrintedWidth(int column, float scale) const;
    // The width a cell's text wraps at: the column's printed width less its padding.
    int TextWidth(int column, float scale) const;
    // Sets the graphics' font and style to those of the cell.
    void ApplyCellStyle(Graphics& g, int row, int column) const;
    int CellHeight(Graphics& g, int row, int column, int textWidth) const;
    // The height of the row's tallest printed cell.
    int RowHeight(Graphics& g, int row, float scale) const;
    void DrawColumnRules(Graphics& g, const std::vector<int>& columnPositions) const;
    static bool IsPrinted(int column) { return column != 5 && column != 6; }
};
