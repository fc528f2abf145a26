#pragma once
// A list box: rows of text cells in columns, with row pictures, indents, headings,
// in-place editing, single or multiple selection, sorting and drag-reordering of rows.
//
// The list owns all of its state; its Qt view only draws it and turns the user's
// clicks, keys, drags and edits into calls on the list. The list raises its events
// itself, in the order the program relies on:
// - setting ListIndex or Selected, removing a selected row and DeleteAllRows raise
//   Change at once, nested, before the call returns, and never when the selection
//   stayed the same;
// - an in-place edit ends with CellLostFocus before the list's LostFocus and before any
//   selection change caused by the same click;
// - DragReorderRows comes before the move (True refuses it), and the selection follows
//   the moved row.
// Rows, columns and positions count from 0. A row or column outside the list throws
// OutOfBoundsException, which the error boundary reports like any other error.

#include "platform/Control.h"
#include "platform/DragItem.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/TextStyle.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class FileType;
class Graphics;
class ListboxView;
class MenuItem;
class Picture;

class OutOfBoundsException : public std::out_of_range {
  public:
    OutOfBoundsException() : std::out_of_range("OutOfBoundsException") {}
};

// A column as the program reads it: its width on screen and the design text it came from.
struct ListColumn {
    int WidthActual = 0;
    std::string WidthExpression;
};

// True while the click being handled (MouseDown, CellClick, ConstructContextualMenu) is a
// contextual one: the right button, or Ctrl with the left button.
bool IsContextualClick();

class Listbox : public Control, public TextStyle {
  public:
    enum Alignments { AlignDefault = 0, AlignLeft = 1, AlignCenter = 2, AlignRight = 3, AlignDecimal = 4 };
    enum CellTypes {
        TypeDefault = 0,
        TypeNormal = 1,
        TypeCheckbox = 2,
        TypeEditable = 3,
        TypeEditableTextArea = 4
    };
    enum SelectionTypes { SelectionSingle = 0, SelectionMultiple = 1 };
    enum SortDirections { SortDescending = -1, SortNone = 0, SortAscending = 1 };
    enum GridStyles {
        GridDefault = 0,
        GridNone = 1,
        GridThinDotted = 2,
        GridThinSolid = 3,
        GridThickSolid = 4,
        GridDouble = 5
    };

    Listbox();
    ~Listbox() override;

    // --- rows and cells ---------------------------------------------------------------------
    int ListCount() const { return static_cast<int>(rows_.size()); }
    // The row added last by AddRow or InsertRow (-1 when none, or when it was removed).
    int LastIndex() const { return lastIndex_; }
    // Appends a row whose cell 0 is `text`; further texts fill the next cells.
    void AddRow(const std::string& text);
    // The row takes the cells: a reader that hands them over moves, never copies, them.
    void AddRow(std::vector<std::string> cells);
    template <class... More>
    void AddRow(const std::string& first, const std::string& second, const More&... more) {
        AddRow(std::vector<std::string>{first, second, std::string(more)...});
    }
    // Inserts a row before `row` (ListCount appends) at an indent level.
    void InsertRow(int row, const std::string& text, int indent = 0);
    void RemoveRow(int row);
    void DeleteAllRows();

    // The cell's text, valid until the list changes.
    const std::string& Cell(int row, int column) const;
    void SetCell(int row, int column, const std::string& text);
    // A number that changes whenever a cell of the row changes (set, or taken from an edit
    // as it ends) and is never given to another row's cells, in this list or any other; it
    // stays with the row when rows are moved or sorted. Work derived from a row's cells (its
    // amounts, its stored line) is still good while the row's revision is the one it was
    // made from.
    uint64_t RowRevision(int row) const { return RowAt(row).revision; }
    // A text the program keeps with a cell beside the one it shows ("" when none): it moves
    // with its row and goes with it, and setting the cell's text leaves it. Work derived
    // from a row depends on its tags too: setting one changes the row's revision.
    const std::string& CellTag(int row, int column) const;
    void SetCellTag(int row, int column, std::string tag);
    // Cell 0 of a row.
    std::string List(int row) const { return Cell(row, 0); }
    // Cell 0 of the selected row ("" when none is selected).
    std::string Text() const;

    Ref<Picture> RowPicture(int row) const;
    void SetRowPicture(int row, const Ref<Picture>& picture);
    int RowIndent(int row) const;
    void SetRowIndent(int row, int level);

    bool CellBold(int row, int column) const;
    void SetCellBold(int row, int column, bool v);
    bool CellItalic(int row, int column) const;
    void SetCellItalic(int row, int column, bool v);
    bool CellUnderline(int row, int column) const;
    void SetCellUnderline(int row, int column, bool v);

    // The design's initial rows: rows separated by CR, LF or CR LF, cells by tab. With a
    // heading row shown, the first line gives the headings instead. Replaces all rows.
    std::string InitialValue() const { return initialValue_; }
    void SetInitialValue(const std::string& text);

    // --- columns ----------------------------------------------------------------------------
    int ColumnCount() const { return columnCount_; }
    void SetColumnCount(int count);
    // "20%,40%,..." (percent of the list's width) or pixel numbers, "*" for an equal share
    // of what is left; columns that the text does not list get no width (hidden cells).
    // Empty: all columns share the width equally.
    std::string ColumnWidths() const { return columnWidths_; }
    void SetColumnWidths(const std::string& widths);
    // Widths in pixels of every column for `available` pixels, by the rules above.
    static std::vector<int> ComputeColumnWidths(const std::string& widths, int columnCount, int available);
    ListColumn Column(int column) const;

    bool HasHeading() const { return hasHeading_; }
    void SetHasHeading(bool v);
    // Heading(-1) is all headings joined by tabs; setting it sets them all.
    std::string Heading(int column) const;
    void SetHeading(int column, const std::string& text);

    int ColumnAlignment(int column) const;
    void SetColumnAlignment(int column, int alignment);
    // Moves the text of a column by that many pixels (negative: to the left).
    int ColumnAlignmentOffset(int column) const;
    void SetColumnAlignmentOffset(int column, int offset);
    int ColumnType(int column) const;
    void SetColumnType(int column, int type);
    // TypeDefault takes the column's type.
    int CellType(int row, int column) const;
    void SetCellType(int row, int column, int type);
    bool CellEditable(int row, int column) const;

    bool ColumnsResizable() const { return columnsResizable_; }
    void SetColumnsResizable(bool v);

    // --- selection --------------------------------------------------------------------------
    int SelectionType() const { return selectionType_; }
    void SetSelectionType(int type);
    // The selected row (the first one when several are), -1 when none.
    int ListIndex() const;
    void SetListIndex(int row);
    bool Selected(int row) const;
    void SetSelected(int row, bool selected);
    int SelCount() const { return selCount_; }
    // A click beside the rows does not clear the selection.
    bool RequiresSelection() const { return requiresSelection_; }
    void SetRequiresSelection(bool v) { requiresSelection_ = v; }

    // --- sorting ----------------------------------------------------------------------------
    // -1: no sorted column.
    int SortedColumn() const { return sortedColumn_; }
    void SetSortedColumn(int column);
    int ColumnSortDirection(int column) const;
    void SetColumnSortDirection(int column, int direction);
    // Sorts the rows by the sorted column in its direction (CompareRows first, then the
    // cell texts). Selections stay with their rows.
    void Sort();

    // --- in-place editing -------------------------------------------------------------------
    // The text typed into a cell is the edit's own until its CellLostFocus handler takes it:
    // meanwhile the cell (Cell, everything shown, stored or compared) holds the text it had,
    // and only the editor shows the typed one. When the edit ends, the handler judges the
    // typed text (EndingText) and puts it into the cell (SetCell) only when it takes it, so
    // that nothing that runs meanwhile (a notice's wait, a save, the end of a session) ever
    // finds a refused text in the row. A list with no CellLostFocus handler takes it itself.
    //
    // Starts editing a cell (ending an edit in progress first): CellGotFocus.
    void EditCell(int row, int column);
    bool Editing() const { return editRow_ >= 0; }
    // While an edit ends because EditCell starts another (Tab, a handler), the row of that
    // next edit, for the CellLostFocus of the edit that ends; -1 otherwise.
    int EditTargetRow() const { return editTargetRow_; }
    int EditRow() const { return editRow_; }
    int EditColumn() const { return editColumn_; }
    // The text in the editor ("" when no edit runs).
    std::string EditText() const { return Editing() ? editText_ : std::string(); }
    // The user changed the text in the editor: the editor holds it, CellTextChange.
    void SetEditText(const std::string& text);
    // Ends the edit: CellLostFocus, to take the typed text or refuse it. Nothing when no
    // edit runs.
    void EndEdit();
    // While CellLostFocus runs: the text typed in the edit that ends (the cell's own when the
    // edit was cancelled).
    const std::string& EndingText() const { return endingText_; }
    // Ends the edit, the cell keeping its text: CellLostFocus.
    void CancelEdit();
    // Ends an edit in progress, or one refused and waiting to be corrected, before a command
    // acts (a button, a menu, a key, a click elsewhere): a text refused now is given up.
    void SettleEdit() override;
    // While CellLostFocus runs: whether a text refused now stays open for the user to
    // correct (the edit was ended from within it: Return, Tab). Otherwise a command or a
    // click ended it, and a refused text is given up, the cell keeping what it held.
    bool RefusalReopens() const { return endingFromEditor_; }
    // For a text refused as its edit ended (from CellLostFocus; the cell never took it).
    // When RefusalReopens, the edit starts again on the cell, once the handlers running now
    // have returned, wherever its row has moved, with `typed` in it for the user to correct;
    // Escape there keeps the text before, and the next command settles it. Nothing starts
    // when by then the row has gone or its cell holds another text.
    void KeepRefusedEdit(int row, int column, std::string typed);
    // Whether a refused edit is waiting to start again or is open again, on a row still
    // in the list.
    bool RefusedEditPending() const;
    // The row that a pending refused edit holds back, -1 when none does: a row that held no
    // text when its edit was refused (one just added) has nothing to store until that text
    // is taken.
    int HeldBackRow() const;
    // Whether every cell of the row is empty.
    bool RowHoldsNoText(int row) const;

    // --- drag and drop ----------------------------------------------------------------------
    bool EnableDragReorder() const { return enableDragReorder_; }
    void SetEnableDragReorder(bool v) { enableDragReorder_ = v; }
    // The row being moved while DragReorderRows runs (-1 otherwise).
    int DraggedRow() const { return draggedRow_; }
    // Accepts dropped files and folders: of any type by name ("all" or other names), or
    // only those with an extension of the type when it lists extensions.
    void AcceptFileDrop(const std::string& typeName);
    void AcceptFileDrop(const FileType& type);
    void AcceptTextDrop();
    bool AcceptsFiles() const { return acceptsFiles_; }
    bool AcceptsText() const { return acceptsText_; }
    // Whether a file of that path passes the accepted file types.
    bool AcceptsFile(const std::string& path) const;

    // --- appearance -------------------------------------------------------------------------
    // -1: from the font.
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int height);
    // The height of every row in pixels.
    int RowHeight() const;
    int GridLinesHorizontal() const { return gridHorizontal_; }
    void SetGridLinesHorizontal(int style);
    int GridLinesVertical() const { return gridVertical_; }
    void SetGridLinesVertical(int style);
    bool ScrollBarVertical() const { return scrollBarVertical_; }
    void SetScrollBarVertical(bool v);
    bool ScrollBarHorizontal() const { return scrollBarHorizontal_; }
    void SetScrollBarHorizontal(bool v);
    bool UseFocusRing() const { return useFocusRing_; }
    void SetUseFocusRing(bool v);
    bool Border() const { return border_; }
    void SetBorder(bool v);
    // The first row shown at the top.
    int ScrollPosition() const;
    void SetScrollPosition(int row);
    // Whole rows the list shows at once (at least 1): the step of Page Up and Page Down.
    int RowsPerPage() const;
    // The row and column at a point of the list (-1 beside them, or without a view).
    int RowFromXY(int x, int y) const;
    int ColumnFromXY(int x, int y) const;

    void Refresh() override;
    bool HasFocus() const { return hasFocus_; }

    // --- events ----------------------------------------------------------------------------
    // Open comes from Control.
    Event<void()> Change;
    Event<void()> DoubleClick;
    Event<void()> GotFocus;
    Event<void()> LostFocus;
    Event<void(int, int)> CellGotFocus;   // row, column
    Event<void(int, int)> CellTextChange; // row, column
    Event<void(int, int)> CellLostFocus;  // row, column
    Event<void(int, int)> CellAction;     // row, column: a check box or editable cell was acted on
    // The cell's graphics (clipped to the cell, 0,0 at its top left), row, column. True: the
    // handler drew the background and the list draws no background or highlight.
    Event<bool(Graphics&, int, int)> CellBackgroundPaint;
    // Graphics, row, column, x and y (baseline) where the list would draw the text. True:
    // the handler drew the text. The list draws with the graphics' ForeColor and font.
    Event<bool(Graphics&, int, int, int, int)> CellTextPaint;
    Event<bool(int)> HeaderPressed;                        // column; True: no sort
    Event<bool(int, int, int, int&)> CompareRows;          // row1, row2, column, result (-1, 0, 1)
    Event<bool(int, int, int, int)> CellClick;             // row, column, x, y in the cell
    Event<bool(int, int)> MouseDown;                       // x, y in the list
    Event<void(int, int)> MouseUp;                         // x, y in the list
    Event<bool(int, int, int, int)> MouseWheel;            // x, y, deltaX, deltaY (lines, down > 0)
    Event<bool(int, int, const std::string&)> CellKeyDown; // row, column, key while editing
    Event<bool(const std::string&)> KeyDown;               // key while not editing
    Event<bool(const Ref<MenuItem>&, int, int)> ConstructContextualMenu; // base, x, y
    Event<bool(const Ref<MenuItem>&)> ContextualMenuAction;              // the chosen item
    Event<void(DragItem&, int)> DropObject;                              // the drag, the drop action
    Event<bool(int, int)> DragReorderRows; // new position, parent row (-1); True refuses

    // --- the user's actions, as the view reports them (tests call them too) ----------------
    // Each runs inside Dispatch, as every entry from Qt does, and follows one order:
    // a press settles the edits of the window (Window::SettleEdits: CellLostFocus, a refused
    // text given up), stays on the row it was made on, gives the list the focus
    // (GotFocus), raises MouseDown and CellClick (either may consume it), then selects
    // (Change) and, on an editable cell of a row that was already selected, starts
    // editing. Row -1 is a press beside the rows; x, y are in the list's coordinates.
    enum Modifiers { NoModifier = 0, ShiftKey = 1, CommandKey = 2, ContextualButton = 4 };
    void UserPress(int row, int column, int x, int y, int modifiers = NoModifier);
    void UserRelease(int x, int y);
    void UserDoubleClick(int row, int column, int x, int y);
    // A key typed while the list (or its editor) has the focus; true when the list took
    // it (false: the editor types it, or it goes on to the window). While a cell is
    // edited: CellKeyDown first; then Tab moves the edit on (Shift+Tab back, never shown
    // to CellKeyDown), Return ends it, Escape cancels it. Otherwise: KeyDown first; then
    // Up, Down, Page Up, Page Down, Home and End select a row and scroll to it (Change).
    // Return edits the selected row, except in a window whose default button takes
    // Return: there it goes on to the button, and typing starts the edit instead.
    bool UserKey(const std::string& key, int modifiers = NoModifier);
    // True when the handler consumed the wheel (the list does not scroll).
    bool UserWheel(int x, int y, int deltaX, int deltaY);
    // A heading, a drag and a drop settle the edits of the window first, as a press does.
    void UserHeaderPress(int column);
    // The user dragged `row` so that it would become row `newPosition`.
    void UserDragReorder(int row, int newPosition);
    void UserDrop(DragItem& item, int action = DragItem::ActionDefault);
    void UserFocusIn();
    void UserFocusOut();
    // The user typed into the editor.
    void UserEditText(const std::string& text);
    // The contextual menu built by ConstructContextualMenu was answered with `hit` (nil: dismissed).
    void UserContextualChoice(const Ref<MenuItem>& hit);

    // Clicks as a person makes them, at the middle of the cell.
    void SimulateClick(int row, int column, int modifiers = NoModifier);
    void SimulateDoubleClick(int row, int column);

    // --- for the layer --------------------------------------------------------------------
    QWidget* MakeWidget(QWidget* content) override;
    void SyncWidget() override;
    void WindowClosing() override;
    void DetachView() { view_ = nullptr; }
    // The contextual menu waiting for its answer (nil when none).
    Ref<MenuItem> PendingContextualMenu() const { return contextMenu_; }

  private:
    struct CellStyle {
        int column = 0;
        int type = TypeDefault;
        bool bold = false, italic = false, underline = false;
    };
    struct Row {
        std::vector<std::string> cells;
        uint64_t revision = NextRevision();
        uint64_t identity = revision; // the row's own, whatever changes in it
        Ref<Picture> picture;
        std::vector<CellStyle> styles;                 // only the cells that have any
        std::vector<std::pair<int, std::string>> tags; // by column, only the cells that have one
        int indent = 0;
        bool selected = false;
    };
    struct ColumnSettings {
        std::string heading;
        int alignment = AlignDefault;
        int offset = 0;
        int type = TypeDefault;
        int sortDirection = SortAscending;
    };

    static uint64_t NextRevision();
    // Inline: every recalculation walks each row of a list through them.
    Row& RowAt(int row) {
        if (row < 0 || row >= ListCount()) throw OutOfBoundsException();
        return rows_[static_cast<size_t>(row)];
    }
    const Row& RowAt(int row) const {
        if (row < 0 || row >= ListCount()) throw OutOfBoundsException();
        return rows_[static_cast<size_t>(row)];
    }
    void CheckColumn(int column) const;
    ColumnSettings& ColumnAt(int column);
    const ColumnSettings& ColumnAt(int column) const;
    const CellStyle* StyleOf(int row, int column) const;
    CellStyle& StyleFor(int row, int column);
    void InsertRowCells(int row, std::vector<std::string> cells, int indent);

    // Selection without events; each returns whether anything changed.
    bool SelectOnly(int row);
    bool SelectRow(int row, bool selected);
    bool ClearSelection();
    void RecountFirstSelected(int from);
    void RaiseChange();
    void SelectForPress(int row, int modifiers);

    void StopEditSilently();
    // Settles the edits of the list's window (of the list alone without one): see
    // Window::SettleEdits.
    void SettleWindowEdits();
    int AvailableWidth() const;
    // The cell's rectangle in the list's coordinates.
    void CellRect(int row, int column, int& left, int& top, int& width, int& height) const;
    bool ColumnShown(int column) const;
    bool PressInsideList(int row, int column, int x, int y, int modifiers);
    void MoveRow(int from, int to);
    void StartOwnTabMove(bool backwards);
    bool OwnKey(const std::string& key, int modifiers);
    void MoveSelectionByKey(const std::string& key);
    bool EditSelectedRow(const std::string& typed);

    void ViewRowsChanged();
    void ViewCellsChanged();
    void ViewSettingsChanged();
    void TextStyleChanged() override { ViewSettingsChanged(); }

    std::vector<Row> rows_;
    std::vector<ColumnSettings> columns_;
    int columnCount_ = 1;
    int lastIndex_ = -1;
    int selCount_ = 0;
    int firstSelected_ = -1;
    int anchor_ = -1;
    int selectionType_ = SelectionSingle;
    bool requiresSelection_ = false;
    int sortedColumn_ = -1;
    std::string columnWidths_, initialValue_;
    bool hasHeading_ = false, columnsResizable_ = false;

    int editRow_ = -1, editColumn_ = -1;
    int editTargetRow_ = -1;
    std::string editText_;
    // Set while an edit ends from within its editor (Return, Tab): see RefusalReopens.
    bool endingFromEditor_ = false;
    // The typed text of the edit whose CellLostFocus runs (see EndingText).
    std::string endingText_;
    // The refused edit waiting to start again or open again: its row, by identity, column
    // and text; `serial` tells the start that is waited for from an older one.
    struct RefusedEdit {
        uint64_t identity = 0;
        int column = 0;
        bool holdRow = false;
        std::string typed, before;
        uint64_t serial = 0;
    };
    std::optional<RefusedEdit> refused_;
    uint64_t refusedSerial_ = 0;
    int RowOfIdentity(uint64_t identity) const;
    void ClearRefused();
    // Opens the pending refused edit on its cell with its text; false when it cannot be.
    bool ReopenRefused();

    bool enableDragReorder_ = false;
    int draggedRow_ = -1;
    bool acceptsFiles_ = false, acceptsText_ = false;
    std::vector<std::string> fileExtensions_; // empty: every file

    int defaultRowHeight_ = -1;
    int gridHorizontal_ = GridDefault, gridVertical_ = GridDefault;
    bool scrollBarVertical_ = true, scrollBarHorizontal_ = false, useFocusRing_ = true, border_ = true;
    int scrollPosition_ = 0;
    bool hasFocus_ = false;
    Ref<MenuItem> contextMenu_;

    ListboxView* view_ = nullptr;
    friend class ListboxView;
};
