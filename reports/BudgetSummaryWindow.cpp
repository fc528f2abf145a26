/*
 * Implements the budget summary window. Layout makes it a hidden movable-modal window, and
 * CreateControls builds the list, the toolbar and the OK button. The list's Open handler fills it
 * through loadBudget while the window is being made. Painting colours the Totals row and negative
 * balances and stripes the rows. The toolbar's print button and the File menu's FilePrint item
 * both hand the list to ListboxPrinter, scaled to the page width.
 */
#include "reports/BudgetSummaryWindow.h"

#include "platform/Graphics.h"
#include "platform/Text.h"
#include "reports/ListboxPrinter.h"
#include "shell/MenuBar1.h"
#include "workspace/MainWindow.h"

namespace {
// The summary's columns: 5 and 6 have no width and stay empty.
enum { kCategory = 0, kAllotment = 1, kItem = 2, kAmount = 3, kBalance = 4 };
} // namespace

// The implicit instance is discarded when it closes, so each call after a close makes a new
// window, which copies the main window's lists afresh.
Ref<class BudgetSummaryWindow> BudgetSummaryWindow() {
    return ImplicitInstance<class BudgetSummaryWindow>();
}

void BudgetSummaryWindow::Layout() {
    // The opener always names the window after the budget before showing it.
    SetTitle("Budget Summary");
    SetDesignSize(913, 536);
    MinWidth = 400;
    MinHeight = 400;
    MaxWidth = 32000;
    MaxHeight = 32000;
    // Construct does not show the window because VisibleAtStart is false, so it appears only when
    // its caller shows it.
    Frame = MovableModal;
    Placement = PlaceMainScreen;
    Resizeable = true;
    CloseButton = true;
    MinimizeButton = true;
    MaximizeButton = false;
    HasBackColor = false;
    VisibleAtStart = false;
}

void BudgetSummaryWindow::CreateControls() {
    _CreateControls0();
}

void BudgetSummaryWindow::_CreateControls0() {
    Budgetbox = New<Listbox>();
    Budgetbox->Name = "Budgetbox";
    Budgetbox->SetBounds(20, 14, 873, 467);
    Budgetbox->SetLocks(true, true, true, true);
    // There are seven columns but only five widths, and SetInitialValue gives the five headings,
    // tab-separated, in that order.
    Budgetbox->SetColumnCount(7);
    Budgetbox->SetColumnWidths("25%,15%,30%,15%,15%");
    Budgetbox->SetHasHeading(true);
    Budgetbox->SetInitialValue("Category\tAllotment\tExpense Item\tAmount\tBalance");
    Budgetbox->SetTextFont("System");
    Budgetbox->SetTextSize(12);
    Budgetbox->SetSelectionType(Listbox::SelectionSingle);
    Budgetbox->SetEnableDragReorder(false);
    Budgetbox->SetColumnsResizable(false);
    Budgetbox->SetSortedColumn(-1);
    Budgetbox->SetScrollBarVertical(true);
    Budgetbox->SetScrollBarHorizontal(false);
    Budgetbox->SetBorder(true);
    Budgetbox->SetGridLinesVertical(Listbox::GridThinDotted);
    Budgetbox->SetGridLinesHorizontal(Listbox::GridNone);
    Budgetbox->SetUseFocusRing(false);
    // Open runs after CreateControls, in creation order, so the list is filled before the toolbar
    // and the OK button get their Open events.
    Budgetbox->Open = [this] { Budgetbox_Open(); };
    Budgetbox->CellTextPaint = [this](Graphics& g, int row, int column, int x, int y) {
        return Budgetbox_CellTextPaint(g, row, column, x, y);
    };
    Budgetbox->CellBackgroundPaint = [this](Graphics& g, int row, int column) {
        return Budgetbox_CellBackgroundPaint(g, row, column);
    };
    AddControl(Budgetbox);

    // The toolbar goes into the window's toolbar area.
    Toolbar22 = New<class Toolbar2>();
    Toolbar22->Name = "Toolbar22";
    Toolbar22->Action = [this](Ref<ToolButton> item) { Toolbar22_Action(item); };
    AddControl(Toolbar22);

    PushButton1 = New<PushButton>();
    PushButton1->Name = "PushButton1";
    PushButton1->SetBounds(803, 493, 80, 20);
    PushButton1->SetLocks(false, false, true, true);
    PushButton1->SetCaption("OK");
    // Return and Escape close the summary, as they close every dialog.
    PushButton1->SetDefault(true);
    PushButton1->SetCancel(true);
    PushButton1->Action = [this] { PushButton1_Action(); };
    AddControl(PushButton1);
}

void BudgetSummaryWindow::AddMenuHandlers() {
    AddMenuHandler("FilePrint", [this] { return _FilePrint_Action(); });
}

// "Print All..." prints the summary while it is in front.
void BudgetSummaryWindow::Event_EnableMenuItems() {
    if (Ref<MenuItem> print = MenuBar1()->FindItem("FilePrint")) print->Enabled = true;
}

void BudgetSummaryWindow::Budgetbox_Open() {
    // These alignments are set in the Open handler, and ListboxPrinter reads them back when it
    // prints.
    for (int column : {kAmount, kAllotment, kBalance})
        Budgetbox->SetColumnAlignment(column, Listbox::AlignRight);
    loadBudget();
}

// Selecting a category makes the main window load and show its expense items; the
// selection the user had is put back at the end, with the items that belong to it.
void BudgetSummaryWindow::loadBudget() {
    // MainWindow() is the main window's implicit instance, and this call makes it if it does not
    // exist yet.
    auto main = MainWindow();
    const Ref<Listbox>& categories = main->categoryBox;
    const Ref<Listbox>& items = main->expenseBox;
    const int selected = categories->ListIndex();
    Budgetbox->DeleteAllRows();
    for (int i = 0; i < categories->ListCount(); ++i) {
        Budgetbox->AddRow(categories->Cell(i, 1));
        Budgetbox->SetCell(Budgetbox->LastIndex(), kAllotment, categories->Cell(i, 2));
        // Category row 0, the Totals row, puts its name, allotment and balance on one row, with no
        // item rows, and it is never selected.
        if (i == 0) {
            Budgetbox->SetCell(Budgetbox->LastIndex(), kBalance, categories->Cell(0, 5));
            continue;
        }
        // Selecting the category in the main window fills expenseBox with its items, which are
        // read straight after. A category with 3 items adds 5 rows: its name and allotment, 3 item
        // rows with name and amount, and a balance row.
        categories->SetListIndex(i);
        for (int j = 0; j < items->ListCount(); ++j) {
            Budgetbox->AddRow("");
            Budgetbox->SetCell(Budgetbox->LastIndex(), kItem, items->Cell(j, 0));
            Budgetbox->SetCell(Budgetbox->LastIndex(), kAmount, items->Cell(j, 2));
        }
        Budgetbox->AddRow("");
        Budgetbox->SetCell(Budgetbox->LastIndex(), kBalance, categories->Cell(i, 5));
    }
    // The user's selection is restored last, which loads that category's items into the main
    // window again.
    categories->SetListIndex(selected);
}

bool BudgetSummaryWindow::Budgetbox_CellTextPaint(Graphics& g, int row, int, int, int) {
    // Row 0 draws green, and any other row with a minus sign in its balance cell draws red. Only
    // balance rows can turn red, since item rows and category rows leave that cell empty. All
    // other rows keep whatever colour g already has.
    if (row == 0)
        g.ForeColor = RGB(0, 128, 64);
    else if (InStr(Budgetbox->Cell(row, kBalance), "-") > 0)
        g.ForeColor = RGB(255, 0, 0);
    return false;
}

bool BudgetSummaryWindow::Budgetbox_CellBackgroundPaint(Graphics& g, int row, int) {
    // Even rows, the Totals row included, are filled light blue and odd rows white, across the
    // whole cell.
    g.ForeColor = row % 2 == 0 ? RGB(217, 233, 255) : RGB(255, 255, 255);
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

void BudgetSummaryWindow::Toolbar22_Action(Ref<ToolButton> item) {
    // Only the button named printsummary prints; a nil item or any other button does nothing.
    if (item && SameText(item->Name, "printsummary")) PrintSummary();
}

void BudgetSummaryWindow::PushButton1_Action() {
    Close();
}

bool BudgetSummaryWindow::_FilePrint_Action() {
    PrintSummary();
    // HandleMenu passes this false on as the result for FilePrint.
    return false;
}

void BudgetSummaryWindow::PrintSummary() {
    // Passing true for fitWidth scales the columns to the page width.
    ListboxPrinter printer;
    printer.print(Budgetbox, true);
}
