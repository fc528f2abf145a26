#pragma once
// The Qt view of a Listbox, for the layer only. A table view over a model that mirrors
// the list's rows and columns, and a delegate that paints each cell through the list's
// paint events. It keeps no state of its own beyond what drawing needs: clicks, keys,
// drags, drops and edits go to the list as calls, and the list's changes come back as
// notices, gathered and applied once the program's loop runs again (a list filled with
// a hundred thousand rows is laid out once, not once per row).

#include "platform/Ref.h"

#include <QPoint>
#include <QTableView>

class Listbox;
class ListboxModel;
class MenuItem;
class QLineEdit;
class QStyleOptionViewItem;

class ListboxView : public QTableView {
  public:
    ListboxView(Listbox* list, QWidget* parent);
    ~ListboxView() override;

    Listbox* list() const { return list_; }
    // The list is going away: the view shows nothing more and calls nothing.
    void Detach();

    // --- notices from the list ---------------------------------------------------------------
    void SyncAll();
    void RowsChanged();
    void SettingsChanged();
    void RepaintSoon();
    void SyncEditor();
    void SyncDrops();
    // Applies gathered notices now (before the view's geometry is read).
    void FlushNow();

    // --- geometry for the list (list coordinates) ---------------------------------------------
    int AvailableWidth() const;
    int ScrollPosition() const;
    // Whole rows on show at once; 0 before the view has a size.
    int RowsPerPage();
    void SetScrollPosition(int row);
    void ShowRow(int row);
    bool CellRect(int row, int column, int& left, int& top, int& width, int& height);
    int RowAt(int x, int y);
    int ColumnAt(int x, int y);
    void PopUpContextualMenu(const Ref<MenuItem>& base, int x, int y);

    // Paints one cell for the delegate.
    void PaintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index);

  protected:
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

  private:
    void Schedule();
    void Flush();
    void ApplySettings();
    void ApplyColumnWidths();
    void PlaceEditor();
    // Mouse handling in viewport coordinates, whichever widget got the event.
    void Press(QMouseEvent* e, QPoint at);
    void Move(QMouseEvent* e, QPoint at);
    void Release(QMouseEvent* e, QPoint at);
    void DoubleClickAt(QMouseEvent* e, QPoint at);
    int GapAt(int y) const;
    bool FocusStaysInside() const;
    bool AcceptsDrag(const QMimeData* data) const;

    Listbox* list_;
    ListboxModel* model_;
    QLineEdit* editor_ = nullptr;
    int editorRow_ = -1, editorColumn_ = -1;
    bool posted_ = false, resetPending_ = true, settingsPending_ = true, repaintPending_ = false;
    bool applyingWidths_ = false;
    // A press that may become a drag of its row.
    int pressRow_ = -1;
    QPoint pressAt_;
    bool dragging_ = false;
    int dropGap_ = -1;
};
