/*
 * Checks the start-up windows with a test clock in place of real time. The splash shown by the
 * open event gives way to the main window at exactly 3000 ms, stays up when the window system asks
 * it to close, and lets a quit through, after which the timer makes no main window. The about box
 * is one modeless window at a time and is rebuilt from its design once closed. Of the disclaimer's
 * buttons, only the second quits.
 */
#include "ScriptedResponder.h"

#include "platform/Application.h"
#include "platform/Timer.h"
#include "platform/WidgetTesting.h"
#include "platform/Window.h"
#include "shell/Settings.h"
#include "shell/SplashWindow.h"
#include "shell/Startup.h"
#include "shell/aboutWindow.h"
#include "shell/disclaimerWindow.h"
#include "workspace/MainWindow.h"

#include <gtest/gtest.h>

namespace {
// An empty Ref when no window of `type` is open, which the tests read as false.
Ref<Window> Existing(std::type_index type) {
    return ExistingImplicitInstance(type);
}
} // namespace

TEST(Splash, StartUpShowsTheSplashThenTheMainWindowAfter3000ms) {
    _Startup();
    RaiseApplicationOpen();
    auto splash = Existing(typeid(class SplashWindow));
    ASSERT_TRUE(splash);
    EXPECT_TRUE(splash->Visible());
    EXPECT_EQ(FrontWindow().get(), splash.get());

    // One millisecond short of the 3000 ms delay, so there is no main window yet; the next
    // millisecond reaches 3000 and swaps the windows.
    LayerClock::AdvanceTime(2999);
    EXPECT_FALSE(Existing(typeid(class MainWindow)));
    EXPECT_TRUE(splash->Visible());

    LayerClock::AdvanceTime(1);
    auto main = Existing(typeid(class MainWindow));
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->Visible());
    EXPECT_TRUE(splash->IsClosed());
    EXPECT_FALSE(Existing(typeid(class SplashWindow)));
}

TEST(Splash, WindowSystemCannotCloseItSoTheTimerStillShowsTheMainWindow) {
    auto splash = SplashWindow();
    // False: the close box is refused, so only the timer ends the splash.
    EXPECT_FALSE(splash->SystemCloseRequested());
    EXPECT_TRUE(splash->Visible());

    LayerClock::AdvanceTime(3000);
    EXPECT_TRUE(splash->IsClosed());
    auto main = Existing(typeid(class MainWindow));
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->Visible());
}

TEST(Splash, QuittingWhileItIsUpIsNotRefused) {
    auto splash = SplashWindow();
    Quit();
    EXPECT_TRUE(QuitRequested());
    EXPECT_TRUE(splash->IsClosed());
}

TEST(Splash, ControlQWhileItIsUpEndsTheProgram) {
    _Startup();
    RaiseApplicationOpen();
    auto splash = Existing(typeid(class SplashWindow));
    ASSERT_TRUE(splash);
    LayerTesting::SendKeyPress(*splash, "Ctrl+Q");
    EXPECT_TRUE(QuitRequested());
    EXPECT_TRUE(splash->IsClosed());
    // A full delay after the quit still makes no main window.
    LayerClock::AdvanceTime(3000);
    EXPECT_FALSE(Existing(typeid(class MainWindow)));
}

TEST(About, ChosenTwiceShowsOneBoxWithoutWaitingAndReopensFromItsDesign) {
    Settings::Version() = "2.5";
    Settings::PublisherLine() = "2031 Example Publishing";
    _Startup();
    bool waited = false;
    // Runs only if a window is shown modally; closing the window lets such a run return, and
    // `waited` left false shows the box is not modal.
    Script().modal = [&](Window& w) {
        waited = true;
        w.Close();
    };

    DispatchMenuCommand("FileAboutPennyloft");
    auto about = Existing(typeid(class aboutWindow)).As<class aboutWindow>();
    ASSERT_TRUE(about);
    DispatchMenuCommand("FileAboutPennyloft");
    EXPECT_EQ(Existing(typeid(class aboutWindow)).get(), about.get());
    EXPECT_TRUE(about->Visible());
    EXPECT_FALSE(waited);
    EXPECT_EQ(about->StaticText1->Text(), "\u00a9 2031 Example Publishing");
    EXPECT_EQ(about->StaticText3->Text(), "v2.5");

    // Closed and chosen again: a new box with the designed texts.
    about->StaticText3->SetText("changed");
    about->Close();
    DispatchMenuCommand("FileAboutPennyloft");
    auto again = Existing(typeid(class aboutWindow)).As<class aboutWindow>();
    ASSERT_TRUE(again);
    EXPECT_NE(again.get(), about.get());
    EXPECT_EQ(again->StaticText3->Text(), "v2.5");
}

TEST(Disclaimer, AgreeAndTheCloseBoxOnlyCloseItDisagreeQuits) {
    auto agreed = disclaimerWindow();
    agreed->PushButton1->Push();
    EXPECT_TRUE(agreed->IsClosed());

    auto closed = disclaimerWindow();
    EXPECT_NE(closed.get(), agreed.get());
    // True: the close box is accepted and only closes the window.
    EXPECT_TRUE(closed->SystemCloseRequested());
    EXPECT_FALSE(QuitRequested());

    auto declined = disclaimerWindow();
    declined->PushButton2->Push();
    EXPECT_TRUE(QuitRequested());
    EXPECT_TRUE(declined->IsClosed());
}
