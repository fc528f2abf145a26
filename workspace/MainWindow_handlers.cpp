// The handlers of the main window's controls, in the order they are bound. The empty ones
// belong to the panes and commands that are not built yet; they are bound already so
// that every control of the design raises its events to its window.

#include "workspace/MainWindow.h"

// --- expense list ---------------------------------------------------------------------------

void MainWindow::expenseBox_Open() {}
bool MainWindow::expenseBox_CellBackgroundPaint(Graphics&, int, int) {
    return false;
}
bool MainWindow::expenseBox_HeaderPressed(int) {
    return false;
}
bool MainWindow::expenseBox_CellClick(int, int, int, int) {
    return false;
}
void MainWindow::expenseBox_Change() {}
bool MainWindow::expenseBox_MouseWheel(int, int, int, int) {
    return false;
}
bool MainWindow::expenseBox_CompareRows(int, int, int, int&) {
    return false;
}
bool MainWindow::expenseBox_ConstructContextualMenu(const Ref<MenuItem>&, int, int) {
    return false;
}
bool MainWindow::expenseBox_ContextualMenuAction(const Ref<MenuItem>&) {
    return false;
}
bool MainWindow::expenseBox_CellKeyDown(int, int, const std::string&) {
    return false;
}
void MainWindow::expenseBox_LostFocus() {}
void MainWindow::expenseBox_CellLostFocus(int, int) {}

void MainWindow::addtransbtn_Action() {}
void MainWindow::deltransbtn_Action() {}

// --- toolbar ----------------------------------------------------------------------------------

// The toolbar needs nothing when it opens: Toolbar1 makes its own items.
void MainWindow::Toolbar11_Open() {}
void MainWindow::Toolbar11_DropDownMenuAction(Ref<ToolButton>, const Ref<MenuItem>&) {}
void MainWindow::Toolbar11_Action(Ref<ToolButton>) {}
