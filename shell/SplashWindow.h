#pragma once
// The splash window: the logo and the product's name while the program starts. It starts
// the new-version check when it opens and, 3000 ms later, shows the main window and
// closes itself.

#include "platform/Canvas.h"
#include "platform/StaticText.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "shell/VersionCheckSocket.h"

class SplashWindow : public Window {
  public:
    // --- controls -----------------------------------------------------------------------
    Ref<Canvas> Canvas1;
    Ref<StaticText> StaticText1, StaticText2, StaticText3;
    Ref<Timer> Timer1;
    Ref<VersionCheckSocket> VersionCheckSocket1;

    // --- handlers -----------------------------------------------------------------------
    void Timer1_Action();
    void Event_Open() override;
    // Only the window's own timer closes it (and a quit of the whole program): a close
    // asked for by the window system would stop the timer and leave the program with no
    // window at all.
    bool Event_CancelClose(bool appQuitting) override;

  protected:
    void Layout() override;
    void CreateControls() override;
    void _CreateControls0();

  private:
    bool closingByTimer_ = false;
};

// The one splash window, made and opened on first use.
Ref<class SplashWindow> SplashWindow();
