// The settings string of a printer setup: our one-line form reads back to the same page,
// and text that is not a sound page setup of that form gives the default page.
#include "platform/PrinterSetup.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {
PageLayout Layout(double width, double height, bool landscape, double left, double top, double right,
                  double bottom) {
    PageLayout l;
    l.paperWidth = width;
    l.paperHeight = height;
    l.landscape = landscape;
    l.marginLeft = left;
    l.marginTop = top;
    l.marginRight = right;
    l.marginBottom = bottom;
    return l;
}

PageLayout Read(const std::string& text) {
    PrinterSetup setup;
    setup.layout.landscape = true; // anything but the default: the text decides
    setup.SetSetupString(text);
    return setup.layout;
}
} // namespace

TEST(PrinterSetup, SettingsStringsReadAsTheirPageAndEverythingElseAsTheDefault) {
    struct Case {
        const char* text;
        PageLayout expected;
    };
    const PageLayout defaults;
    const Case cases[] = {
        // the bundle's landscape setup and the other named papers
        {"PageSetup;version=1;paper=Letter;orientation=landscape;margins=36,36,36,36",
         Layout(612, 792, true, 36, 36, 36, 36)},
        {"PageSetup;version=1;paper=A4;orientation=portrait;margins=18,20.5,18,0",
         Layout(595, 842, false, 18, 20.5, 18, 0)},
        {"PageSetup;version=1;paper=legal;orientation=Landscape;margins=0,0,0,0",
         Layout(612, 1008, true, 0, 0, 0, 0)},
        // a paper of its own size; settings left out keep the default
        {"PageSetup;version=1;paper=400x500.5", Layout(400, 500.5, false, 18, 18, 18, 18)},
        {"PageSetup;version=1;orientation=landscape", Layout(612, 792, true, 18, 18, 18, 18)},
        // blanks, a line end after it (a file read whole) and settings of later versions
        {" PageSetup; version = 1 ;paper=A5; future=thing;\n", Layout(420, 595, false, 18, 18, 18, 18)},
        // not ours, or damaged: the default page
        {"", defaults},
        {"\x01\x02binary page format from elsewhere", defaults},
        {"PageSetup", defaults},
        {"PageSetup;version=2;paper=A4", defaults},
        {"pagesetup;version=1;paper=A4", defaults},
        {"PageSetup;version=1;paper=Folio", defaults},
        {"PageSetup;version=1;paper=0x792", defaults},
        {"PageSetup;version=1;paper=612x", defaults},
        {"PageSetup;version=1;paper=1e9x1e9", defaults},
        {"PageSetup;version=1;orientation=sideways", defaults},
        {"PageSetup;version=1;margins=36,36,36", defaults},
        {"PageSetup;version=1;margins=36,36,36,x", defaults},
        {"PageSetup;version=1;margins=-1,0,0,0", defaults},
        {"PageSetup;version=1;margins=nan,0,0,0", defaults},
        {"PageSetup;version=1;margins=inf,0,0,0", defaults},
        // margins that leave nothing to print on
        {"PageSetup;version=1;paper=Letter;margins=306,0,306,0", defaults},
        {"PageSetup;version=1;paper=Letter;margins=0,400,0,400", defaults},
        {"PageSetup;version=1;paper", defaults},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.text), c.expected) << c.text;
}

TEST(PrinterSetup, TheStringWrittenReadsBackToTheSamePageInAnyLocale) {
    const PageLayout layouts[] = {
        PageLayout(),
        Layout(612, 792, true, 36, 36, 36, 36),
        Layout(595, 842, false, 12.25, 0, 7.5, 100),
        Layout(283.5, 425.25, true, 1, 2, 3, 4),
    };
    // A locale with a decimal comma must not change the text (Qt sets the user's locale).
    const std::string before = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const PageLayout& layout : layouts) {
        PrinterSetup written;
        written.layout = layout;
        const std::string text = written.SetupString();
        EXPECT_EQ(text.find('\n'), std::string::npos);
        EXPECT_EQ(Read(text), layout) << text;
    }
    std::setlocale(LC_ALL, before.c_str());

    PrinterSetup landscape;
    landscape.layout = Layout(612, 792, true, 36, 36, 36, 36);
    EXPECT_EQ(landscape.SetupString(),
              "PageSetup;version=1;paper=Letter;orientation=landscape;margins=36,36,36,36");
}

TEST(PrinterSetup, SizesAreOfThePageAsPrintedOnAndItsPrintableArea) {
    PrinterSetup setup;
    setup.SetSetupString("PageSetup;version=1;paper=Letter;orientation=landscape;margins=36,30,20,10");
    EXPECT_EQ(setup.PageWidth(), 792);
    EXPECT_EQ(setup.PageHeight(), 612);
    EXPECT_EQ(setup.Width(), 792 - 36 - 20);
    EXPECT_EQ(setup.Height(), 612 - 30 - 10);
}
