#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "platform/Graphics.h"
#include "platform/Timer.h"
#include "platform/WidgetGrab.h"
#include "shell/Pictures.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
const Color Plain = RGB(214, 221, 232);
const Color Dark = RGB(46, 53, 62);
const Color White = RGB(255, 255, 255);

class Painting : public WorkspaceFixture {
  protected:
    void StartWithBudgets() {
        TestEnv::WriteFile(Support() + "/BookList", "  Trip\n  Home\n");
        TestEnv::WriteFile(Support() + "/Resources/  TripResources",
                           "  A@@@https://a.example@@@web###  B@@@https://b.example@@@web###\n");
        Start();
    }

    // The colour at the middle height of a row of the list as it is painted on screen,
    // near the list's right edge where no text lies.
    static Color RowColour(const Ref<Picture>& shot, const Listbox& list, int row, int dy = 0) {
        const int y = row * list.RowHeight() + list.RowHeight() / 2 + dy;
        return shot->Graphics()->Pixel(shot->Width() - 12, y + 1);
    }
};

bool Near(Color a, Color b, int tolerance) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance;
}
} // namespace

TEST_F(Painting, BudgetListRowsAsTheyAppearOnScreen) {
    StartWithBudgets();
    // With no budget selected every row, the header included, is plain.
    auto shot = LayerTesting::Grab(*main->budgetList);
    ASSERT_TRUE(shot);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(RowColour(shot, *main->budgetList, row), Plain) << row;

    Click(main->budgetList, 2);
    shot = LayerTesting::Grab(*main->budgetList);
    EXPECT_EQ(RowColour(shot, *main->budgetList, 1), Plain);
    // The selected row is a bar from RGB(158,174,205) at the top to RGB(111,130,170) below.
    Color middle = RowColour(shot, *main->budgetList, 2);
    EXPECT_TRUE(Near(middle, RGB((158 + 111) / 2, (174 + 130) / 2, (205 + 170) / 2), 6))
        << middle.red << "," << middle.green << "," << middle.blue;
    EXPECT_GT(RowColour(shot, *main->budgetList, 2, -8).blue, RowColour(shot, *main->budgetList, 2, 8).blue);

    // Text: dark on plain rows, white on the selected one.
    auto cell = NewPicture(173, 25, 32);
    auto g = cell->Graphics();
    for (auto [row, colour] : {std::pair{0, Dark}, std::pair{1, Dark}, std::pair{2, White}}) {
        EXPECT_FALSE(main->budgetList->CellTextPaint(*g, row, 0, 0, 0));
        EXPECT_EQ(g->ForeColor, colour) << row;
    }
}

TEST_F(Painting, SelectedLinkIsABarAndRowZeroKeepsItsDarkText) {
    StartWithBudgets();
    Click(main->budgetList, 1);
    LayerClock::AdvanceTime(100);
    ASSERT_EQ(main->resourceList->ListCount(), 2);

    auto paint = [&](int row, Color& top, Color& below, Color& bottom, Color& text) {
        auto picture = NewPicture(192, 20, 32);
        auto g = picture->Graphics();
        bool own = main->resourceList->CellBackgroundPaint(*g, row, 0);
        top = g->Pixel(5, 0);
        below = g->Pixel(5, 1);
        bottom = g->Pixel(5, 19);
        EXPECT_FALSE(main->resourceList->CellTextPaint(*g, row, 0, 0, 0));
        text = g->ForeColor;
        return own;
    };
    Color top, below, bottom, text;
    // Unselected rows keep the list's own background: nothing is drawn.
    EXPECT_FALSE(paint(1, top, below, bottom, text));
    EXPECT_EQ(bottom, White);
    EXPECT_EQ(text, Dark);

    for (auto [row, textColour] : {std::pair{0, Dark}, std::pair{1, White}}) {
        Click(main->resourceList, row);
        EXPECT_TRUE(paint(row, top, below, bottom, text)) << row;
        EXPECT_EQ(top, RGB(145, 160, 192));
        EXPECT_TRUE(Near(below, RGB(158, 174, 205), 3));
        EXPECT_TRUE(Near(bottom, RGB(111, 130, 170), 3));
        EXPECT_EQ(text, textColour) << row;
    }
}

// A figure wider than its cell shows that it is cut: "…" stands before the last digits that
// fit, where the digits before them would otherwise run out of the cell unseen; a figure
// below zero keeps its minus sign before the "…".
TEST_F(Painting, AFigureTooWideForItsCellShowsThatItIsCut) {
    for (const std::string sign : {"", "-"}) {
        SCOPED_TRACE(sign.empty() ? "above zero" : "below zero");
        const std::string figure = sign + "100000000002317.00";
        OpenTrip(Line({" ", "Totals", figure, "", "", "", ""}) + Line({" ", "Food", figure, "", "", "", ""}));
        const auto& list = main->categoryBox;
        ASSERT_EQ(list->Cell(0, 2), figure);
        auto shot = LayerTesting::Grab(*list);
        ASSERT_TRUE(shot);
        // The ink of the Totals row, the one drawn green, in the allotment column (the list's
        // frame moves the columns a pixel or two to the right).
        const int left = list->Column(0).WidthActual + list->Column(1).WidthActual;
        const int right = left + list->Column(2).WidthActual;
        auto green = [&](int x, int y) {
            const Color c = shot->Graphics()->Pixel(x, y);
            return c.green - c.red > 30;
        };
        int inkLeft = -1, inkRight = -1, inkBottom = -1;
        for (int x = left; x < right + 2; ++x)
            for (int y = 0; y < shot->Height(); ++y)
                if (green(x, y)) {
                    if (inkLeft < 0) inkLeft = x;
                    inkRight = x;
                    inkBottom = std::max(inkBottom, y);
                }
        ASSERT_GE(inkLeft, 0);
        EXPECT_GE(inkLeft, left + 3) << "nothing runs into the cell's left edge";
        EXPECT_GE(inkRight, right - 8) << "the last digits are kept";
        // The first ink is a dot on the baseline, not the side of a digit; or the minus
        // sign, a dash well above the baseline.
        int firstTop = inkBottom, firstBottom = -1;
        for (int y = 0; y < shot->Height(); ++y)
            if (green(inkLeft, y) || green(inkLeft + 1, y)) {
                firstTop = std::min(firstTop, y);
                firstBottom = std::max(firstBottom, y);
            }
        if (sign.empty()) {
            EXPECT_LE(inkBottom - firstTop, 3);
        } else {
            EXPECT_GE(inkBottom - firstBottom, 2) << "a dash above the baseline";
            EXPECT_LE(firstBottom - firstTop, 2) << "a dash, not a digit";
        }
        main->Close();
    }
}

TEST_F(Painting, ShadowStripsStretchWithTheWindow) {
    Start();
    main->SetWidth(main->Width() + 200);
    for (const auto& strip : {main->shadowCan1, main->shadowCan11}) {
        auto picture = NewPicture(strip->Width(), strip->Height(), 32);
        auto g = picture->Graphics();
        g->ForeColor = RGB(255, 0, 255);
        g->FillRect(0, 0, picture->Width(), picture->Height());
        strip->Paint(*g);
        // Scaled over the whole strip, not drawn once at its own size.
        EXPECT_EQ(g->Pixel(picture->Width() - 2, 6), g->Pixel(8, 6));
        EXPECT_NE(g->Pixel(picture->Width() - 2, 6), RGB(255, 0, 255));
    }
}

TEST_F(Painting, MissingShadowPictureDrawsNothing) {
    fs::remove(TestEnv::ResourcesDir() + "/btnShad2.png");
    Start();
    auto picture = NewPicture(100, 12, 32);
    main->shadowCan1->Paint(*picture->Graphics());
    EXPECT_EQ(picture->Graphics()->Pixel(50, 6), White);
    EXPECT_TRUE(Script().messages.empty());
}

TEST_F(Painting, FileIconsAreMaskedToTheIconAtTheirPlace) {
    Start();
    const std::string file = TestEnv::Root() + "/docs/plan.txt";
    TestEnv::WriteFile(file, "plan");
    struct Case {
        Ref<Picture> picture;
        int size, x, y, iconSize;
    };
    auto item = New<FolderItem>(file);
    for (const Case& c :
         {Case{main->getIconSm(item), 32, 10, 7, 16}, Case{main->getIconLrg(item), 42, 10, 4, 32}}) {
        ASSERT_TRUE(c.picture);
        EXPECT_EQ(c.picture->Width(), c.size);
        EXPECT_EQ(c.picture->Height(), c.size);
        auto mask = c.picture->Mask()->Graphics();
        EXPECT_EQ(mask->Pixel(c.x - 2, c.y + c.iconSize / 2), White) << c.size;
        EXPECT_EQ(mask->Pixel(c.x + c.iconSize / 2, c.y + c.iconSize + 1), White) << c.size;
        EXPECT_NE(mask->Pixel(c.x + c.iconSize / 2, c.y + c.iconSize / 2), White) << c.size;
    }
    EXPECT_FALSE(main->getIconSm(nullptr));
}
