#pragma once
// The about box: logo, product name, version and publisher line. The user closes it with
// its close box or Escape.

#include "platform/Canvas.h"
#include "platform/StaticText.h"
#include "platform/Window.h"

class aboutWindow : public Window {
  public:
    // --- controls -----------------------------------------------------------------------
    Ref<StaticText> StaticText1;
    Ref<Canvas> Canvas1;
    Ref<StaticText> StaticText2, StaticText3;

    bool Event_KeyDown(const std::string& key) override;

  protected:
    void Layout() override;
    void CreateControls() override;
    void _CreateControls0();
};

// The one about box, made and opened on first use.
Ref<class aboutWindow> aboutWindow();
