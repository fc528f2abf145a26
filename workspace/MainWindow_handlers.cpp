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

// The shadow under the expense list's frame; the list itself has a file of its own.
void MainWindow::shadowCan11_Paint(Graphics& g) {
    DrawShadow(g);
}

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
