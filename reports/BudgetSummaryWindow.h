#pragma once
// The budget summary: the open budget on one list, the Totals row, then each category
// with its allotment, its expense items with their amounts spent, and its balance. The
// rows are copied from the main window's lists when the window is made; to reach each
// category's items it selects every category of the main window in turn and then puts
// the selection back. It prints the list on landscape pages.

#include "platform/Listbox.h"
#include "platform/PushButton.h"
#include "platform/Window.h"
#include "shell/Toolbar2.h"

class Graphics;

class BudgetSummaryWindow : public Window {
  public:
    // --- controls -----------------------------------------------------------------------
    Ref<Listbox> Budgetbox;
    Ref<class Toolbar2> Toolbar22;
    Ref<PushButton> PushButton1;

    // --- handlers -----------------------------------------------------------------------
    void Budgetbox_Open();
    bool Budgetbox_CellTextPaint(Graphics& g, int row, int column, int x, int y);
    bool Budgetbox_CellBackgroundPaint(Graphics& g, int row, int column);
    void Toolbar22_Action(Ref<ToolButton> item);
    void PushButton1_Action();
    bool _FilePrint_Action();
    // Fills the list from the main window's category and expense lists.
    void loadBudget();

    void Event_EnableMenuItems() override;

  protected:
    void Layout() override;
    void CreateControls() override;
    void AddMenuHandlers() override;
    void _CreateControls0();

  private:
    void PrintSummary();
};

// The one summary window, made (and filled) on first use.
Ref<class BudgetSummaryWindow> BudgetSummaryWindow();
