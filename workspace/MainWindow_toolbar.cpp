// The main window's toolbar: the commands on the open budget's categories, its summary
// and its allotments. Items are told apart by name, without regard to case.

#include "workspace/MainWindow.h"

#include "dialogs/AllotmentWindow.h"
#include "platform/Interaction.h"
#include "platform/Text.h"
#include "storage/ListboxManager.h"

// The toolbar needs nothing when it opens: Toolbar1 makes its own items.
void MainWindow::Toolbar11_Open() {}

bool MainWindow::RefusedWithoutBudget(const std::string& notice) {
    if (budgetList->ListIndex() >= 0) return false;
    MsgBox(notice);
    return true;
}

void MainWindow::Toolbar11_Action(Ref<ToolButton> item) {
    const std::string name = item ? item->Name : std::string();
    if (SameText(name, "Add")) {
        if (!RefusedWithoutBudget("No Budget selected.")) _FileNewAccount_Action();
    } else if (SameText(name, "Delete")) {
        deleteCategory();
    } else if (SameText(name, "Edit")) {
        editAccount();
    } else if (SameText(name, "Budget")) {
        openBudgetSummary();
    } else if (SameText(name, "Print")) {
        RefusedWithoutBudget("No Budget selected.");
    } else if (SameText(name, "Allot")) {
        if (RefusedWithoutBudget("No Budget selected")) return;
        auto dialog = AllotmentWindow();
        dialog->StaticText3->SetText(theBudget);
        dialog->Show();
    } else if (SameText(name, "infobtn")) {
        PagePanel1->SetValue(1);
    } else if (SameText(name, "budgetBtn")) {
        PagePanel1->SetValue(0);
        Refresh();
    }
}

// No item of the toolbar has a drop-down menu; a printing menu would land here.
void MainWindow::Toolbar11_DropDownMenuAction(Ref<ToolButton>, const Ref<MenuItem>& hitItem) {
    if (RefusedWithoutBudget("No Budget selected.")) return;
    const std::string text = hitItem ? hitItem->Text : std::string();
    if (text == "Print/Save Accounts")
        printRequest = "accounts";
    else if (text == "Print/Save Expenses")
        printRequest = "transactions";
    else if (text == "Print/Save Both")
        printRequest = "all";
    printAll();
}

// Deletes the selected category with its expense items and their file, after asking.
void MainWindow::deleteCategory() {
    const int row = categoryBox->ListIndex();
    if (row < 0) {
        MsgBox("No expense category selected.");
        return;
    }
    if (row == 0) {
        MsgBox("The Balance cannot be deleted.");
        return;
    }
    if (!ConfirmDeletion("Are you sure you want to delete the category and all of its expenses?")) return;
    // While a category is selected the list holds its items and nothing else.
    expenseBox->DeleteAllRows();
    const std::string name = categoryBox->Cell(row, 1);
    // Clears the selection: the expense pane goes back to no category, writing nothing.
    categoryBox->RemoveRow(row);
    // Its items go under both names the reader knows, so a later category of this name
    // starts empty.
    removeCategoryFiles(name);
    if (budgetList->ListIndex() >= 0 && !theBudget.empty())
        ListboxManager::saveListBox(categoryBox, theBudget + "CategoryData");
    calcAll();
    redoRowColors();
    drawPieChart();
}
