// The main window's own events, its menu items and its File-menu commands.

#include "workspace/MainWindow.h"

#include "dialogs/CategoryWindow.h"
#include "dialogs/ExpensesWindow.h"
#include "platform/Application.h"
#include "platform/MenuBar.h"
#include "platform/MessageDialog.h"
#include "platform/PrinterSetup.h"
#include "shell/App.h"
#include "shell/Globals.h"

Ref<class MainWindow> MainWindow() {
    return ImplicitInstance<class MainWindow>();
}

// --- window events ---------------------------------------------------------------------

void MainWindow::Event_Open() {
    if (auto* app = App()) app->appOpening = false;
    RedrawShadows();
}

// The notes and then the lists and links of the open budget, the last edit included (see
// Event_CancelClose).
void MainWindow::Event_Close() {
    saveNotes(theBudget);
    saveBudgetLists();
    SaveReorderedLinks();
    saveWindowData();
    Quit();
}

// The six commands on budgets are enabled here alone (their items do not enable
// themselves), and only while a budget is selected.
void MainWindow::Event_EnableMenuItems() {
    if (budgetList->ListIndex() < 0) return;
    FileNewAccount()->Enabled = true;
    FileNewTransaction()->Enabled = true;
    if (expenseBox->ListCount() > 0) {
        FilePrintTransactions()->Enabled = true;
        FilePrint()->Enabled = true;
    }
    FilePirntCategories()->Enabled = true;
    FilePageSetup()->Enabled = true;
}

// Closing and quitting keep the user's last edit: the window settled its edits before it
// was asked (Window::SettleEdits), so that each handler stored its cell (a budget renamed in
// place takes its new name) while the window is whole. The window stays while its notes
// cannot be stored (the user is told), so that they are not lost; only the end of a session
// closes it all the same, the notes given up unwritten.
bool MainWindow::Event_CancelClose(bool) {
    return !OpenBudgetNotesCanBeStored();
}

void MainWindow::Event_Activate() {
    RedrawShadows();
}

void MainWindow::Event_Deactivate() {
    RedrawShadows();
}

bool MainWindow::Event_MouseDown(int, int) {
    shadowCan11->Refresh();
    return false;
}

bool MainWindow::ConfirmDeletion(const std::string& question) {
    MessageDialog dialog;
    dialog.Message = question;
    dialog.Explanation = "This action cannot be undone.";
    dialog.ActionButton->Caption = "Delete";
    dialog.CancelButton->Caption = "Cancel";
    dialog.CancelButton->Visible = true;
    dialog.AlternateActionButton->Visible = false;
    return dialog.ShowModal()->Caption == "Delete";
}

void MainWindow::RedrawShadows() {
    shadowCan1->Refresh();
    shadowCan11->Refresh();
}

// --- File menu ----------------------------------------------------------------------------

void MainWindow::AddMenuHandlers() {
    AddMenuHandler("FilePrint", [this] { return _FilePrint_Action(); });
    AddMenuHandler("FileNewAccount", [this] { return _FileNewAccount_Action(); });
    AddMenuHandler("FileNewTransaction", [this] { return _FileNewTransaction_Action(); });
    AddMenuHandler("FilePageSetup", [this] { return _FilePageSetup_Action(); });
    AddMenuHandler("FilePirntCategories", [this] { return _FilePirntCategories_Action(); });
    AddMenuHandler("FilePrintTransactions", [this] { return _FilePrintTransactions_Action(); });
}

bool MainWindow::_FilePrint_Action() {
    printRequest = "all";
    printAll();
    return false;
}

// The category dialog, empty, for a new category whose name must not be in use.
bool MainWindow::_FileNewAccount_Action() {
    if (RefusedUnread(categoryBox)) return false;
    auto dialog = CategoryWindow();
    dialog->idChanged = true;
    dialog->nameChanged = true;
    dialog->Show();
    return false;
}

// The expense dialog, empty, for a new item of the category on show.
bool MainWindow::_FileNewTransaction_Action() {
    if (!RefusedWithoutCategory()) ExpensesWindow()->Show();
    return false;
}

// The page setup chosen here applies to every later print of categories and expenses in
// this run; a cancelled dialog keeps the one chosen before.
bool MainWindow::_FilePageSetup_Action() {
    PrinterSetup setup;
    setup.SetSetupString(Globals::ps);
    if (setup.PageSetupDialog()) Globals::ps = setup.SetupString();
    return false;
}

bool MainWindow::_FilePirntCategories_Action() {
    printRequest = "accounts";
    printAll();
    return true;
}

bool MainWindow::_FilePrintTransactions_Action() {
    printRequest = "transactions";
    printAll();
    return true;
}

// --- menu items ---------------------------------------------------------------------------

Ref<MenuItem> MainWindow::MenuBarItem(const std::string& name) const {
    return MenuBar ? MenuBar->FindItem(name) : nullptr;
}

Ref<MenuItem> MainWindow::HelpMenu() const {
    return MenuBarItem("HelpMenu");
}
Ref<MenuItem> MainWindow::HelpSupport() const {
    return MenuBarItem("HelpSupport");
}
Ref<MenuItem> MainWindow::HelpUsersGuide() const {
    return MenuBarItem("HelpUsersGuide");
}
Ref<MenuItem> MainWindow::EditMenu() const {
    return MenuBarItem("EditMenu");
}
Ref<MenuItem> MainWindow::EditSelectAll() const {
    return MenuBarItem("EditSelectAll");
}
Ref<MenuItem> MainWindow::UntitledMenu0() const {
    return MenuBarItem("UntitledMenu0");
}
Ref<MenuItem> MainWindow::EditPaste() const {
    return MenuBarItem("EditPaste");
}
Ref<MenuItem> MainWindow::EditCopy() const {
    return MenuBarItem("EditCopy");
}
Ref<MenuItem> MainWindow::EditCut() const {
    return MenuBarItem("EditCut");
}
Ref<MenuItem> MainWindow::FileMenu() const {
    return MenuBarItem("FileMenu");
}
Ref<AppleMenuItem> MainWindow::FileAboutPennyloft() const {
    return MenuBarItem("FileAboutPennyloft").As<AppleMenuItem>();
}
Ref<MenuItem> MainWindow::FilePrint() const {
    return MenuBarItem("FilePrint");
}
Ref<MenuItem> MainWindow::FilePrintTransactions() const {
    return MenuBarItem("FilePrintTransactions");
}
Ref<MenuItem> MainWindow::FilePirntCategories() const {
    return MenuBarItem("FilePirntCategories");
}
Ref<MenuItem> MainWindow::FilePageSetup() const {
    return MenuBarItem("FilePageSetup");
}
Ref<MenuItem> MainWindow::UntitledSeparator1() const {
    return MenuBarItem("UntitledSeparator1");
}
Ref<MenuItem> MainWindow::FileNewTransaction() const {
    return MenuBarItem("FileNewTransaction");
}
Ref<MenuItem> MainWindow::FileNewAccount() const {
    return MenuBarItem("FileNewAccount");
}
Ref<QuitMenuItem> MainWindow::FileQuit() const {
    return MenuBarItem("FileQuit").As<QuitMenuItem>();
}
