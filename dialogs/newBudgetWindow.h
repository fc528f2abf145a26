#pragma once
// The new-budget dialog: asks for a name, then adds the budget to the end of the budget
// list, opens it with its Totals row, and saves its category file and the budget list.

#include "platform/PushButton.h"
#include "platform/StaticText.h"
#include "platform/TextField.h"
#include "platform/Window.h"

#include <string>

class newBudgetWindow : public Window {
  public:
    // --- controls -----------------------------------------------------------------------
    Ref<StaticText> StaticText1;
    Ref<TextField> EditField1;
    Ref<PushButton> PushButton2, PushButton1;
    // These three lie above the content area, out of sight; nothing reads them.
    Ref<StaticText> StaticText3;
    Ref<TextField> EditField11;
    Ref<StaticText> StaticText2;

    // --- handlers -----------------------------------------------------------------------
    bool EditField1_KeyDown(const std::string& key);
    void EditField1_TextChange();
    void PushButton1_Action();
    void PushButton2_Action();
    bool EditField11_KeyDown(const std::string& key);

  protected:
    void Layout() override;
    void CreateControls() override;
    void _CreateControls0();
};

// The one new-budget dialog, made on first use.
Ref<class newBudgetWindow> newBudgetWindow();
