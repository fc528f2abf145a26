// The category list: selecting a category shows its expense items, its colours, the
// reordering of categories below the Totals row, and the category dialog it opens.
//
// Row 0 is the Totals row: every sum, its green text and the first line of the category
// file rely on it staying there.

#include "workspace/MainWindow.h"

#include "dialogs/CategoryWindow.h"
#include "platform/Graphics.h"
#include "platform/Interaction.h"
#include "platform/Text.h"
#include "storage/ListboxManager.h"

void MainWindow::categoryBox_Open() {
    for (int column : {3, 4, 5, 0, 2})
        categoryBox->SetColumnAlignment(column, Listbox::AlignRight);
    categoryBox->SetColumnAlignmentOffset(5, -5);
}

// --- selecting a category -----------------------------------------------------------------

// The items on show go back to their own category's file before another category's
// items replace them. A budget being deleted writes nothing.
void MainWindow::categoryBox_Change() {
    shadowCan11->Refresh();
    shadowCan1->Refresh();
    const int row = categoryBox->ListIndex();
    const bool saving = !removingBudget && expenseBox->ListCount() > 0;
    if (row > 0) {
        if (saving && !theCategory.empty())
            ListboxManager::saveListBox(expenseBox, theBudget + theCategory + "ExpenseData");
        const std::string name = categoryBox->Cell(row, 1);
        StaticText1->SetText(name + " Expenses");
        ListboxManager::loadListBox(expenseBox, theBudget + name + "ExpenseData");
        theCategory = name;
    } else {
        if (saving) ListboxManager::saveListBox(expenseBox, theBudget + theCategory + "ExpenseData");
        expenseBox->DeleteAllRows();
        StaticText1->SetText("Category Expenses");
        theCategory.clear();
    }
    catRow = categoryBox->ListIndex();
}

// --- painting --------------------------------------------------------------------------------

// Every cell of a row takes the row's colour: overspent red, the Totals row green, the
// selected row white.
bool MainWindow::categoryBox_CellTextPaint(Graphics& g, int row, int, int, int) {
    if (row != 0 && categoryBox->Cell(row, 5).find('-') != std::string::npos &&
        !SameText(categoryBox->Cell(row, 2), "Credit"))
        g.ForeColor = RGB(255, 0, 0);
    if (row == 0) g.ForeColor = RGB(0, 128, 64);
    if (categoryBox->Selected(row)) g.ForeColor = RGB(255, 255, 255);
    return false;
}

bool MainWindow::categoryBox_CellBackgroundPaint(Graphics& g, int row, int) {
    if (!categoryBox->Selected(row)) return false;
    DrawSelectionBar(g, RGB(170, 180, 194), RGB(130, 143, 160), RGB(153, 163, 176));
    return true;
}

// --- reordering --------------------------------------------------------------------------------

// The Totals row never moves and nothing is dropped above it. The selection stays with
// the row that was selected, so the next recalculation writes into the right category.
bool MainWindow::categoryBox_DragReorderRows(int newPosition, int) {
    if (newPosition == 0 || categoryBox->DraggedRow() == 0) {
        Beep();
        return true;
    }
    // The list moves the row after this returns; the new order is saved then.
    Timer5->SetMode(Timer::ModeSingle);
    return false;
}

// --- mouse and the heading ---------------------------------------------------------------------

void MainWindow::categoryBox_DoubleClick() {
    editAccount();
}

bool MainWindow::categoryBox_MouseWheel(int, int, int, int) {
    RedrawShadows();
    return false;
}

bool MainWindow::categoryBox_MouseDown(int, int) {
    shadowCan11->Refresh();
    return false;
}

void MainWindow::categoryBox_MouseUp(int, int) {
    shadowCan11->Refresh();
}

// Takes every click on the heading row, so that a heading click neither sorts the list
// nor selects in it; a click at its lower edge selects the Totals row. It acts as it is
// released, as a button does: the edits of the window are settled first, so that an item
// being typed is taken or told, never dropped with the list it is in.
bool MainWindow::Canvas12_MouseDown(int, int) {
    return true;
}

void MainWindow::Canvas12_MouseUp(int, int y) {
    if (y <= 15) return;
    for (int row = 0; row < categoryBox->ListCount(); ++row)
        categoryBox->SetSelected(row, false);
    if (categoryBox->ListCount() > 0) categoryBox->SetSelected(0, true);
}

// No cell of the list is editable, so only code could raise this: it keeps the balance
// as the estimates less the balance, in whole numbers.
void MainWindow::categoryBox_CellTextChange(int row, int column) {
    if (column != 3 && column != 5) return;
    const int64_t estimates = ToInt64(Val(categoryBox->Cell(row, 3)));
    const int64_t balance = ToInt64(Val(categoryBox->Cell(row, 5)));
    categoryBox->SetCell(row, 5, Str(static_cast<long long>(estimates - balance)));
}

// --- the category dialog -----------------------------------------------------------------------

void MainWindow::editAccount() {
    const int row = categoryBox->ListIndex();
    if (row < 0) {
        MsgBox("No expense category selected.");
        return;
    }
    // A category whose items could not be read is not renamed: its items would stay behind.
    if (categoryOnShow() && RefusedUnread(expenseBox)) return;
    auto dialog = CategoryWindow();
    if (row == 0) {
        // The Totals row keeps its name, and its amount is a sum the program makes: only
        // its note is the user's.
        dialog->StaticText4->SetText("Amount:");
        dialog->EditField1->SetReadOnly(true);
        dialog->EditField3->SetReadOnly(true);
    }
    dialog->oldName = categoryBox->Cell(row, 1);
    dialog->oldID = categoryBox->Cell(row, 0);
    dialog->editingOn = true;
    dialog->windowOpening = true;
    dialog->EditField1->SetText(categoryBox->Cell(row, 1));
    dialog->EditField3->SetText(categoryBox->Cell(row, 2));
    dialog->currentStartBalance = ToInt32(Val(categoryBox->Cell(row, 3)));
    dialog->accountBalance = ToInt32(Val(categoryBox->Cell(row, 5)));
    dialog->EditField4->SetText(categoryBox->Cell(row, 6));
    dialog->PushButton1->SetEnabled(true);
    dialog->Show();
    // The Totals row's note is all the user may change there: the typing goes to it.
    if (row == 0) dialog->EditField4->SetFocus();
    dialog->windowOpening = false;
}

// Prepares the dialog for a budget's first row, its opening balance.
void MainWindow::makeNewAccount() {
    if (categoryBox->ListCount() > 0) {
        calcAll();
        return;
    }
    auto dialog = CategoryWindow();
    dialog->idChanged = true;
    dialog->nameChanged = true;
    dialog->EditField4->SetText(
        "Enter your total available cash amount in the 'Amount' field. (eg. bank balance, balance forward, "
        "annual operating budget, etc.) Enter '0' if an Initial Balance is not needed. ");
    dialog->EditField1->SetText("Current Balance");
    dialog->EditField1->SetVisible(false);
    dialog->StaticText1->SetVisible(false);
    dialog->StaticText4->SetText("Amount:");
    dialog->Show();
    dialog->EditField3->SetFocus();
}

std::string MainWindow::getCatType(const std::string& name) {
    for (int row = 0; row < categoryBox->ListCount(); ++row)
        if (SameText(categoryBox->Cell(row, 1), name)) return categoryBox->Cell(row, 2);
    return "";
}
