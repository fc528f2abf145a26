#include "PictureInk.h"
#include "platform/Graphics.h"
#include "platform/HSV.h"
#include "platform/Picture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

// Fontconfig keeps its caches for the life of the process and Qt never releases them:
// the leak checker of the sanitizer build would fail every test that lays out text.
namespace {
const Color White = RGB(255, 255, 255);
const Color Red = RGB(200, 30, 30);
const Color Blue = RGB(0, 0, 255);

Ref<Picture> Filled(int w, int h, Color c) {
    auto picture = NewPicture(w, h);
    auto g = picture->Graphics();
    g->ForeColor = c;
    g->FillRect(0, 0, w, h);
    return picture;
}

} // namespace

TEST(Graphics, ShapesCoverExactlyTheirPixels) {
    auto picture = NewPicture(20, 20);
    auto g = picture->Graphics();
    g->ForeColor = Red;
    g->FillRect(2, 3, 4, 5);
    EXPECT_EQ(g->Pixel(2, 3), Red);
    EXPECT_EQ(g->Pixel(5, 7), Red);
    EXPECT_EQ(g->Pixel(6, 7), White);
    EXPECT_EQ(g->Pixel(5, 8), White);

    // A frame lies inside its rectangle, as thick as the pen.
    auto framed = NewPicture(20, 20);
    auto f = framed->Graphics();
    f->PenWidth = f->PenHeight = 2;
    f->DrawRect(2, 2, 10, 8);
    EXPECT_EQ(f->Pixel(2, 2), RGB(0, 0, 0));
    EXPECT_EQ(f->Pixel(3, 3), RGB(0, 0, 0));
    EXPECT_EQ(f->Pixel(11, 9), RGB(0, 0, 0));
    EXPECT_EQ(f->Pixel(4, 4), White);
    EXPECT_EQ(f->Pixel(12, 10), White);
    EXPECT_EQ(f->Pixel(1, 1), White);

    // A line includes both ends.
    auto lined = NewPicture(20, 20);
    auto l = lined->Graphics();
    l->DrawLine(3, 4, 10, 4);
    EXPECT_EQ(l->Pixel(3, 4), RGB(0, 0, 0));
    EXPECT_EQ(l->Pixel(10, 4), RGB(0, 0, 0));
    EXPECT_EQ(l->Pixel(11, 4), White);
    EXPECT_EQ(l->Pixel(3, 5), White);

    auto shapes = NewPicture(40, 20);
    auto s = shapes->Graphics();
    s->ForeColor = Blue;
    s->FillOval(0, 0, 20, 20);
    s->FillPolygon({20, 0, 39, 0, 20, 19});
    EXPECT_EQ(s->Pixel(10, 10), Blue);
    EXPECT_EQ(s->Pixel(0, 0), White);  // outside the circle
    EXPECT_EQ(s->Pixel(22, 2), Blue);
    EXPECT_EQ(s->Pixel(38, 18), White);  // the other side of the diagonal
}

TEST(Graphics, PixelsReadAndWriteWithinTheGraphicsOnly) {
    auto picture = NewPicture(4, 3);
    auto g = picture->Graphics();
    g->SetPixel(1, 2, RGB(10, 20, 30));
    EXPECT_EQ(g->Pixel(1, 2), RGB(10, 20, 30));
    g->SetPixel(-1, 0, Red);
    g->SetPixel(4, 0, Red);
    EXPECT_EQ(g->Pixel(4, 0), RGB(0, 0, 0));
    EXPECT_EQ(g->Pixel(3, 0), White);
    // Components beyond 0 to 255 are brought within.
    g->SetPixel(0, 0, RGB(300, -5, 128));
    EXPECT_EQ(g->Pixel(0, 0), RGB(255, 0, 128));

    // A list cell: drawing and reading are relative to the cell and clipped to it.
    auto sheet = NewPicture(20, 20);
    {
        Graphics cell(&sheet->image(), 4, 3, 10, 5);
        cell.ForeColor = Red;
        cell.FillRect(0, 0, 100, 100);
        EXPECT_EQ(cell.Pixel(0, 0), Red);
    }
    auto whole = sheet->Graphics();
    EXPECT_EQ(whole->Pixel(10, 5), Red);
    EXPECT_EQ(whole->Pixel(13, 7), Red);
    EXPECT_EQ(whole->Pixel(14, 7), White);
    EXPECT_EQ(whole->Pixel(13, 8), White);
    EXPECT_EQ(whole->Pixel(9, 5), White);
}

TEST(Graphics, PictureGraphicsIsOneObjectThatKeepsItsPictureAlive) {
    Ref<Graphics> g;
    {
        auto picture = NewPicture(5, 5);
        picture->Graphics()->ForeColor = Red;
        picture->Graphics()->FillRect(0, 0, 5, 5);
        EXPECT_EQ(picture->Graphics().get(), picture->Graphics().get());
        g = picture->Graphics();
    }
    g->FillRect(0, 0, 2, 2);
    EXPECT_EQ(g->Pixel(4, 4), Red);
}

TEST(Graphics, DrawnPicturesLeaveOutWhiteAndFollowTheirMask) {
    auto source = NewPicture(3, 1);  // white, red, red
    auto s = source->Graphics();
    s->SetPixel(1, 0, Red);
    s->SetPixel(2, 0, Red);
    source->Mask()->Graphics()->SetPixel(2, 0, RGB(125, 125, 125));

    auto opaque = Filled(3, 1, Blue);
    opaque->Graphics()->DrawPicture(source, 0, 0);
    EXPECT_EQ(opaque->Graphics()->Pixel(0, 0), White);  // not transparent: white is drawn

    source->Transparent = 1;
    auto target = Filled(3, 1, Blue);
    auto g = target->Graphics();
    g->DrawPicture(source, 0, 0);
    EXPECT_EQ(g->Pixel(0, 0), Blue);
    EXPECT_EQ(g->Pixel(1, 0), Red);  // mask value 0 (black): fully shown
    // Mask value 125: drawn at opacity 130/255.
    Color blended = g->Pixel(2, 0);
    EXPECT_NEAR(blended.red, 200 * 130 / 255, 2);
    EXPECT_NEAR(blended.blue, 30 * 130 / 255 + 255 * 125 / 255, 2);
}

TEST(Graphics, PicturesDrawScaledFromAPartOfTheSource) {
    auto source = NewPicture(4, 2);
    auto s = source->Graphics();
    s->ForeColor = Red;
    s->FillRect(2, 0, 2, 2);  // right half red
    auto target = NewPicture(10, 10);
    target->Graphics()->DrawPicture(source, 0, 0, 8, 8, 2, 0, 2, 2);
    EXPECT_EQ(InkOf(target).right, 7);
    EXPECT_EQ(InkOf(target).bottom, 7);
    EXPECT_EQ(target->Graphics()->Pixel(4, 4), Red);
}

TEST(Graphics, TextSitsOnItsBaselineAndSizesArePixelSizes) {
    auto picture = NewPicture(200, 80);
    auto g = picture->Graphics();
    g->TextSize = 20;
    g->DrawString("HH", 10, 40);
    Ink ink = InkOf(picture);
    EXPECT_EQ(ink.bottom, 39);  // capitals stand on the baseline
    EXPECT_GE(ink.top, 40 - g->TextAscent());
    EXPECT_NEAR(ink.bottom - ink.top + 1, 14, 3);  // cap height of a 20-pixel font
    EXPECT_GE(ink.left, 10);

    int small = g->StringWidth("Budget");
    g->TextSize = 40;
    EXPECT_GT(g->StringWidth("Budget"), small * 3 / 2);
    EXPECT_GE(g->TextHeight(), 40);
    EXPECT_LT(g->TextHeight(), 60);

    // A size beyond every font is as large as a font gets, not the smallest one.
    g->TextSize = 1e300;
    EXPECT_GT(g->TextHeight(), 60);
    g->DrawString("HH", 10, 40);
}

TEST(Graphics, WrappedTextBreaksAtSpacesAndInsideLongWords) {
    auto picture = NewPicture(300, 200);
    auto g = picture->Graphics();
    int line = g->TextHeight();
    int width = g->StringWidth("aaa bbb");
    EXPECT_EQ(g->StringHeight("aaa bbb", 0), line);
    EXPECT_EQ(g->StringHeight("aaa bbb ccc", width), 2 * line);
    EXPECT_EQ(g->StringHeight("aaa\rbbb", width), 2 * line);
    EXPECT_EQ(g->StringHeight("aaaaaaaaaaaaaaaaaaaaa", g->StringWidth("aaaaaaa")), 3 * line);

    g->DrawString("aaa bbb ccc", 0, 20, width);
    Ink ink = InkOf(picture);
    EXPECT_LE(ink.right, width);
    EXPECT_GT(ink.bottom, 20 + line / 2);  // the second line is below the first
    EXPECT_LE(ink.bottom, 20 + line);
}

TEST(HSVColours, ConvertBothWaysAndKeepComponentsWithinRange) {
    struct Case {
        Color colour;
        double hue, saturation, value;
    };
    const Case cases[] = {
        {RGB(255, 0, 0), 0, 1, 1},           {RGB(0, 255, 0), 1 / 3.0, 1, 1},
        {RGB(0, 0, 255), 2 / 3.0, 1, 1},     {RGB(255, 0, 255), 5 / 6.0, 1, 1},
        {RGB(0, 0, 0), 0, 0, 0},             {RGB(255, 255, 255), 0, 0, 1},
        {RGB(128, 64, 64), 0, 0.5, 128 / 255.0},
    };
    for (const Case& c : cases) {
        HSVComponents hsv = ToHSV(c.colour);
        EXPECT_NEAR(hsv.hue, c.hue, 1e-9) << c.colour.red << "," << c.colour.green << "," << c.colour.blue;
        EXPECT_NEAR(hsv.saturation, c.saturation, 1e-9);
        EXPECT_NEAR(hsv.value, c.value, 1e-9);
        EXPECT_EQ(HSV(hsv.hue, hsv.saturation, hsv.value), c.colour);
    }
    EXPECT_EQ(HSV(0.3, 0.5, -0.2), RGB(0, 0, 0));
    EXPECT_EQ(HSV(0, 0, 1.5), RGB(255, 255, 255));
    EXPECT_EQ(HSV(0.5, 1, 2), RGB(0, 255, 255));
    EXPECT_EQ(HSV(1.0, 1, 1), RGB(255, 0, 0));  // a full turn is red again
}
