// The expense list: the items of the category on show, edited in place, added and
// deleted with the buttons below the list, and saved to the category's expense file.
//
// An expense row has five cells: description, estimate, amount spent, difference and a
// memo that the list never shows (its column has no width).

#include "workspace/MainWindow.h"

#include "dialogs/ExpensesWindow.h"
#include "platform/Graphics.h"
#include "platform/Interaction.h"
#include "platform/Text.h"
#include "storage/AmountEntry.h"
#include "storage/ListboxManager.h"
#include "storage/StoredText.h"

namespace {
constexpr int kSpentColumn = 2;

bool RowIsBlank(const Listbox& list, int row) {
    for (int column = 0; column < list.ColumnCount(); ++column)
        if (!Trim(list.Cell(row, column)).empty()) return false;
    return true;
}
} // namespace

void MainWindow::expenseBox_Open() {
    for (int column : {1, 2, 3})
        expenseBox->SetColumnAlignment(column, Listbox::AlignRight);
    for (int column : {0, 1, 2})
        expenseBox->SetColumnType(column, Listbox::TypeEditable);
}

bool MainWindow::categoryOnShow() const {
    return categoryBox->ListIndex() > 0 && !theCategory.empty();
}

// --- painting and the mouse -----------------------------------------------------------------

// Light blue and white bands; the list still draws its highlight over selected rows.
bool MainWindow::expenseBox_CellBackgroundPaint(Graphics& g, int row, int) {
    g.ForeColor = row % 2 == 0 ? RGB(217, 233, 255) : RGB(255, 255, 255);
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

// A contextual click selects nothing, except on the estimate column; no menu is shown.
bool MainWindow::expenseBox_CellClick(int, int column, int, int) {
    return IsContextualClick() && column != 1;
}

void MainWindow::expenseBox_Change() {
    shadowCan1->Refresh();
}

bool MainWindow::expenseBox_MouseWheel(int, int, int, int) {
    RedrawShadows();
    return false;
}

bool MainWindow::expenseBox_ConstructContextualMenu(const Ref<MenuItem>&, int, int) {
    return false;
}

bool MainWindow::expenseBox_ContextualMenuAction(const Ref<MenuItem>&) {
    return false;
}

// --- sorting --------------------------------------------------------------------------------

// "Spent" sorts by amount, not as text; each press turns the order round, and the first
// press sorts from the smallest amount.
bool MainWindow::expenseBox_HeaderPressed(int column) {
    if (column != kSpentColumn) return false;
    const bool ascendingNow = expenseBox->SortedColumn() == kSpentColumn &&
                              expenseBox->ColumnSortDirection(kSpentColumn) == Listbox::SortAscending;
    expenseBox->SetColumnSortDirection(kSpentColumn,
                                       ascendingNow ? Listbox::SortDescending : Listbox::SortAscending);
    expenseBox->SetSortedColumn(kSpentColumn);
    expenseBox->Sort();
    return true;
}

// The amounts spent compare as numbers; equal amounts keep their order, and texts that are
// no amount come after every amount. Every other column compares as text, by the list itself.
bool MainWindow::expenseBox_CompareRows(int row1, int row2, int column, int& result) {
    if (column != kSpentColumn) return false;
    const std::optional<int64_t> first = ReadAmount(expenseBox->Cell(row1, column));
    const std::optional<int64_t> second = ReadAmount(expenseBox->Cell(row2, column));
    if (first && second)
        result = *first > *second ? 1 : (*first < *second ? -1 : 0);
    else
        result = first ? -1 : (second ? 1 : 0);
    return true;
}

// --- editing in place ---------------------------------------------------------------------

// Tab goes on from the description to the estimate and from the estimate to the amount
// spent, in the row being edited; the key is left to the list.
bool MainWindow::expenseBox_CellKeyDown(int row, int column, const std::string& key) {
    if (key != Chr(9) || row < 0 || row >= expenseBox->ListCount()) return false;
    if (column == 0 || column == 1) expenseBox->EditCell(row, column + 1);
    return false;
}

// Every edit taken goes to the file as it ends, as the screen shows it: leaving an amount
// recomputes the row's difference and every total, and saves; a description is saved with
// the row's other cells as they stand. An amount is taken as typed only when it is one
// ("$1,500"); other text is refused and the cell keeps what it had, never having taken it. A
// description that cannot be stored is refused the same way (see TakeTypedCell); an item
// that holds no text yet is not saved until its description is taken.
void MainWindow::expenseBox_CellLostFocus(int row, int column) {
    // The row may be gone by the time its edit ends.
    if (row < 0 || row >= expenseBox->ListCount()) return;
    const bool amount = column == 1 || column == 2;
    const std::string refusal =
        amount ? TakeTypedAmountCell(*expenseBox, row, column)
               : TakeTypedCell(*expenseBox, row, column, FieldNamed(expenseBox->Heading(column)));
    // A row left without any text (one added with "+" and given none) goes again, unsaved,
    // unless its edit moves on within it or its refused text is open for correction; there
    // is nothing to recalculate in it. It goes before a refusal is told, so that a save
    // while the notice waits (a timer, the end of the session) finds no empty item.
    const bool blank = RowIsBlank(*expenseBox, row);
    if (blank && expenseBox->EditTargetRow() != row && expenseBox->HeldBackRow() != row)
        expenseBox->RemoveRow(row);
    if (!refusal.empty()) MsgBox(refusal);
    if (blank || !refusal.empty()) return;
    if (amount)
        getDiff(row);
    else
        saveBudgetLists();
}

// Whatever changed, the items on show go back to their category's file.
void MainWindow::expenseBox_LostFocus() {
    if (!categoryOnShow()) return;
    ListboxManager::saveListBox(expenseBox, theBudget + theCategory + "ExpenseData");
}

// --- adding and deleting ------------------------------------------------------------------------

bool MainWindow::RefusedWithoutCategory() {
    if (!categoryOnShow()) {
        MsgBox("No category selected.");
        return true;
    }
    return RefusedUnread(expenseBox);
}

bool MainWindow::RefusedUnread(const Ref<Listbox>& list) {
    const std::string why = ListboxManager::UnreadWhy(list);
    if (why.empty()) return false;
    MsgBox(ListboxManager::UnreadChangeRefusal(why));
    return true;
}

// An empty item at the end, with its description open for typing; it reaches the file
// once an edit of it ends with some text in it. An edit still open (the row added by the
// first press of a double click) was settled before: a row left blank has gone.
void MainWindow::addtransbtn_Action() {
    if (RefusedWithoutCategory()) return;
    expenseBox->AddRow("");
    expenseBox->EditCell(expenseBox->LastIndex(), 0);
}

void MainWindow::deltransbtn_Action() {
    if (expenseBox->ListIndex() < 0) {
        MsgBox("No expense item selected.");
        return;
    }
    if (!ConfirmDeletion("Are you sure you want to delete the selected expense(s)?")) return;
    // From the last row up, so the rows still to visit keep their places.
    for (int row = expenseBox->ListCount() - 1; row >= 0; --row)
        if (expenseBox->Selected(row)) expenseBox->RemoveRow(row);
    calcAll();
    saveBudgetLists();
}

// --- the expense dialog ---------------------------------------------------------------------------

// Opens the expense dialog on the selected item. Nothing of the program calls it: items
// are edited in place.
void MainWindow::editTransaction() {
    const int row = expenseBox->ListIndex();
    if (row < 0) {
        MsgBox("No expense item selected.");
        return;
    }
    auto dialog = ExpensesWindow();
    dialog->Show();
    dialog->editingOn = true;
    const int category = categoryBox->ListIndex();
    if (category >= 0) dialog->StaticText10->SetText(categoryBox->Cell(category, 1));
    dialog->EditField6->SetText(expenseBox->Cell(row, 4));
    dialog->estField->SetText(expenseBox->Cell(row, 1));
    dialog->actualField->SetText(expenseBox->Cell(row, 2));
    dialog->EditField3->SetText(expenseBox->Cell(row, 0));
    if (category >= 0 && !theBudget.empty())
        ListboxManager::saveListBox(expenseBox, theBudget + categoryBox->Cell(category, 1) + "ExpenseData");
}
