// How the main window paints: the rows of the budget list and of the links list, the
// chart canvas, the shadow strips under the two lists, the splitter between the category
// pane and the pages below it, and the icons of file and folder links.

#include "workspace/MainWindow.h"

#include "platform/Graphics.h"
#include "platform/Icon.h"
#include "platform/Text.h"
#include "shell/Pictures.h"

#include <functional>

namespace {
const Color kPlainRow = RGB(214, 221, 232);
const Color kBarTop = RGB(158, 174, 205);
const Color kBarBottom = RGB(111, 130, 170);
const Color kBarEdge = RGB(145, 160, 192);

// The shadow picture stretched over the whole canvas, whatever its width; nothing while
// the picture is missing.
void DrawShadow(Graphics& g) {
    Ref<Picture> shadow = btnShad2();
    if (!shadow) return;
    g.DrawPicture(shadow, 0, 0, g.Width(), g.Height(), 0, 0, shadow->Width(), shadow->Height());
}

// A picture of that size whose mask hides all but what `draw` puts into it; nil when
// nothing could be drawn.
Ref<Picture> IconPicture(int size, const std::function<bool(Graphics&, Graphics&)>& draw) {
    auto picture = NewPicture(size, size, 32);
    auto mask = picture->Mask()->Graphics();
    mask->ForeColor = RGB(255, 255, 255);
    mask->FillRect(0, 0, size, size);
    if (!draw(*picture->Graphics(), *mask)) return nullptr;
    return picture;
}
} // namespace

// --- list rows ---------------------------------------------------------------------------------

// Each line's colour is the top and bottom colours mixed by its height in the row.
void MainWindow::DrawSelectionBar(Graphics& g, Color top, Color bottom, Color edge) {
    const int width = g.Width(), height = g.Height();
    for (int y = 0; y <= height; ++y) {
        auto blend = [&](int from, int to) {
            return height > 0 ? (from * (height - y) + to * y) / height : from;
        };
        g.ForeColor =
            RGB(blend(top.red, bottom.red), blend(top.green, bottom.green), blend(top.blue, bottom.blue));
        g.DrawLine(0, y, width, y);
    }
    g.ForeColor = edge;
    g.DrawLine(0, 0, width, 0);
}

void MainWindow::ChooseRowTextColor(Graphics& g, const Listbox& list, int row) {
    g.ForeColor = row != 0 && list.Selected(row) ? RGB(255, 255, 255) : RGB(46, 53, 62);
}

bool MainWindow::budgetList_CellBackgroundPaint(Graphics& g, int row, int) {
    if (!budgetList->Selected(row)) {
        g.ForeColor = kPlainRow;
        g.FillRect(0, 0, g.Width(), g.Height());
        return false;
    }
    // The header in the instant before its selection is cleared looks unselected.
    if (SameText(budgetList->Cell(row, 0), "BUDGETS"))
        DrawSelectionBar(g, kPlainRow, kPlainRow, kPlainRow);
    else
        DrawSelectionBar(g, kBarTop, kBarBottom, kBarEdge);
    return true;
}

bool MainWindow::budgetList_CellTextPaint(Graphics& g, int row, int, int, int) {
    ChooseRowTextColor(g, *budgetList, row);
    return false;
}

// An unselected link keeps the list's own background.
bool MainWindow::resourceList_CellBackgroundPaint(Graphics& g, int row, int) {
    if (!resourceList->Selected(row)) return false;
    DrawSelectionBar(g, kBarTop, kBarBottom, kBarEdge);
    return true;
}

bool MainWindow::resourceList_CellTextPaint(Graphics& g, int row, int, int, int) {
    ChooseRowTextColor(g, *resourceList, row);
    return false;
}

// --- canvases ----------------------------------------------------------------------------------

// Without a chart the canvas's backdrop shows alone.
void MainWindow::Canvas1_Paint(Graphics& g) {
    if (barchart) g.DrawPicture(barchart, 0, 0);
}

void MainWindow::shadowCan1_Paint(Graphics& g) {
    DrawShadow(g);
}

void MainWindow::shadowCan11_Paint(Graphics& g) {
    DrawShadow(g);
}

// --- splitter ----------------------------------------------------------------------------------

void MainWindow::WindowSplitter1_Open() {
    WindowSplitter1->AddControl(Rectangle8, true);
    WindowSplitter1->AddControl(PagePanel1, false);
}

// --- file and folder icons ---------------------------------------------------------------------

Ref<Picture> MainWindow::getIconSm(const Ref<FolderItem>& item) {
    if (!item) return nullptr;
    return IconPicture(32, [&](Graphics& g, Graphics& mask) {
        return Icon::DrawSmallMask(mask, *item, 10, 7) && Icon::DrawSmall(g, *item, 10, 7);
    });
}

Ref<Picture> MainWindow::getIconLrg(const Ref<FolderItem>& item) {
    if (!item) return nullptr;
    return IconPicture(42, [&](Graphics& g, Graphics& mask) {
        return Icon::DrawLargeMask(mask, *item, 10, 4) && Icon::DrawLarge(g, *item, 10, 4);
    });
}
