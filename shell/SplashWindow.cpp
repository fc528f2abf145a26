/*
 * Lays out the splash window and runs its one timed step. Opening starts the version check, and
 * the 3000 ms timer shows the main window and closes the splash. closingByTimer_ lets that one
 * close through, while Event_CancelClose refuses any other close unless the program is quitting.
 */
#include "shell/SplashWindow.h"

#include "shell/Pictures.h"
#include "shell/Settings.h"
#include "shell/VersionCheck.h"
#include "workspace/MainWindow.h"

Ref<class SplashWindow> SplashWindow() {
    return ImplicitInstance<class SplashWindow>();
}

void SplashWindow::Layout() {
    SetDesignSize(503, 201);
    Frame = MovableModal;
    // The design leaves the splash's place open; the middle of the screen is where a
    // starting program is looked for.
    Placement = PlaceMainScreen;
    CloseButton = false;
    MinimizeButton = false;
    MaximizeButton = false;
    Resizeable = false;
}

// The Action is wired after _CreateControls0 because Timer1 does not exist until that call makes
// it.
void SplashWindow::CreateControls() {
    _CreateControls0();
    Timer1->Action = [this] { Timer1_Action(); };
}

void SplashWindow::_CreateControls0() {
    Canvas1 = AddControl(New<Canvas>());
    Canvas1->Name = "Canvas1";
    Canvas1->SetBounds(34, 27, 134, 142);
    Canvas1->SetBackdrop(chartSheild128());

    StaticText1 = AddControl(New<StaticText>());
    StaticText1->Name = "StaticText1";
    StaticText1->SetBounds(171, 14, 301, 116);
    StaticText1->SetText("Pennyloft");
    StaticText1->SetTextFont("Lucida Grande");
    StaticText1->SetTextSize(54);
    StaticText1->SetTextAlign(StaticText::AlignLeft);

    StaticText2 = AddControl(New<StaticText>());
    StaticText2->Name = "StaticText2";
    StaticText2->SetBounds(146, 149, 220, 20);
    StaticText2->SetText(Settings::PublisherLine());
    StaticText2->SetTextSize(10);
    StaticText2->SetTextAlign(StaticText::AlignCenter);

    StaticText3 = AddControl(New<StaticText>());
    StaticText3->Name = "StaticText3";
    StaticText3->SetBounds(177, 110, 306, 27);
    StaticText3->SetText("Event and Project Budgeting");
    StaticText3->SetTextSize(18);
    StaticText3->SetTextAlign(StaticText::AlignLeft);

    Timer1 = AddControl(New<Timer>());
    Timer1->Name = "Timer1";
    Timer1->SetPeriod(3000);
    Timer1->SetMode(Timer::ModeSingle);

    // No address of its own: each request brings one.
    VersionCheckSocket1 = AddControl(New<VersionCheckSocket>());
    VersionCheckSocket1->Name = "VersionCheckSocket1";
}

void SplashWindow::Timer1_Action() {
    MainWindow()->Show();
    // The flag is set before Close so that Event_CancelClose, if asked during the close, lets it
    // go through.
    closingByTimer_ = true;
    Close();
}

void SplashWindow::Event_Open() {
    VersionCheck::doVersionCheck(Settings::VersionURL());
}

// Returns true, which cancels the close, unless the timer is closing the window or the program is
// quitting. For example, a system close before the timer fires gives !(false || false), which is
// true.
bool SplashWindow::Event_CancelClose(bool appQuitting) {
    return !(closingByTimer_ || appQuitting);
}
