// Text on a graphics: the font follows every change of its settings (also after the
// painting was ended to read pixels), and a condensed text keeps within its width.

#include "PictureInk.h"
#include "platform/Graphics.h"
#include "platform/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
const Color White = RGB(255, 255, 255);

bool SamePixels(const Ref<Picture>& a, const Ref<Picture>& b) {
    Graphics &ga = *a->Graphics(), &gb = *b->Graphics();
    for (int y = 0; y < ga.Height(); ++y)
        for (int x = 0; x < ga.Width(); ++x)
            if (!(ga.Pixel(x, y) == gb.Pixel(x, y))) return false;
    return true;
}
} // namespace

TEST(GraphicsText, TheFontFollowsEveryChangeOfItsSettings) {
    auto picture = NewPicture(200, 80);
    Graphics& g = *picture->Graphics();
    g.TextSize = 10;
    const int small = g.StringWidth("Hamburg");
    g.TextSize = 30;
    const int large = g.StringWidth("Hamburg");
    EXPECT_GT(large, 2 * small);
    g.Bold = true;
    EXPECT_GT(g.StringWidth("Hamburg"), large);
    g.Bold = false;
    g.TextSize = 10;
    EXPECT_EQ(g.StringWidth("Hamburg"), small);

    // Reading a pixel ends the painting; the next text is drawn in the font set, not
    // in the one a painter begun afresh starts with.
    g.TextSize = 40;
    g.StringWidth("H"); // the font of 40 pixels goes to the painter
    EXPECT_EQ(g.Pixel(0, 0), White);
    g.ForeColor = RGB(0, 0, 0);
    g.DrawString("H", 10, 60);
    const Ink ink = InkOf(picture);
    EXPECT_GE(ink.bottom - ink.top, 25) << "the H of 40 pixels is drawn about 29 high";
}

TEST(GraphicsText, ACondensedTextKeepsWithinItsWidth) {
    struct Case {
        std::string text;
        int width;
        bool whole; // drawn as it is; otherwise shortened or left out
    };
    const Case cases[] = {
        {"Cake", 80, true},
        {"Dinner for 120 guests", 60, false},
        {"Dinner for 120 guests", 400, true},
        {"Unsplittableheadingoftheday", 30, false},
        {"Dinner", 2, false}, // not even "…" fits: nothing is drawn
    };
    for (const Case& c : cases) {
        auto picture = NewPicture(420, 30);
        Graphics& g = *picture->Graphics();
        g.TextSize = 12;
        g.ForeColor = RGB(0, 0, 0);
        const int full = g.StringWidth(c.text);
        g.DrawString(c.text, 10, 20, c.width, true);
        const Ink ink = InkOf(picture);
        if (c.width < 5) {
            EXPECT_EQ(ink.right, -1) << c.text;
            continue;
        }
        ASSERT_GE(ink.right, 10) << c.text;
        EXPECT_LE(ink.right, 10 + c.width) << c.text << " in " << c.width;
        if (c.whole)
            EXPECT_GE(ink.right, 10 + full - 4) << c.text;
        else
            EXPECT_GE(ink.right, 10 + c.width - 12) << c.text << ": as much as fits is kept";
    }
}

// A text cut to fit its width says where it was cut: "…" at its end, or at its start where
// its end is kept (a figure aligned right keeps its last digits, after its minus sign); no
// blank stands beside it.
TEST(GraphicsText, AFittedTextShowsWhereItWasCut) {
    struct Case {
        std::string text;
        int width;
        bool keepEnd;
        std::string starts, ends;
    };
    const std::string ellipsis = "\u2026";
    const Case cases[] = {
        {"100000000002317.00", 70, true, ellipsis, "17.00"},
        {"-12345678901212.06", 70, true, "-" + ellipsis, "12.06"}, // a cut figure keeps its sign
        {"Dinner for 120 guests", 70, false, "Din", ellipsis},
        {"Cake", 80, true, "Cake", "Cake"},
        {"Dinner", 2, true, "", ""},
    };
    auto picture = NewPicture(10, 10);
    Graphics& g = *picture->Graphics();
    g.TextSize = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string fitted = g.FittedString(c.text, c.width, c.keepEnd);
        EXPECT_LE(g.StringWidth(fitted), c.width);
        EXPECT_EQ(fitted.rfind(c.starts, 0), 0u) << fitted;
        EXPECT_EQ(fitted.size() >= c.ends.size() &&
                      fitted.compare(fitted.size() - c.ends.size(), c.ends.size(), c.ends) == 0,
                  true)
            << fitted;
    }
    // Where no more than "…" fits, it says that the figure was cut.
    EXPECT_EQ(g.FittedString("-12345678901212.06", g.StringWidth(ellipsis), true), ellipsis);
    // Cut inside a run of blanks, the end kept.
    const std::string end = "rent for spring";
    EXPECT_EQ(g.FittedString("Plot 12     " + end, g.StringWidth(ellipsis + end), true), ellipsis + end);
}

// A text is drawn whole when it fits, whatever its characters: those the font lacks (drawn
// in another font), marks, wide signs, and each plain character repeated. One pixel less
// shortens it: checked for plain text, whose fit is judged from the font's widest character
// first; a sign drawn in a fallback font may round its width by a pixel.
TEST(GraphicsText, ACondensedTextIsWholeExactlyWhenItFits) {
    std::vector<std::string> texts = {"1234.56",
                                      "-34.56",
                                      "Gro\xC3\xA9",
                                      "e\xCC\x81"
                                      "e\xCC\x81",
                                      "\xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2",
                                      "\xEF\xB7\xBD",
                                      "a\tb"};
    for (char c = 0x20; c <= 0x7E; ++c)
        texts.push_back(std::string(6, c));
    struct Font {
        const char* family;
        double size;
        bool bold, italic;
    };
    for (const Font& font : {Font{"System", 12, false, false}, Font{"System", 9, true, false},
                             Font{"Times", 10, false, true}, Font{"Helvetica", 11, true, true}}) {
        for (const std::string& text : texts) {
            SCOPED_TRACE(std::string(font.family) + " " + text);
            auto inFont = [&](const Ref<Picture>& picture) -> Graphics& {
                Graphics& g = *picture->Graphics();
                g.TextFont = font.family;
                g.TextSize = font.size;
                g.Bold = font.bold;
                g.Italic = font.italic;
                g.ForeColor = RGB(0, 0, 0);
                return g;
            };
            auto picture = NewPicture(300, 40), whole = NewPicture(300, 40);
            Graphics& g = inFont(picture);
            const int full = g.StringWidth(text);
            inFont(whole).DrawString(text, 10, 25);
            g.DrawString(text, 10, 25, full, true);
            EXPECT_TRUE(SamePixels(picture, whole)) << "fits exactly";
            g.ClearRect(0, 0, 300, 40);
            g.DrawString(text, 10, 25, full - 1, true);
            const bool plain =
                std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
            if (plain) {
                EXPECT_FALSE(SamePixels(picture, whole)) << "one pixel short";
            }
        }
    }
}
