#pragma once
// A page layout and a print destination as plain values, in points (72 to the inch, the
// unit of printed page graphics). A printer setup keeps a layout; the page-setup dialog
// edits one, and the print dialog says where the pages go.

#include <string>

struct PageLayout {
    // The paper as it is fed (portrait): US Letter by default.
    double paperWidth = 612, paperHeight = 792;
    bool landscape = false;
    double marginLeft = 18, marginTop = 18, marginRight = 18, marginBottom = 18;

    bool operator==(const PageLayout&) const = default;
    // The page as printed on, after the orientation.
    double PageWidth() const { return landscape ? paperHeight : paperWidth; }
    double PageHeight() const { return landscape ? paperWidth : paperHeight; }
    // The printable area inside the margins.
    double PrintableWidth() const { return PageWidth() - marginLeft - marginRight; }
    double PrintableHeight() const { return PageHeight() - marginTop - marginBottom; }
};

struct PrintDestination {
    // A PDF file when not empty; otherwise the printer of that name (empty: the default).
    std::string pdfFile;
    std::string printerName;
    int copies = 1;
    // The layout as the print dialog left it.
    PageLayout layout;

    bool ToPDF() const { return !pdfFile.empty(); }
};
