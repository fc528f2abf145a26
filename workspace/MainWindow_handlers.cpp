// The handlers of the main window's controls, in the order they are bound. The empty ones
// belong to the panes and commands that are not built yet; they are bound already so
// that every control of the design raises its events to its window.

#include "workspace/MainWindow.h"

#include "platform/Graphics.h"
#include "shell/Pictures.h"

namespace {
// The shadow picture stretched over the whole canvas.
void DrawShadow(Graphics& g) {
    Ref<Picture> shadow = btnShad2();
    if (!shadow) return;
    g.DrawPicture(shadow, 0, 0, g.Width(), g.Height(), 0, 0, shadow->Width(), shadow->Height());
}
} // namespace

// --- links and notes pane -----------------------------------------------------------------

void MainWindow::notesFld_TextChange() {}
void MainWindow::notesFld_LostFocus() {}

void MainWindow::BevelButton2_Action() {
    PagePanel1->SetValue(0);
}

void MainWindow::deleteResbutton_Action() {}
void MainWindow::addResButton_Action() {}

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

void MainWindow::shadowCan11_Paint(Graphics& g) {
    DrawShadow(g);
}

void MainWindow::addtransbtn_Action() {}
void MainWindow::deltransbtn_Action() {}

void MainWindow::BevelButton1_Action() {
    PagePanel1->SetValue(1);
}

// --- links list -------------------------------------------------------------------------------

bool MainWindow::resourceList_CellBackgroundPaint(Graphics&, int, int) {
    return false;
}
bool MainWindow::resourceList_CellTextPaint(Graphics&, int, int, int, int) {
    return false;
}
void MainWindow::resourceList_Open() {}
void MainWindow::resourceList_DropObject(DragItem&, int) {}
void MainWindow::resourceList_DoubleClick() {}
void MainWindow::resourceList_Change() {}
void MainWindow::resourceList_LostFocus() {}

// --- toolbar ----------------------------------------------------------------------------------

// The toolbar needs nothing when it opens: Toolbar1 makes its own items.
void MainWindow::Toolbar11_Open() {}
void MainWindow::Toolbar11_DropDownMenuAction(Ref<ToolButton>, const Ref<MenuItem>&) {}
void MainWindow::Toolbar11_Action(Ref<ToolButton>) {}

// --- painting ----------------------------------------------------------------------------------

void MainWindow::Canvas1_Paint(Graphics& g) {
    if (barchart) g.DrawPicture(barchart, 0, 0);
}

void MainWindow::shadowCan1_Paint(Graphics& g) {
    DrawShadow(g);
}

// --- splitter ---------------------------------------------------------------------------------

void MainWindow::WindowSplitter1_Open() {
    WindowSplitter1->AddControl(Rectangle8, true);
    WindowSplitter1->AddControl(PagePanel1, false);
}
