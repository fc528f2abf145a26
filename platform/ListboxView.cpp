/*
 * Shows a Listbox as a Qt table view. A table model reports only the row and column counts it last
 * copied from the list, and a delegate sends the painting of every cell back to the view, which
 * asks the list for text, styles and handler paints. Notices from the list set pending flags that
 * one queued Flush handles together; methods that need current geometry call FlushNow first.
 * Mouse, key, focus, wheel, drop and menu events become the list's User calls, with positions in
 * the control's coordinates (viewport offset added). The list owns the selection and the edit; the
 * view only floats a QLineEdit over the edited cell and draws the gap line of a drag reorder.
 */
#include "platform/ListboxView.h"

#include "platform/ControlHelpers.h"
#include "platform/Dispatch.h"
#include "platform/DragItem.h"
#include "platform/FolderItem.h"
#include "platform/Graphics.h"
#include "platform/Listbox.h"
#include "platform/MenuItem.h"
#include "platform/Picture.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>

// The rows and columns the view was last told about. Qt's views want every change of
// the count announced; the list announces them in one reset when the loop runs again.
class ListboxModel : public QAbstractTableModel {
  public:
    // Parented to the view, so Qt deletes the model with it.
    explicit ListboxModel(ListboxView* view) : QAbstractTableModel(view), view_(view) {}

    // The table is flat: a valid parent has no children. rows_ is the count from the last Reset,
    // not the live one, so Qt sees a steady count between a change and its flush.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : rows_;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : columns_;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        Listbox* list = view_->list();
        // The row is checked against the live count because the list may shrink before the reset
        // runs: with rows_ 10 and a list of 8, row 9 gets an empty value.
        if (!list || role != Qt::DisplayRole || index.row() >= list->ListCount()) return {};
        return ToQString(list->Cell(index.row(), index.column()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        Listbox* list = view_->list();
        if (!list || orientation != Qt::Horizontal || section >= list->ColumnCount()) return {};
        if (role == Qt::DisplayRole) return ToQString(list->Heading(section));
        if (role == Qt::TextAlignmentRole) {
            int a = list->ColumnAlignment(section);
            // Decimal columns head right-aligned like right ones; anything not center or right
            // falls back to left.
            Qt::Alignment h = a == Listbox::AlignCenter                                  ? Qt::AlignHCenter
                              : (a == Listbox::AlignRight || a == Listbox::AlignDecimal) ? Qt::AlignRight
                                                                                         : Qt::AlignLeft;
            return static_cast<int>(h | Qt::AlignVCenter);
        }
        return {};
    }
    // Enabled only, neither selectable nor editable, so Qt's selection and editors stay out of the
    // list's way.
    Qt::ItemFlags flags(const QModelIndex&) const override { return Qt::ItemIsEnabled; }

    // The begin/end pair makes attached views drop their cached indexes; with no list, as after
    // Detach, both counts become 0.
    void Reset() {
        beginResetModel();
        Listbox* list = view_->list();
        rows_ = list ? list->ListCount() : 0;
        columns_ = list ? list->ColumnCount() : 0;
        endResetModel();
    }
    void HeadingsChanged() {
        // With no columns there is no valid section range to announce.
        if (columns_ > 0) emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
    }

  private:
    ListboxView* view_;
    int rows_ = 0, columns_ = 0;
};

namespace {
class ListboxDelegate : public QStyledItemDelegate {
  public:
    explicit ListboxDelegate(ListboxView* view) : QStyledItemDelegate(view), view_(view) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Every cell is drawn by the view, which asks the list for content.
        view_->PaintCell(painter, option, index);
    }

  private:
    ListboxView* view_;
};

int ModifiersOf(Qt::KeyboardModifiers m) {
    // Control becomes CommandKey; any other modifier, such as Alt, is dropped.
    int result = Listbox::NoModifier;
    if (m & Qt::ShiftModifier) result |= Listbox::ShiftKey;
    if (m & Qt::ControlModifier) result |= Listbox::CommandKey;
    return result;
}

// Backtab is Shift+Tab, whether or not the window system reports the Shift key with it.
int KeyModifiers(const QKeyEvent& e) {
    return ModifiersOf(e.modifiers()) | (e.key() == Qt::Key_Backtab ? Listbox::ShiftKey : 0);
}

bool MovedBetweenControls(const QFocusEvent& e) {
    // Activating a window or closing a popup is not a move between controls, so those focus
    // changes are not reported to the list.
    return e.reason() != Qt::ActiveWindowFocusReason && e.reason() != Qt::PopupFocusReason;
}

// Pixels per indent level in column 0, and the padding kept on each side of a cell's text.
constexpr int kIndentWidth = 16;
constexpr int kTextInset = 4;
} // namespace

// SyncAll runs last, so counts, settings and drop acceptance hold before the view is first shown;
// header clicks go straight to the list.
ListboxView::ListboxView(Listbox* list, QWidget* parent) : QTableView(parent), list_(list) {
    model_ = new ListboxModel(this);
    setModel(model_);
    setItemDelegate(new ListboxDelegate(this));
    // The list keeps the selection and runs the edits; Qt's own would only compete.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    verticalHeader()->hide();
    // A minimum of 1 keeps Qt's default minimum from raising a small RowHeight; fixed sections
    // give every row the default section size.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Lets computed widths apply as they are, even narrow ones.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setStretchLastSection(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (list_) list_->UserHeaderPress(column);
    });
    SyncAll();
}

ListboxView::~ListboxView() {
    // Tells the list that this view is going away.
    if (list_) list_->DetachView();
}

void ListboxView::Detach() {
    // With list_ null, every handler returns early; the reset leaves an empty model.
    list_ = nullptr;
    if (editor_) editor_->hide();
    model_->Reset();
}

// --- notices ---------------------------------------------------------------------------------------

void ListboxView::Schedule() {
    // posted_ allows one queued call at a time, so all notices of one loop pass share a Flush. It
    // is cleared before Flush, so a notice raised during Flush queues another.
    if (posted_) return;
    posted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            posted_ = false;
            Flush();
        },
        Qt::QueuedConnection);
}

void ListboxView::SyncAll() {
    // Applies counts and settings at once instead of waiting for the loop, and also refreshes drop
    // acceptance, which Flush leaves alone.
    resetPending_ = settingsPending_ = true;
    FlushNow();
    SyncDrops();
}

void ListboxView::RowsChanged() {
    resetPending_ = true;
    Schedule();
}

void ListboxView::SettingsChanged() {
    settingsPending_ = true;
    Schedule();
}

void ListboxView::RepaintSoon() {
    repaintPending_ = true;
    Schedule();
}

void ListboxView::FlushNow() {
    Flush();
}

// Steps run in order: reset, settings, repaint, then editor placement, since each later step
// depends on the geometry the earlier ones set.
void ListboxView::Flush() {
    if (!list_) return;
    if (resetPending_) {
        resetPending_ = false;
        // The top row is read before the reset and restored after it.
        int top = verticalScrollBar()->value();
        model_->Reset();
        // A new column count needs headings and widths applied again.
        settingsPending_ = true;
        verticalScrollBar()->setValue(top);
    }
    if (settingsPending_) {
        settingsPending_ = false;
        ApplySettings();
        // Scrolling and hit tests right after a change need the new extent.
        executeDelayedItemsLayout();
        updateGeometries();
    }
    if (repaintPending_) {
        repaintPending_ = false;
        viewport()->update();
    }
    // Runs on every flush because row positions may have moved even when nothing was pending.
    PlaceEditor();
}

void ListboxView::ApplySettings() {
    // Needs list_ set; Flush checks it before calling here.
    ApplyTextFont(this, *list_);
    verticalHeader()->setDefaultSectionSize(list_->RowHeight());
    horizontalHeader()->setVisible(list_->HasHeading());
    horizontalHeader()->setSectionResizeMode(list_->ColumnsResizable() ? QHeaderView::Interactive
                                                                       : QHeaderView::Fixed);
    setVerticalScrollBarPolicy(list_->ScrollBarVertical() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(list_->ScrollBarHorizontal() ? Qt::ScrollBarAsNeeded
                                                              : Qt::ScrollBarAlwaysOff);
    setFrameShape(list_->Border() ? QFrame::StyledPanel : QFrame::NoFrame);
    // A negative sorted column hides the indicator.
    int sorted = list_->SortedColumn();
    horizontalHeader()->setSortIndicatorShown(sorted >= 0);
    if (sorted >= 0)
        horizontalHeader()->setSortIndicator(
            sorted, list_->ColumnSortDirection(sorted) == Listbox::SortDescending ? Qt::DescendingOrder
                                                                                  : Qt::AscendingOrder);
    model_->HeadingsChanged();
    ApplyColumnWidths();
    viewport()->update();
}

void ListboxView::ApplyColumnWidths() {
    // applyingWidths_ stops re-entry: resizing sections can resize the viewport, whose Resize
    // handler calls back here.
    if (!list_ || applyingWidths_) return;
    applyingWidths_ = true;
    auto widths = Listbox::ComputeColumnWidths(list_->ColumnWidths(), list_->ColumnCount(), AvailableWidth());
    // Stops at the shorter of the model's columns and the computed widths; a width of 0 hides its
    // column instead of sizing it.
    for (int c = 0; c < model_->columnCount() && c < static_cast<int>(widths.size()); ++c) {
        int w = widths[static_cast<size_t>(c)];
        setColumnHidden(c, w == 0);
        if (w > 0) horizontalHeader()->resizeSection(c, w);
    }
    applyingWidths_ = false;
}

void ListboxView::SyncDrops() {
    bool accepts = list_ && (list_->AcceptsFiles() || list_->AcceptsText());
    // Drag events arrive at the viewport, so both it and the view must accept drops.
    setAcceptDrops(accepts);
    viewport()->setAcceptDrops(accepts);
}

// --- the editor ---------------------------------------------------------------------------------------

void ListboxView::SyncEditor() {
    if (!list_ || !list_->Editing()) {
        // Clearing the cell makes the next edit count as fresh.
        editorRow_ = editorColumn_ = -1;
        if (editor_ && editor_->isVisible()) {
            // The focus stays with the list when its edit ends, not with the next control.
            if (editor_->hasFocus()) setFocus(Qt::OtherFocusReason);
            editor_->hide();
        }
        return;
    }
    if (!editor_) {
        // Created once, on the first edit, as a child of the viewport, so visualRect places it
        // directly.
        editor_ = new QLineEdit(viewport());
        editor_->setFrame(false);
        // Qt's own limit would cut a pasted text without a word; the list's handlers judge
        // the length of what is typed.
        editor_->setMaxLength(std::numeric_limits<int>::max());
        // Lets the list see the editor's keys and focus loss first, through eventFilter.
        editor_->installEventFilter(this);
        // textEdited fires for user edits only, not for setText, so the list's own text is not
        // echoed back to it.
        connect(editor_, &QLineEdit::textEdited, this, [this](const QString& text) {
            if (list_) list_->UserEditText(text.toStdString());
        });
    }
    QString text = ToQString(list_->EditText());
    // A new edited cell is fresh: moving the edit from (2,0) to (2,1) selects all of its text and
    // scrolls it into view.
    bool fresh = editorRow_ != list_->EditRow() || editorColumn_ != list_->EditColumn();
    editorRow_ = list_->EditRow();
    editorColumn_ = list_->EditColumn();
    // Setting only a different text keeps the cursor and selection while the user types.
    if (editor_->text() != text) {
        QSignalBlocker block(editor_);
        editor_->setText(text);
    }
    if (fresh) {
        editor_->selectAll();
        FlushNow();
        scrollTo(model_->index(editorRow_, editorColumn_));
    }
    PlaceEditor();
    editor_->show();
    if (!editor_->hasFocus()) editor_->setFocus(Qt::OtherFocusReason);
}

void ListboxView::PlaceEditor() {
    // Does nothing while the edit row lies beyond the model's count, until a flush catches up.
    if (!editor_ || !list_ || !list_->Editing() || list_->EditRow() >= model_->rowCount()) return;
    QRect r = visualRect(model_->index(list_->EditRow(), list_->EditColumn()));
    editor_->setGeometry(r);
    int a = list_->ColumnAlignment(list_->EditColumn());
    editor_->setAlignment((a == Listbox::AlignRight || a == Listbox::AlignDecimal) ? Qt::AlignRight
                          : a == Listbox::AlignCenter                              ? Qt::AlignHCenter
                                                                                   : Qt::AlignLeft);
}

bool ListboxView::eventFilter(QObject* watched, QEvent* e) {
    // A key the list handles is consumed; the rest reach the line edit. A focus loss ends the edit
    // only when focus leaves the view and its children, so moving from the editor to the view does
    // not.
    if (watched == editor_ && list_) {
        if (e->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(e);
            std::string text = KeyDownText(*key);
            if (!text.empty() && list_->UserKey(text, KeyModifiers(*key))) return true;
        } else if (e->type() == QEvent::FocusOut) {
            auto* focus = static_cast<QFocusEvent*>(e);
            if (MovedBetweenControls(*focus) && !FocusStaysInside()) list_->UserFocusOut();
        }
    }
    return QTableView::eventFilter(watched, e);
}

// --- geometry -------------------------------------------------------------------------------------------

int ListboxView::AvailableWidth() const {
    // A hidden view may not be laid out, so the list's width less the frame on both sides is used:
    // width 200 with a 1-pixel frame gives 198.
    if (isVisible()) return viewport()->width();
    int width = list_ ? list_->Width() : this->width();
    return std::max(0, width - 2 * frameWidth());
}

int ListboxView::ScrollPosition() const {
    // With per-item vertical scrolling, the value is the index of the top row.
    return verticalScrollBar()->value();
}

// Whole rows only: a 100-pixel viewport with 22-pixel rows gives 4; a hidden view gives 0.
int ListboxView::RowsPerPage() {
    FlushNow();
    const int rowHeight = verticalHeader()->defaultSectionSize();
    if (!isVisible() || rowHeight <= 0) return 0;
    return viewport()->height() / rowHeight;
}

void ListboxView::SetScrollPosition(int row) {
    FlushNow();
    verticalScrollBar()->setValue(row);
}

void ListboxView::ShowRow(int row) {
    FlushNow();
    if (row >= 0 && row < model_->rowCount()) scrollTo(model_->index(row, 0));
}

// Coordinates are in the view's frame. Rows past the end are extrapolated down at the row height:
// with 5 rows, row 7 lies 3 row heights below row 4. The column is clamped to the existing ones.
bool ListboxView::CellRect(int row, int column, int& left, int& top, int& width, int& height) {
    FlushNow();
    int rows = model_->rowCount();
    int rowHeight = verticalHeader()->defaultSectionSize();
    int y = rows > 0 ? rowViewportPosition(std::min(row, rows - 1)) : 0;
    if (row >= rows) y += (row - std::max(0, rows - 1)) * rowHeight - (rows > 0 ? 0 : rowHeight * 0);
    int c = std::clamp(column, 0, std::max(0, model_->columnCount() - 1));
    QPoint origin = viewport()->pos();
    left = origin.x() + columnViewportPosition(c);
    top = origin.y() + y;
    width = columnWidth(c);
    height = rowHeight;
    return true;
}

int ListboxView::RowAt(int x, int y) {
    FlushNow();
    QPoint at = QPoint(x, y) - viewport()->pos();
    // Points outside the viewport, over the header or frame, give -1; rowAt also gives -1 below
    // the last row.
    if (!viewport()->rect().contains(at)) return -1;
    return rowAt(at.y());
}

int ListboxView::ColumnAt(int x, int y) {
    FlushNow();
    QPoint at = QPoint(x, y) - viewport()->pos();
    if (!viewport()->rect().contains(at)) return -1;
    return columnAt(at.x());
}

// Gaps run from 0, above the first row, to rows, below the last. The upper half of a row gives its
// own gap: with 20-pixel rows and row 3 at y 60, y 65 gives 3 and y 75 gives 4. Above the rows,
// the first visible row's gap is used; below them, rows.
int ListboxView::GapAt(int y) const {
    int rows = model_->rowCount();
    if (rows == 0) return 0;
    int row = rowAt(y);
    if (row < 0) return y < 0 ? rowAt(0) : rows;
    return y < rowViewportPosition(row) + rowHeight(row) / 2 ? row : row + 1;
}

bool ListboxView::FocusStaysInside() const {
    QWidget* focused = QApplication::focusWidget();
    // Covers the editor too, since it is a child of the viewport.
    return focused && (focused == this || isAncestorOf(focused));
}

// --- mouse
// ---------------------------------------------------------------------------------------------------

bool ListboxView::event(QEvent* e) {
    // Mouse events that reach the frame instead of the rows (and those that tests send to
    // the control's widget) are handled as the rows' own.
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto* m = static_cast<QMouseEvent*>(e);
        // Moves the frame's position into viewport coordinates, the ones Press and the rest
        // expect.
        QPoint at = m->position().toPoint() - viewport()->pos();
        if (e->type() == QEvent::MouseButtonPress)
            Press(m, at);
        else if (e->type() == QEvent::MouseMove)
            Move(m, at);
        else if (e->type() == QEvent::MouseButtonRelease)
            Release(m, at);
        else
            DoubleClickAt(m, at);
        // Consumed here, so QTableView's own mouse handling never runs for these.
        return true;
    }
    default:
        return QTableView::event(e);
    }
}

bool ListboxView::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::Resize) {
        // The base handles the resize first, so the viewport width is new when columns are sized.
        bool handled = QTableView::viewportEvent(e);
        ApplyColumnWidths();
        PlaceEditor();
        return handled;
    }
    return QTableView::viewportEvent(e);
}

void ListboxView::mousePressEvent(QMouseEvent* e) {
    // Qt routes viewport mouse events here with positions already in viewport coordinates.
    Press(e, e->position().toPoint());
}
void ListboxView::mouseMoveEvent(QMouseEvent* e) {
    Move(e, e->position().toPoint());
}
void ListboxView::mouseReleaseEvent(QMouseEvent* e) {
    Release(e, e->position().toPoint());
}
void ListboxView::mouseDoubleClickEvent(QMouseEvent* e) {
    DoubleClickAt(e, e->position().toPoint());
}

void ListboxView::Press(QMouseEvent* e, QPoint at) {
    // Accepted even without a list, so the press never reaches the parent.
    e->accept();
    if (!list_) return;
    FlushNow();
    QModelIndex index = indexAt(at);
    int row = index.isValid() ? index.row() : -1;
    // A point below the last row still yields a column, with row -1.
    int column = index.isValid() ? index.column() : columnAt(at.x());
    int modifiers = ModifiersOf(e->modifiers());
    if (e->button() == Qt::RightButton) modifiers |= Listbox::ContextualButton;
    // Only a left press on a row arms a drag reorder.
    pressRow_ = e->button() == Qt::LeftButton ? row : -1;
    pressAt_ = at;
    dragging_ = false;
    QPoint p = at + viewport()->pos();
    // The list gets the point in the view's coordinates.
    list_->UserPress(row, column, p.x(), p.y(), modifiers);
}

void ListboxView::Move(QMouseEvent* e, QPoint at) {
    e->accept();
    // A move counts only with the left button held, a row pressed and reordering enabled; the list
    // is not told of other moves.
    if (!list_ || pressRow_ < 0 || !(e->buttons() & Qt::LeftButton) || !list_->EnableDragReorder()) return;
    // The drag starts once the pointer travels the platform's drag distance.
    if (!dragging_ && (at - pressAt_).manhattanLength() < QApplication::startDragDistance()) return;
    dragging_ = true;
    dropGap_ = GapAt(at.y());
    viewport()->update();
}

void ListboxView::Release(QMouseEvent* e, QPoint at) {
    e->accept();
    if (!list_) return;
    if (dragging_) {
        int gap = GapAt(at.y());
        // A gap below the pressed row counts one less, since the row leaves its place: pressing
        // row 2, gap 5 gives 4, gap 1 gives 1, and gaps 2 and 3 both keep row 2.
        int newPosition = gap > pressRow_ ? gap - 1 : gap;
        dragging_ = false;
        dropGap_ = -1;
        viewport()->update();
        list_->UserDragReorder(pressRow_, std::clamp(newPosition, 0, std::max(0, model_->rowCount() - 1)));
        // The list's handler may detach this view.
        if (!list_) return;
    }
    pressRow_ = -1;
    QPoint p = at + viewport()->pos();
    list_->UserRelease(p.x(), p.y());
}

void ListboxView::DoubleClickAt(QMouseEvent* e, QPoint at) {
    e->accept();
    // Double clicks with other buttons, or without a list, are handled as presses.
    if (!list_ || e->button() != Qt::LeftButton) return Press(e, at);
    FlushNow();
    QModelIndex index = indexAt(at);
    int row = index.isValid() ? index.row() : -1;
    int column = index.isValid() ? index.column() : columnAt(at.x());
    // A double click never starts a drag reorder.
    pressRow_ = -1;
    QPoint p = at + viewport()->pos();
    list_->UserDoubleClick(row, column, p.x(), p.y());
}

void ListboxView::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    PlaceEditor(); // the editor rides with its cell
}

void ListboxView::wheelEvent(QWheelEvent* e) {
    if (!list_) return;
    auto lines = [](int delta) {
        // One notch is 120 units; a smaller nonzero delta counts as one line in its direction: 240
        // gives 2, 60 gives 1, -30 gives -1.
        return delta == 0 ? 0 : (delta / 120 != 0 ? delta / 120 : (delta > 0 ? 1 : -1));
    };
    QPoint p = e->position().toPoint() + viewport()->pos();
    // Positive deltas scroll down and to the right, as the program's handlers expect.
    if (list_->UserWheel(p.x(), p.y(), -lines(e->angleDelta().x()), -lines(e->angleDelta().y())))
        return e->accept();
    QTableView::wheelEvent(e);
}

// --- keys and focus
// ------------------------------------------------------------------------------------------

void ListboxView::keyPressEvent(QKeyEvent* e) {
    std::string key = KeyDownText(*e);
    // QTableView's key navigation is never used; keys the list leaves go on to the parent.
    if (list_ && !key.empty() && list_->UserKey(key, KeyModifiers(*e))) return e->accept();
    e->ignore();
}

void ListboxView::focusInEvent(QFocusEvent* e) {
    QTableView::focusInEvent(e);
    if (list_ && MovedBetweenControls(*e)) list_->UserFocusIn();
}

void ListboxView::focusOutEvent(QFocusEvent* e) {
    QTableView::focusOutEvent(e);
    if (list_ && MovedBetweenControls(*e) && !FocusStaysInside()) list_->UserFocusOut();
}

// --- drops
// -----------------------------------------------------------------------------------------------------

bool ListboxView::AcceptsDrag(const QMimeData* data) const {
    if (!list_ || !data) return false;
    // Any text, or any one local file the list accepts, makes the drag acceptable.
    if (list_->AcceptsText() && data->hasText()) return true;
    if (list_->AcceptsFiles() && data->hasUrls()) {
        for (const QUrl& url : data->urls())
            if (url.isLocalFile() && list_->AcceptsFile(url.toLocalFile().toStdString())) return true;
    }
    return false;
}

namespace {
// A list keeps references to what is dropped on it: a drop is taken as a link or a copy,
// never as a move, which would let the source delete its own file once the drop is done.
// A source that proposes a move gets a link where it allows one, else a copy.
Qt::DropAction LinkOrCopy(const QDropEvent& e) {
    const Qt::DropAction proposed = e.proposedAction();
    // A proposed link or copy is kept; otherwise link is preferred over copy.
    if (proposed == Qt::LinkAction || proposed == Qt::CopyAction) return proposed;
    if (e.possibleActions() & Qt::LinkAction) return Qt::LinkAction;
    if (e.possibleActions() & Qt::CopyAction) return Qt::CopyAction;
    return Qt::IgnoreAction;
}

// Accepts the drag with a link or a copy; false when it is refused.
bool AcceptAsLinkOrCopy(QDropEvent& e) {
    const Qt::DropAction action = LinkOrCopy(e);
    if (action == Qt::IgnoreAction) {
        e.ignore();
        return false;
    }
    e.setDropAction(action);
    e.accept();
    return true;
}
} // namespace

void ListboxView::dragEnterEvent(QDragEnterEvent* e) {
    // Each move is checked again, since the checks depend on the list's current settings.
    if (AcceptsDrag(e->mimeData()))
        AcceptAsLinkOrCopy(*e);
    else
        e->ignore();
}

void ListboxView::dragMoveEvent(QDragMoveEvent* e) {
    if (AcceptsDrag(e->mimeData()))
        AcceptAsLinkOrCopy(*e);
    else
        e->ignore();
}

void ListboxView::dropEvent(QDropEvent* e) {
    // AcceptAsLinkOrCopy sets the drop action that is read when the drop is handed to the list.
    if (!AcceptsDrag(e->mimeData()) || !AcceptAsLinkOrCopy(*e)) return e->ignore();
    const QMimeData* data = e->mimeData();
    DragItem item;
    if (list_->AcceptsFiles() && data->hasUrls()) {
        for (const QUrl& url : data->urls()) {
            std::string path = url.isLocalFile() ? url.toLocalFile().toStdString() : std::string();
            // URLs that are not local files, or whose files the list rejects, are skipped.
            if (!path.empty() && list_->AcceptsFile(path)) item.AddFolderItem(New<FolderItem>(path));
        }
    }
    // A file drop carries its paths as text too; the text counts only on its own.
    if (list_->AcceptsText() && data->hasText() && item.ItemCount() == 0)
        item.AddText(data->text().toStdString());
    QPoint p = e->position().toPoint() + viewport()->pos();
    // The drop point is passed in the view's coordinates.
    item.DropLeft = p.x();
    item.DropTop = p.y();
    list_->UserDrop(item, e->dropAction() == Qt::LinkAction ? DragItem::ActionLink : DragItem::ActionCopy);
}

// --- the contextual menu
// -------------------------------------------------------------------------------------

void ListboxView::PopUpContextualMenu(const Ref<MenuItem>& base, int x, int y) {
    // The menu deletes itself on close; popup returns at once, without waiting for a choice.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A std::function lets the lambda recurse into submenus; the by-reference capture is used only
    // during this synchronous fill.
    std::function<void(QMenu*, const Ref<MenuItem>&)> fill = [&](QMenu* into, const Ref<MenuItem>& parent) {
        for (int i = 0; i < parent->Count(); ++i) {
            Ref<MenuItem> item = parent->Item(i);
            if (item->IsSeparator()) {
                into->addSeparator();
            } else if (item->Count() > 0) {
                fill(into->addMenu(CaptionText(item->Text)), item);
            } else {
                QAction* action = into->addAction(CaptionText(item->Text));
                action->setEnabled(item->Enabled);
                // The captured Ref keeps the item for the action's lifetime; a choice made after
                // Detach is dropped.
                connect(action, &QAction::triggered, this, [this, item] {
                    if (list_) list_->UserContextualChoice(item);
                });
            }
        }
    };
    fill(menu, base);
    menu->popup(mapToGlobal(QPoint(x, y)));
}

// --- painting
// ----------------------------------------------------------------------------------------------------

void ListboxView::paintEvent(QPaintEvent* e) {
    QTableView::paintEvent(e);
    // Draws the gap line over the rows only during a drag reorder.
    if (!dragging_ || dropGap_ < 0) return;
    int rows = model_->rowCount();
    // A gap past the last row sits at the bottom of that row.
    int y = dropGap_ < rows ? rowViewportPosition(dropGap_)
                            : (rows > 0 ? rowViewportPosition(rows - 1) + rowHeight(rows - 1) : 0);
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawLine(0, y, viewport()->width(), y);
}

void ListboxView::PaintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (!list_) return;
    DispatchPaint(*list_, [&] {
        Listbox* list = list_;
        int row = index.row(), column = index.column();
        // Checked against the live counts, since the list may shrink before the model resets.
        if (!list || row >= list->ListCount() || column >= list->ColumnCount()) return;
        const QRect r = option.rect;
        const bool selected = list->Selected(row);

        // The handler paints over the list's background; unless it says it drew the whole
        // background, the list's highlight still goes over a selected row.
        painter->fillRect(r, palette().color(QPalette::Base));
        bool ownBackground = false;
        {
            // Scoped so the handler's Graphics ends before the view paints on the painter again.
            Graphics g(painter, r.width(), r.height(), r.x(), r.y());
            ownBackground = list->CellBackgroundPaint(g, row, column);
        }
        // The handler may detach the view or remove rows.
        if (!list_ || row >= list->ListCount()) return;
        if (!ownBackground && selected) {
            // The active highlight shows while the view or its editor holds focus.
            bool focused = hasFocus() || (editor_ && editor_->hasFocus());
            painter->fillRect(
                r, palette().color(focused ? QPalette::Active : QPalette::Inactive, QPalette::Highlight));
        }
        auto gridPen = [](int style) {
            QPen pen(QColor(200, 200, 200));
            pen.setStyle(style == Listbox::GridThinDotted ? Qt::DotLine : Qt::SolidLine);
            pen.setWidth(style == Listbox::GridThickSolid ? 2 : 1);
            return pen;
        };
        int vertical = list->GridLinesVertical(), horizontal = list->GridLinesHorizontal();
        // Any style above GridNone draws on the cell's right or bottom edge; thick solid lines are
        // 2 pixels, thin dotted ones use a dotted pen.
        if (vertical > Listbox::GridNone) {
            painter->setPen(gridPen(vertical));
            painter->drawLine(r.right(), r.top(), r.right(), r.bottom());
        }
        if (horizontal > Listbox::GridNone) {
            painter->setPen(gridPen(horizontal));
            painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        }

        Graphics g(painter, r.width(), r.height(), r.x(), r.y());
        int textLeft = kTextInset;
        if (column == 0) {
            // Indent level 2 puts text at 4 + 32 = 36, a picture at 34, vertically centered, and
            // the text after the picture's width plus 2.
            textLeft += list->RowIndent(row) * kIndentWidth;
            if (Ref<Picture> picture = list->RowPicture(row)) {
                g.DrawPicture(picture, textLeft - 2, (r.height() - picture->Height()) / 2);
                textLeft += picture->Width() + 2;
            }
        }
        g.TextFont = list->TextFont();
        g.TextSize = list->TextSize();
        g.Bold = list->Bold() || list->CellBold(row, column);
        g.Italic = list->Italic() || list->CellItalic(row, column);
        g.Underline = list->Underline() || list->CellUnderline(row, column);
        // White text goes on the list's highlight; black text otherwise, including over a
        // handler's own background.
        g.ForeColor = selected && !ownBackground ? Color{255, 255, 255} : Color{0, 0, 0};
        int alignment = list->ColumnAlignment(column), offset = list->ColumnAlignmentOffset(column);
        const bool alignedRight = alignment == Listbox::AlignRight || alignment == Listbox::AlignDecimal;
        // A text wider than its cell shows that it is cut: "…" stands where it was cut, before
        // the last digits of a figure aligned right, after the start of any other text.
        const std::string text = g.FittedString(
            list->Cell(row, column), r.width() - textLeft - kTextInset - std::abs(offset), alignedRight);
        int textWidth = g.StringWidth(text);
        // Centers the text vertically; the baseline sits one ascent below its top.
        int baseline = (r.height() - g.TextHeight()) / 2 + g.TextAscent();
        int x = textLeft + offset;
        if (alignedRight)
            x = r.width() - kTextInset - textWidth + offset;
        else if (alignment == Listbox::AlignCenter)
            x = (r.width() - textWidth) / 2 + offset;
        if (list->Editing() && list->EditRow() == row && list->EditColumn() == column)
            return; // the editor shows it
        // A handler that returns true drew the text itself; otherwise the fitted text is drawn.
        if (!list->CellTextPaint(g, row, column, x, baseline)) g.DrawString(text, x, baseline);
    });
}
