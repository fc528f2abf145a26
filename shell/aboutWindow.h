#pragma once
// The about box: logo, product name, version and publisher line. It has no handlers of
// its own; the user closes it with its close box.

#include "platform/Canvas.h"
#include "platform/StaticText.h"
#include "platform/Window.h"

class aboutWindow : public Window {
  public:
    // --- controls -----------------------------------------------------------------------
    Ref<StaticText> StaticText1;
    Ref<Canvas> Canvas1;
    Ref<StaticText> StaticText2, StaticText3;

  protected:
    void Layout() override;
    void CreateControls() override;
    void _CreateControls0();
};

// The one about box, made and opened on first use.
Ref<class aboutWindow> aboutWindow();
