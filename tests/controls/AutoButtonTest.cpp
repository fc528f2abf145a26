/*
 * Tests for AutoButton. Each test opens a ButtonWindow, whose design function sets up one
 * ProbedButton before the window hooks the button's events to push their names into a log. The
 * test then drives presses, drags and releases and compares the log, and which picture is the
 * backdrop, against what it expects. FacePicture paints a plain face with a row of marked pixels,
 * so the pressed and disabled pictures made from it can be checked pixel by pixel. DrawnOver and
 * Blend tell what a picture leaves visible over a background. Open has to come first in each test:
 * it builds the window, takes the first paint and clears the log.
 */
#include "controls/AutoButton.h"

#include "ScriptedResponder.h"
#include "TestEnvironment.h"

#include "platform/Graphics.h"
#include "platform/HSV.h"
#include "platform/Testing.h"
#include "platform/WidgetTesting.h"
#include "platform/Window.h"
#include "shell/Pictures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
const Color White = RGB(255, 255, 255);
const Color Black = RGB(0, 0, 0);
const Color Body = RGB(200, 40, 40);      // the button's face
const Color NearWhite = RGB(254, 255, 255);  // not white: drawn like any colour
const Color Dark = RGB(10, 20, 30);       // HSV value below 0.2
const Color Middle = RGB(128, 64, 64);    // HSV value 0.5
// The button's bounds and the default picture size, so the tests can check that derived pictures
// span the button and can probe presses exactly on and one past its edges.
constexpr int W = 45, H = 22;

// Where the test picture has which colour; the rest is the face.
struct Spot {
    int x, y;
    Color colour;
};
// Every spot is on row 2, at x from 2 to 6, so the face colour Body can be read anywhere away from
// them, such as at (20, 15).
const Spot Spots[] = {{2, 2, White}, {3, 2, NearWhite}, {4, 2, Black}, {5, 2, Dark}, {6, 2, Middle}};

// Fills the whole picture with Body and then sets each Spot. A smaller size still holds every spot
// as long as it is wider than 6 and taller than 2.
Ref<Picture> FacePicture(int w = W, int h = H) {
    auto picture = NewPicture(w, h);
    auto g = picture->Graphics();
    g->ForeColor = Body;
    g->FillRect(0, 0, w, h);
    for (const Spot& s : Spots) g->SetPixel(s.x, s.y, s.colour);
    return picture;
}

// The colour a picture shows at a point when drawn over a plain background.
Color DrawnOver(const Ref<Picture>& picture, Color background, int x, int y) {
    // The target matches the picture's size and is filled first, so any pixel the picture leaves
    // out reads as the background.
    auto target = NewPicture(picture->Width(), picture->Height());
    auto g = target->Graphics();
    g->ForeColor = background;
    g->FillRect(0, 0, target->Width(), target->Height());
    g->DrawPicture(picture, 0, 0);
    return g->Pixel(x, y);
}

// Mixes each channel in integers with opacity out of 255. For example, Body over (0, 0, 255) at
// 130 gives red 200*130/255 = 101, green 5200/255 = 20 and blue (5200 + 31875)/255 = 145.
Color Blend(Color c, Color behind, int opacity) {
    auto mix = [&](int a, int b) { return (a * opacity + b * (255 - opacity)) / 255; };
    return RGB(mix(c.red, behind.red), mix(c.green, behind.green), mix(c.blue, behind.blue));
}

// Allows up to 2 per channel between the drawn colour and Blend's truncated integer result.
void ExpectNear(Color actual, Color expected, int tolerance = 2) {
    EXPECT_NEAR(actual.red, expected.red, tolerance);
    EXPECT_NEAR(actual.green, expected.green, tolerance);
    EXPECT_NEAR(actual.blue, expected.blue, tolerance);
}

// dragOutside is the button's own business; tests look at it through here.
class ProbedButton : public AutoButton {
public:
    bool DraggedOutside() const { return dragOutside; }
};

class ButtonWindow : public Window {
public:
    // Runs inside CreateControls before the log handlers are set, so any handler it sets on the
    // button is replaced by them.
    std::function<void(ProbedButton&)> design;
    Ref<ProbedButton> button;
    std::vector<std::string> log;

protected:
    // The design size leaves room around the button at (10, 10) for drags and releases outside it.
    void Layout() override { SetDesignSize(200, 100); }
    void CreateControls() override {
        button = AddControl(New<ProbedButton>());
        button->Name = "button";
        button->SetBounds(10, 10, W, H);
        if (design) design(*button);
        // Construct raises open, so a fresh window's log begins with "open".
        button->open = [this] { log.push_back("open"); };
        button->Action = [this] { log.push_back("Action"); };
        button->MouseDown = [this] { log.push_back("MouseDown"); };
        button->MouseUp = [this] { log.push_back("MouseUp"); };
    }
};

using Log = std::vector<std::string>;

class AutoButtonTest : public testing::Test {
protected:
    // Opens a window whose button is designed by `design` (by default: the test
    // picture as its backdrop), and gives it the window's first paint.
    void Open(std::function<void(ProbedButton&)> design = [](ProbedButton& b) { b.SetBackdrop(FacePicture()); }) {
        window = New<ButtonWindow>();
        window->design = std::move(design);
        window->Construct();
        button = window->button;
        // Takes the first paint and then clears the log, so each test starts from an empty log
        // with "open" already gone.
        button->Snapshot();
        window->log.clear();
    }
    // What the button shows after the paints that are due.
    Ref<Picture> Shown() {
        // The first Snapshot runs the paint that is due, and that paint can itself change the
        // backdrop (a button left pressed returns to its enabled picture there). The second
        // Snapshot returns what that paint leaves.
        button->Snapshot();
        return button->Snapshot();
    }
    Log& log() { return window->log; }

    Ref<ButtonWindow> window;
    Ref<ProbedButton> button;
};
} // namespace

TEST_F(AutoButtonTest, OpeningMakesThePressedAndDisabledPicturesFromTheBackdrop) {
    auto face = FacePicture();
    Open([&](ProbedButton& b) {
        // Type 1 would select a built-in picture. The backdrop set on the next line is the one
        // kept.
        b.ButtonType = 1;  // a backdrop given by the window wins
        b.SetBackdrop(face);
    });
    EXPECT_TRUE(button->enabledIcon == face);
    EXPECT_TRUE(button->Backdrop() == face);
    ASSERT_TRUE(button->pressedIcon);
    ASSERT_TRUE(button->disabledIcon);
    EXPECT_EQ(button->pressedIcon->Width(), W);
    // The enabled picture itself now leaves out its white pixels.
    EXPECT_EQ(face->Transparent, 1);
    EXPECT_EQ(button->pressedIcon->Transparent, 1);
    EXPECT_EQ(button->disabledIcon->Transparent, 1);
}

TEST_F(AutoButtonTest, WithoutBackdropOrBuiltInPictureTheButtonHasNoPicturesButStillOpens) {
    // These types fall outside the 1 to 5 that the built-in picture test covers, so with no
    // backdrop the button has no pictures.
    for (int type : {0, 6, -1}) {
        window = New<ButtonWindow>();
        window->design = [type](ProbedButton& b) { b.ButtonType = type; };
        window->Construct();
        EXPECT_EQ(window->log, Log{"open"});
        EXPECT_FALSE(window->button->Backdrop());
        EXPECT_FALSE(window->button->enabledIcon);
        EXPECT_FALSE(window->button->pressedIcon);
        EXPECT_FALSE(window->button->disabledIcon);
    }
    // A click on such a button still works, and nothing goes wrong.
    button = window->button;
    button->SimulateMouseDown(20, 10);
    button->SimulateMouseUp(20, 10);
    EXPECT_EQ(window->log, (Log{"open", "MouseDown", "Action", "MouseUp"}));
    // No message was shown to the user.
    EXPECT_TRUE(Script().messages.empty());
}

TEST_F(AutoButtonTest, ButtonTypeTakesItsBuiltInPicture) {
    if (!TestEnv::Exists(TestEnv::BuiltResource("AddButton.tif"))) GTEST_SKIP() << "bundle pictures not built";
    TestEnv::InstallBuiltResources();
    // Indexed by type - 1, so ButtonType 1 to 5 maps to these pictures in this order.
    Ref<Picture> (*pictures[])() = {AddButton, RemoveButton, ActionMenuButton, HelpButton, DeleteButton};
    for (int type = 1; type <= 5; ++type) {
        window = New<ButtonWindow>();
        window->design = [type](ProbedButton& b) { b.ButtonType = type; };
        window->Construct();
        Ref<Picture> expected = pictures[type - 1]();
        ASSERT_TRUE(expected);
        EXPECT_TRUE(window->button->Backdrop() == expected) << type;
        EXPECT_TRUE(window->button->enabledIcon == expected) << type;
        // Each window is closed before the next one is built.
        window->Close();
    }
}

TEST_F(AutoButtonTest, PressAndReleaseInsideRaisesAction) {
    Open();
    auto enabled = button->enabledIcon;
    button->SimulateMouseDown(22, 11);
    EXPECT_TRUE(button->Backdrop() == button->pressedIcon);
    button->SimulateMouseUp(22, 11);
    EXPECT_EQ(log(), (Log{"MouseDown", "Action", "MouseUp"}));
    EXPECT_TRUE(button->Backdrop() == enabled);
    // A press and release inside clears mePainted.
    EXPECT_FALSE(button->mePainted);
}

// A press at the centre, then the drags and the release of each case.
TEST_F(AutoButtonTest, DragsAndReleasesFollowTheTrackingRules) {
    struct Step {
        char kind;  // 'd' drag, 'u' up
        int x, y;
    };
    enum Look { Enabled, Pressed };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Log events;
        Look look;
    };
    // The press is at (22, 11). Releasing at (5, 5) after a drag to (60, 5) raises Action but logs
    // no MouseUp. A release exactly on the border at (0, 5) or at (W, H) logs MouseUp without
    // Action and leaves the pressed picture showing. For drags, x = W and y = H still count as
    // inside, while -1 and W + 1 count as outside.
    const Case cases[] = {
        {"out and back in", {{'d', -1, 5}, {'d', 1, 1}, {'u', 1, 1}}, {"MouseDown", "Action", "MouseUp"}, Enabled},
        {"released outside", {{'d', -1, 5}, {'u', -1, 5}}, {"MouseDown"}, Enabled},
        {"released inside without a drag there", {{'d', 60, 5}, {'u', 5, 5}}, {"MouseDown", "Action"}, Enabled},
        {"the right edge is not outside", {{'d', W, 5}}, {"MouseDown"}, Pressed},
        {"the bottom edge is not outside", {{'d', 5, H}}, {"MouseDown"}, Pressed},
        {"one past the edge is", {{'d', W + 1, 5}}, {"MouseDown"}, Enabled},
        {"released on the border", {{'u', 0, 5}}, {"MouseDown", "MouseUp"}, Pressed},
        {"released on the far border", {{'u', W, H}}, {"MouseDown", "MouseUp"}, Pressed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        button->SimulateMouseDown(22, 11);
        for (const Step& s : c.steps) {
            if (s.kind == 'd') button->SimulateMouseDrag(s.x, s.y);
            else button->SimulateMouseUp(s.x, s.y);
        }
        EXPECT_EQ(log(), c.events);
        EXPECT_TRUE(button->Backdrop() == (c.look == Enabled ? button->enabledIcon : button->pressedIcon));
        // Every case that ends in a release leaves DraggedOutside false.
        if (c.steps.back().kind == 'u') {
            EXPECT_FALSE(button->DraggedOutside());
        }
        window->Close();
    }
}

// A release on the border at x = 0 leaves the button pressed. The next press is not tracked and
// logs nothing until a paint restores the enabled picture.
TEST_F(AutoButtonTest, ALeftPressedButtonDeclinesPressesUntilTheNextPaint) {
    Open();
    button->SimulateMouseDown(22, 11);
    button->SimulateMouseUp(0, 11);
    log().clear();
    button->SimulateMouseDown(22, 11);
    EXPECT_FALSE(button->TrackingPress());
    button->SimulateMouseUp(22, 11);
    EXPECT_TRUE(log().empty());
    Shown();
    EXPECT_TRUE(button->Backdrop() == button->enabledIcon);
    button->SimulateMouseDown(22, 11);
    EXPECT_TRUE(button->TrackingPress());
}

// In toggle mode the first click latches toggleOn and keeps the pressed picture through a paint.
// On the next press, MouseDown and MouseUp are both logged at once with no Action, the press is
// not tracked, and the later release adds nothing.
TEST_F(AutoButtonTest, ToggleModeLatchesAndTheNextPressReleases) {
    Open([](ProbedButton& b) {
        b.SetBackdrop(FacePicture());
        b.Toggle = true;
    });
    button->SimulateMouseDown(22, 11);
    button->SimulateMouseUp(22, 11);
    EXPECT_EQ(log(), (Log{"MouseDown", "Action", "MouseUp"}));
    EXPECT_TRUE(button->toggleOn);
    Shown();
    EXPECT_TRUE(button->Backdrop() == button->pressedIcon);

    log().clear();
    button->SimulateMouseDown(22, 11);
    EXPECT_EQ(log(), (Log{"MouseDown", "MouseUp"}));
    EXPECT_FALSE(button->TrackingPress());
    button->SimulateMouseUp(22, 11);
    EXPECT_EQ(log().size(), 2u);
    EXPECT_FALSE(button->toggleOn);
    EXPECT_TRUE(button->Backdrop() == button->enabledIcon);
}

// Each colour is checked against HSV with the same hue and saturation and a value lower by 0.2.
// Middle, at value 0.5, comes out near 0.3.
TEST_F(AutoButtonTest, PressedPictureIsDarkerByAFifthOfValueAndNeverBelowBlack) {
    Open();
    auto pressed = button->pressedIcon;
    auto g = pressed->Graphics();
    // Hue and saturation are kept, the value goes 0.2 down.
    for (Color c : {Body, Middle, NearWhite}) {
        HSVComponents before = ToHSV(c);
        Color expected = HSV(before.hue, before.saturation, before.value - 0.2);
        // Picks the pixel where each colour was painted: Body at (20, 15), Middle at (6, 2) and
        // NearWhite at (3, 2).
        Color at = c == Body ? g->Pixel(20, 15) : c == Middle ? g->Pixel(6, 2) : g->Pixel(3, 2);
        EXPECT_EQ(at, expected);
    }
    HSVComponents middle = ToHSV(g->Pixel(6, 2));
    EXPECT_NEAR(middle.value, 0.3, 1.0 / 255);
    EXPECT_NEAR(middle.saturation, 0.5, 0.02);
    // Pixels darker than 0.2 come out black, not wrapped around to a light colour.
    EXPECT_EQ(g->Pixel(4, 2), Black);
    EXPECT_EQ(g->Pixel(5, 2), Black);
    // White stays white, and is left out when drawn.
    EXPECT_EQ(g->Pixel(2, 2), White);
    // Only pure white is left out when drawn; NearWhite at (3, 2) is darkened like any other
    // colour.
    EXPECT_EQ(DrawnOver(pressed, RGB(0, 0, 255), 2, 2), RGB(0, 0, 255));
}

TEST_F(AutoButtonTest, DisabledPictureLeavesOutWhiteAndShowsTheRestAtHalfOpacity) {
    Open();
    auto disabled = button->disabledIcon;
    const Color behind = RGB(0, 0, 255);
    EXPECT_EQ(DrawnOver(disabled, behind, 2, 2), behind);
    // Opacity 130 out of 255 is a little over half. Body over blue is expected near (101, 20,
    // 145).
    ExpectNear(DrawnOver(disabled, behind, 20, 15), Blend(Body, behind, 130));
    ExpectNear(DrawnOver(disabled, behind, 3, 2), Blend(NearWhite, behind, 130));
    // The enabled picture is left out where it is white too.
    EXPECT_EQ(DrawnOver(button->enabledIcon, behind, 2, 2), behind);
    // The enabled picture leaves out pure white but shows NearWhite exactly.
    EXPECT_EQ(DrawnOver(button->enabledIcon, behind, 3, 2), NearWhite);
}

// With a 20 by 10 backdrop, the derived pictures are still W wide. Their part beyond the backdrop
// lets the background through, while their part within it is drawn.
TEST_F(AutoButtonTest, ASmallerPictureLeavesTheRestOfTheButtonUndrawn) {
    Open([](ProbedButton& b) { b.SetBackdrop(FacePicture(20, 10)); });
    const Color behind = RGB(0, 0, 255);
    for (auto picture : {button->pressedIcon, button->disabledIcon}) {
        EXPECT_EQ(picture->Width(), W);
        EXPECT_EQ(DrawnOver(picture, behind, 30, 15), behind);
        EXPECT_NE(DrawnOver(picture, behind, 10, 5), behind);
    }
}

TEST_F(AutoButtonTest, TheWidgetShowsThePressedAndDisabledLooks) {
    Open();
    auto normal = Shown()->Graphics();
    EXPECT_EQ(normal->Pixel(20, 15), Body);
    EXPECT_EQ(normal->Pixel(2, 2), White);

    button->SimulateMouseDown(22, 11);
    auto pressed = Shown()->Graphics();
    EXPECT_NE(pressed->Pixel(20, 15), Body);
    HSVComponents body = ToHSV(Body);
    // The widget shows the pressed picture's Body pixel, darkened by 0.2 of value.
    EXPECT_EQ(pressed->Pixel(20, 15), HSV(body.hue, body.saturation, body.value - 0.2));
    button->SimulateMouseUp(22, 11);

    button->SetEnabled(false);
    // Clearing mePainted lets the next paint take the disabled look. Without it, the enabled look
    // stays until after a release, as the test below shows.
    button->mePainted = false;
    auto disabled = Shown()->Graphics();
    EXPECT_TRUE(button->Backdrop() == button->disabledIcon);
    // Expected as Body at opacity 130 over white, the colour the widget shows behind the picture
    // here.
    ExpectNear(disabled->Pixel(20, 15), Blend(Body, White, 130));
}

TEST_F(AutoButtonTest, ADisabledButtonNeverActs) {
    Open();
    button->SetEnabled(false);
    button->mePainted = false;
    Shown();
    button->SimulateMouseDown(22, 11);
    button->SimulateMouseUp(22, 11);
    // Real press and release events are also ignored while disabled.
    LayerTesting::SendMousePress(*button, 22, 11);
    LayerTesting::SendMouseRelease(*button, 22, 11);
    EXPECT_TRUE(log().empty());
    EXPECT_TRUE(button->Backdrop() == button->disabledIcon);

    // Disabled while held: the release that the button still gets raises no Action.
    button->SetEnabled(true);
    button->mePainted = false;
    Shown();
    // Event_MouseDown returns true when it takes the press.
    EXPECT_TRUE(button->Event_MouseDown(22, 11));
    button->SetEnabled(false);
    // Disabling during the hold still lets the release log MouseUp, but it raises no Action.
    button->Event_MouseUp(22, 11);
    EXPECT_EQ(log(), (Log{"MouseDown", "MouseUp"}));
    Shown();
    EXPECT_TRUE(button->Backdrop() == button->disabledIcon);
}

// Without resetting mePainted, disabling does not change the picture at the next paint. The
// disabled picture appears only after a press and release.
TEST_F(AutoButtonTest, DisablingWithoutResettingMePaintedKeepsTheLookUntilAfterARelease) {
    Open();
    button->SetEnabled(false);
    Shown();
    EXPECT_TRUE(button->Backdrop() == button->enabledIcon);
    button->SetEnabled(true);
    button->SimulateMouseDown(22, 11);
    button->SetEnabled(false);
    button->Event_MouseUp(22, 11);
    Shown();
    EXPECT_TRUE(button->Backdrop() == button->disabledIcon);
}

TEST_F(AutoButtonTest, DisabledAtOpeningShowsTheDisabledPictureFromTheStart) {
    Open([](ProbedButton& b) {
        b.SetBackdrop(FacePicture());
        b.SetEnabled(false);
    });
    // Disabled by the design function, the button shows its disabled picture straight after
    // opening.
    EXPECT_TRUE(button->Backdrop() == button->disabledIcon);
    Shown();
    EXPECT_TRUE(button->Backdrop() == button->disabledIcon);
}

TEST_F(AutoButtonTest, RealMouseEventsClickTheWidget) {
    Open();
    LayerTesting::SendMousePress(*button, 22, 11);
    // While it is held, the widget's pixel matches the pressed picture's.
    EXPECT_EQ(Shown()->Graphics()->Pixel(20, 15), button->pressedIcon->Graphics()->Pixel(20, 15));
    LayerTesting::SendMouseRelease(*button, 22, 11);
    EXPECT_EQ(log(), (Log{"MouseDown", "Action", "MouseUp"}));

    // Dragged out and released there: nothing but the press.
    log().clear();
    LayerTesting::SendMousePress(*button, 22, 11);
    // Moving the pointer off the button brings back the enabled picture at once, before any
    // release.
    LayerTesting::SendMouseMove(*button, 80, 11);
    EXPECT_TRUE(button->Backdrop() == button->enabledIcon);
    LayerTesting::SendMouseRelease(*button, 80, 11);
    EXPECT_EQ(log(), Log{"MouseDown"});
    EXPECT_TRUE(Script().messages.empty());
}

TEST_F(AutoButtonTest, KeysAreNotHandled) {
    Open();
    // SimulateKeyDown returns false: the button does not take the key.
    EXPECT_FALSE(button->SimulateKeyDown("a"));
}

TEST_F(AutoButtonTest, CaptionIsBoldWhileHeld) {
    Open();
    auto caption = New<StaticText>();
    // The caption's bold setting follows whether the button is held with the pointer over it: on
    // at the press, off after dragging out, on again back inside, and off at the release.
    button->myText = caption;
    button->SimulateMouseDown(22, 11);
    EXPECT_TRUE(caption->Bold());
    button->SimulateMouseDrag(-5, 5);
    EXPECT_FALSE(caption->Bold());
    button->SimulateMouseDrag(5, 5);
    EXPECT_TRUE(caption->Bold());
    button->SimulateMouseUp(5, 5);
    EXPECT_FALSE(caption->Bold());
}
