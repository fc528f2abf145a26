#pragma once
// The expense item dialog, "Transaction": adds an item to the end of the expense list on
// show, or rewrites the selected item (editingOn), then recalculates, which saves.

#include "platform/CalendarControl.h"
#include "platform/Canvas.h"
#include "platform/PushButton.h"
#include "platform/StaticText.h"
#include "platform/TextField.h"
#include "platform/Window.h"

#include <cstdint>
#include <memory>

class ExpensesWindow : public Window {
  public:
    // --- controls, in creation order --------------------------------------------------------
    Ref<StaticText> StaticText1, StaticText10;
    Ref<Canvas> Canvas1;
    Ref<StaticText> StaticText5;
    Ref<TextField> EditField3;
    Ref<StaticText> StaticText4, StaticText7;
    Ref<TextField> estField;
    Ref<StaticText> StaticText3, StaticText8;
    Ref<TextField> actualField;
    Ref<StaticText> StaticText9;
    Ref<TextField> EditField6;
    Ref<PushButton> PushButton2, PushButton1;
    // Lies to the right of the window's width, out of sight.
    Ref<CalendarControl> CalendarControl1;

    // --- properties -----------------------------------------------------------------------
    // "OK" rewrites the selected item when set, and adds an item otherwise.
    bool editingOn = false;
    bool amountChanged = false;
    int32_t currentAmount = 0;
    int32_t accountboxrow = 0;
    std::weak_ptr<Window> whichWindow;

    // --- handlers -----------------------------------------------------------------------
    void Event_Open() override;
    void actualField_TextChange();
    void PushButton1_Action();
    void PushButton2_Action();
    // Writes the item into the main window's expense list and recalculates; false when
    // it was refused and nothing was written.
    bool editAddTransaction();

  protected:
    void Layout() override;
    void CreateControls() override;
    void _CreateControls0();

  private:
    // Every field can be stored; otherwise the user is told and the focus goes to the
    // field to mend.
    bool AcceptFields();
};

// The one expense dialog, made on first use.
Ref<class ExpensesWindow> ExpensesWindow();
