/*
 * Tests the Canvas control inside a 200 by 100 window, where the canvas sits at 20,10 and is 40
 * wide and 30 high. CanvasWindow logs each mouse callback as text with canvas-relative coordinates
 * and answers MouseDown with its accept flag. Its Paint fills a green strip from x 30 to 40. The
 * tests check backdrop drawing, how accepting or declining a press decides whether drag and up
 * follow, what disabling does, and that a throwing handler is reported.
 */
#include "platform/Canvas.h"

#include "ScriptedResponder.h"

#include "platform/Graphics.h"
#include "platform/WidgetTesting.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {
const Color White = RGB(255, 255, 255);
const Color Red = RGB(200, 30, 30);
const Color Green = RGB(0, 160, 0);

class CanvasWindow : public Window {
public:
    Ref<Canvas> canvas;
    std::vector<std::string> log;
    bool accept = true;

protected:
    void Layout() override { SetDesignSize(200, 100); }
    void CreateControls() override {
        canvas = AddControl(New<Canvas>());
        canvas->SetBounds(20, 10, 40, 30);
        auto note = [this](const std::string& what, int x, int y) {
            log.push_back(what + " " + std::to_string(x) + "," + std::to_string(y));
        };
        canvas->MouseDown = [this, note](int x, int y) {
            note("down", x, y);
            // Returning accept decides the rest of the press: true brings drag and up, false
            // leaves only the down.
            return accept;
        };
        canvas->MouseDrag = [note](int x, int y) { note("drag", x, y); };
        canvas->MouseUp = [note](int x, int y) { note("up", x, y); };
        canvas->MouseEnter = [this] { log.push_back("enter"); };
        canvas->MouseExit = [this] { log.push_back("exit"); };
        canvas->Paint = [](Graphics& g) {
            g.ForeColor = Green;
            // A strip 10 wide at x 30, as tall as the canvas; pixel 35,20 in the first test falls
            // inside it.
            g.FillRect(30, 0, 10, g.Height());
        };
    }
};

class CanvasTest : public testing::Test {
protected:
    void SetUp() override {
        window = New<CanvasWindow>();
        // Construct makes the controls, so canvas can only be read after it.
        window->Construct();
        canvas = window->canvas;
    }
    Ref<CanvasWindow> window;
    Ref<Canvas> canvas;
};
} // namespace

TEST_F(CanvasTest, BackdropIsDrawnAtItsOwnSizeAndPaintDrawsOverIt) {
    auto backdrop = NewPicture(20, 10);
    backdrop->Graphics()->ForeColor = Red;
    backdrop->Graphics()->FillRect(0, 0, 20, 10);
    canvas->SetBackdrop(backdrop);
    auto shown = canvas->Snapshot()->Graphics();
    EXPECT_EQ(shown->Pixel(0, 0), Red);
    EXPECT_EQ(shown->Pixel(19, 9), Red);
    EXPECT_EQ(shown->Pixel(20, 9), White);  // not stretched
    EXPECT_EQ(shown->Pixel(19, 10), White);
    // 35,20 lies outside the 20 by 10 backdrop but inside the green strip, so Paint draws on top
    // of the backdrop.
    EXPECT_EQ(shown->Pixel(35, 20), Green);
}

TEST_F(CanvasTest, AnAcceptedPressIsFollowedEverywhereADeclinedOneNot) {
    // Real mouse events, with coordinates relative to the canvas, also outside it.
    LayerTesting::SendMousePress(*canvas, 5, 6);
    LayerTesting::SendMouseMove(*canvas, -10, 50);
    LayerTesting::SendMouseRelease(*canvas, -10, 50);
    // An accepted press keeps getting drag and up at -10,50, outside the canvas.
    EXPECT_EQ(window->log, (std::vector<std::string>{"down 5,6", "drag -10,50", "up -10,50"}));

    window->log.clear();
    window->accept = false;
    LayerTesting::SendMousePress(*canvas, 5, 6);
    LayerTesting::SendMouseMove(*canvas, 7, 7);
    LayerTesting::SendMouseRelease(*canvas, 7, 7);
    // Declined, so the move and release at 7,7 are not delivered.
    EXPECT_EQ(window->log, std::vector<std::string>{"down 5,6"});

    window->log.clear();
    LayerTesting::SendMouseEnter(*canvas, 1, 1);
    LayerTesting::SendMouseLeave(*canvas);
    EXPECT_EQ(window->log, (std::vector<std::string>{"enter", "exit"}));
}

TEST_F(CanvasTest, ADisabledCanvasGetsNoPresses) {
    canvas->SetEnabled(false);
    LayerTesting::SendMousePress(*canvas, 5, 6);
    // Neither the real event nor the simulated one reaches MouseDown.
    canvas->SimulateMouseDown(5, 6);
    EXPECT_TRUE(window->log.empty());

    // Disabled while held: the press ends without its release.
    canvas->SetEnabled(true);
    canvas->SimulateMouseDown(5, 6);
    canvas->SetEnabled(false);
    canvas->SetEnabled(true);
    canvas->SimulateMouseUp(5, 6);
    // Disabling mid-press dropped the press, so the later release is not delivered.
    EXPECT_EQ(window->log, std::vector<std::string>{"down 5,6"});
}

TEST_F(CanvasTest, AFailingHandlerIsReportedAndTheProgramGoesOn) {
    Script().errorReportsExpected = true;
    canvas->MouseDown = [](int, int) -> bool { throw std::runtime_error("boom"); };
    LayerTesting::SendMousePress(*canvas, 5, 6);
    // The throw ends tracking, so no press stays held.
    EXPECT_FALSE(canvas->TrackingPress());
    ASSERT_EQ(Script().messages.size(), 1u);
    EXPECT_NE(Script().messages[0].message.find("boom"), std::string::npos);
}
