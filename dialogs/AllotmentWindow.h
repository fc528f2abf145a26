#pragma once
// The allotment dialog, "Budget Category Allotments": every category of the open budget
// in one list with its allotment and the total of them all; "Apply" writes the
// allotments back into the category list, recalculates, saves and redraws the chart.

#include "platform/Canvas.h"
#include "platform/Listbox.h"
#include "platform/PushButton.h"
#include "platform/StaticText.h"
#include "platform/Timer.h"
#include "platform/Window.h"

#include <string>

class Graphics;

class AllotmentWindow : public Window {
  public:
    // --- controls, in creation order --------------------------------------------------------
    Ref<Listbox> Listbox1;
    Ref<PushButton> PushButton1, PushButton2;
    // The open budget's key, written by the opener.
    Ref<StaticText> StaticText3;
    Ref<Canvas> Canvas1;
    Ref<StaticText> StaticText5, totaltext;
    Ref<Timer> Timer1;

    // --- handlers -----------------------------------------------------------------------
    void Listbox1_Open();
    void Listbox1_CellLostFocus(int row, int column);
    bool Listbox1_CellBackgroundPaint(Graphics& g, int row, int column);
    void PushButton1_Action();
    void PushButton2_Action();
    void Timer1_Action();
    // Writes the total of the allotments in the list into totaltext.
    void calcRemainder();

    double startAmount = 0;

  protected:
    void Layout() override;
    void CreateControls() override;
    void _CreateControls0();
};

// The one allotment dialog, made on first use.
Ref<class AllotmentWindow> AllotmentWindow();
