// The handlers of the main window's controls, in the order they are bound. The empty ones
// belong to the panes and commands that are not built yet; they are bound already so
// that every control of the design raises its events to its window.

#include "workspace/MainWindow.h"

#include "platform/Graphics.h"
#include "platform/TextStream.h"
#include "shell/Pictures.h"
#include "storage/ListboxManager.h"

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

// --- spare controls and budget buttons ----------------------------------------------------

void MainWindow::Timer2_Action() {}
void MainWindow::ContextualMenu1_Open() {}
void MainWindow::ContextualMenu1_Action(const std::string&) {}
void MainWindow::Timer5_Action() {}
void MainWindow::addgroupbutton_Action() {}
void MainWindow::deletegroupbutton_Action() {}
void MainWindow::deletegroupbutton_open() {}

// --- toolbar ----------------------------------------------------------------------------------

// The toolbar needs nothing when it opens: Toolbar1 makes its own items.
void MainWindow::Toolbar11_Open() {}
void MainWindow::Toolbar11_DropDownMenuAction(Ref<ToolButton>, const Ref<MenuItem>&) {}
void MainWindow::Toolbar11_Action(Ref<ToolButton>) {}

// --- budget list ------------------------------------------------------------------------------

// Row 0 is the list's header: it reads "BUDGETS" once the window has settled, whatever
// happened to it while the window opened.
void MainWindow::Timer1_Action() {
    budgetList->SetCell(0, 0, "BUDGETS");
}

bool MainWindow::budgetList_CellBackgroundPaint(Graphics&, int, int) {
    return false;
}
// Before another budget's notes replace the field, the open budget's notes go to their
// file: saveNotes(theBudget) comes first (it writes under notesKey).
void MainWindow::budgetList_Change() {}
void MainWindow::budgetList_CellGotFocus(int, int) {}
void MainWindow::budgetList_CellLostFocus(int, int) {}
void MainWindow::budgetList_CellTextChange(int, int) {}
void MainWindow::budgetList_DoubleClick() {}

// Fills the list below its "BUDGETS" row from the budget-list file of the support
// folder, one budget key a line; a missing file leaves the list as it is.
void MainWindow::budgetList_Open() {
    Ref<FolderItem> support = ListboxManager::SupportFolder();
    Ref<FolderItem> file = support ? support->Child("BookList") : nullptr;
    if (!file || !file->Exists()) return;
    Ref<TextInputStream> stream = file->OpenAsTextFile();
    if (!stream) return;
    while (!stream->EndOfFile()) {
        std::string key = stream->ReadLine();
        if (key.empty()) continue;
        // Keys start with two blanks; a hand-edited line may have lost them.
        if (key.compare(0, 2, "  ") != 0) key = "  " + key;
        budgetList->InsertRow(budgetList->ListCount(), key, 1);
        budgetList->SetRowPicture(budgetList->LastIndex(), chart20());
    }
    stream->Close();
}

bool MainWindow::budgetList_CellTextPaint(Graphics&, int, int, int, int) {
    return false;
}
bool MainWindow::budgetList_DragReorderRows(int, int) {
    return false;
}

// Links without a locator are left over from a deleted budget's placeholder; they go once
// the links have been read.
void MainWindow::Timer6_Action() {
    for (int row = resourceList->ListCount() - 1; row >= 0; --row)
        if (resourceList->Cell(row, 1).empty()) resourceList->RemoveRow(row);
}

// A budget dragged to a new place is saved in its new order after the move.
void MainWindow::Timer7_Action() {
    saveBooks();
}

void MainWindow::Canvas1_Paint(Graphics& g) {
    if (barchart) g.DrawPicture(barchart, 0, 0);
}

// --- category list ----------------------------------------------------------------------------

void MainWindow::categoryBox_CellTextChange(int, int) {}

void MainWindow::categoryBox_Open() {
    for (int column : {3, 4, 5, 0, 2})
        categoryBox->SetColumnAlignment(column, Listbox::AlignRight);
    categoryBox->SetColumnAlignmentOffset(5, -5);
}

bool MainWindow::categoryBox_CellTextPaint(Graphics&, int, int, int, int) {
    return false;
}
bool MainWindow::categoryBox_DragReorderRows(int, int) {
    return false;
}
void MainWindow::categoryBox_DoubleClick() {}
bool MainWindow::categoryBox_CellBackgroundPaint(Graphics&, int, int) {
    return false;
}
void MainWindow::categoryBox_Change() {}
bool MainWindow::categoryBox_MouseWheel(int, int, int, int) {
    return false;
}
bool MainWindow::categoryBox_MouseDown(int, int) {
    return false;
}
void MainWindow::categoryBox_MouseUp(int, int) {}

// Takes every click on the heading row, so that a heading click neither sorts the list
// nor selects in it; a click at its lower edge selects the Totals row.
bool MainWindow::Canvas12_MouseDown(int, int y) {
    if (y > 15) {
        for (int row = 0; row < categoryBox->ListCount(); ++row)
            categoryBox->SetSelected(row, false);
        if (categoryBox->ListCount() > 0) categoryBox->SetSelected(0, true);
    }
    return true;
}

void MainWindow::shadowCan1_Paint(Graphics& g) {
    DrawShadow(g);
}

// --- splitter ---------------------------------------------------------------------------------

void MainWindow::WindowSplitter1_Open() {
    WindowSplitter1->AddControl(Rectangle8, true);
    WindowSplitter1->AddControl(PagePanel1, false);
}
