#pragma once
// A printer setup: the page layout (paper, orientation, margins) that a print uses, with
// its settings string, our own one-line text form of the layout such as
//   PageSetup;version=1;paper=Letter;orientation=landscape;margins=36,36,36,36
// (margins left, top, right, bottom, in points). Text that is not such a line, or whose
// values cannot be a page, gives the default layout.

#include "platform/PageLayout.h"

#include <string>

class PrinterSetup {
  public:
    PageLayout layout;

    std::string SetupString() const;
    void SetSetupString(const std::string& text);

    // The printable area inside the margins, in page-graphics units (72 to the inch).
    int Width() const;
    int Height() const;
    // The whole page as printed on, after the orientation.
    int PageWidth() const;
    int PageHeight() const;

    // Shows the page-setup dialog for this layout; true when the user confirmed it, the
    // layout then holding the choice. A cancelled dialog changes nothing.
    bool PageSetupDialog();
};

// The layout a settings string describes, or false when the text is not a whole, sound
// page setup of our form.
bool ParseSetupString(const std::string& text, PageLayout& layout);
