#pragma once
// The legal disclaimer: "Agree" closes it, "Disagree" ends the program. Nothing is
// recorded either way.

#include "platform/PushButton.h"
#include "platform/TextArea.h"
#include "platform/Window.h"

class disclaimerWindow : public Window {
  public:
    // --- controls -----------------------------------------------------------------------
    Ref<TextArea> EditField1;
    Ref<PushButton> PushButton1, PushButton2;

    // --- handlers -----------------------------------------------------------------------
    void PushButton1_Action();
    void PushButton2_Action();

  protected:
    void Layout() override;
    void CreateControls() override;
    void _CreateControls0();
};

// The one disclaimer window, made and opened on first use.
Ref<class disclaimerWindow> disclaimerWindow();
