#pragma once
// The offer of a newer version, shown modally by the version check. "Download Now"
// hands the download address to the browser; "Download Later" and the close box only
// close it.

#include "platform/Canvas.h"
#include "platform/PushButton.h"
#include "platform/StaticText.h"
#include "platform/Window.h"

class newVersionWindow : public Window {
  public:
    // --- controls -----------------------------------------------------------------------
    Ref<StaticText> StaticText1;
    Ref<PushButton> PushButton1, PushButton2;
    Ref<Canvas> Canvas1;

    // --- handlers -----------------------------------------------------------------------
    void PushButton1_Action();
    void PushButton2_Action();

  protected:
    void Layout() override;
    void CreateControls() override;
    void _CreateControls0();
};

// The one offer window, made on first use.
Ref<class newVersionWindow> newVersionWindow();
