/*
 * Holds a list of rows of text cells, each row carrying its own selection flag, indent, picture,
 * tags, styles, revision and identity, plus per-column settings, and keeps the selection
 * bookkeeping (count, first selected row, anchor) in step as rows are added, removed, moved and
 * sorted. The User* entry points turn presses, keys, drags, drops and focus changes into handler
 * events through Dispatch, settling pending edits of the window first. In-place editing runs
 * through EditCell, EndEdit and a refused-edit record that can reopen a cell after handlers
 * return. When a ListboxView is attached, changes are forwarded to it, and geometry questions go
 * to it first; without one the list computes its own layout from widths, heading and row height.
 */
#include "platform/Listbox.h"

#include "platform/Dispatch.h"
#include "platform/FileType.h"
#include "platform/ListboxView.h"
#include "platform/MenuItem.h"
#include "platform/PushButton.h"
#include "platform/Text.h"
#include "platform/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {
// Cells beyond the shown columns are kept too (the links list stores its locator there),
// up to 256 columns, far more than any list of the program uses.
constexpr int kMaxColumns = 256;

// A file-wide flag read by IsContextualClick; only ContextualScope writes it, for the length of
// one press.
bool contextualClick = false;

// Marks the click being handled as contextual for IsContextualClick.
class ContextualScope {
  public:
    // Saving the outer value lets a press handled inside another press restore the outer flag when
    // it returns, including on an exception.
    explicit ContextualScope(bool contextual) : saved_(contextualClick) { contextualClick = contextual; }
    ~ContextualScope() { contextualClick = saved_; }
    // Not copyable, so each saved value is restored exactly once.
    ContextualScope(const ContextualScope&) = delete;
    ContextualScope& operator=(const ContextualScope&) = delete;

  private:
    bool saved_;
};

// Empty parts are kept and the text after the last separator always forms a part: "a\t\tb" gives
// "a", "", "b", a trailing separator adds a trailing empty part, and empty text gives one empty
// part, so a split line always yields at least one cell.
std::vector<std::string> SplitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == separator) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

// Where an index lands after the row at `from` moved to `to`.
int IndexAfterMove(int index, int from, int to) {
    // A negative index (no row) stays as it is; the row that moved takes its new place.
    if (index < 0) return index;
    if (index == from) return to;
    // Moving down: the rows between shift up by one. With from 1 and to 3, indexes 2 and 3 become
    // 1 and 2.
    if (from < to && index > from && index <= to) return index - 1;
    // Moving up: the rows between shift down by one. With from 3 and to 1, indexes 1 and 2 become
    // 2 and 3.
    if (to < from && index >= to && index < from) return index + 1;
    return index;
}

const std::string kTab = "\t", kReturn = "\r", kEnter = Chr(3), kEscape = Chr(27), kUp = Chr(30),
                  kDown = Chr(31), kHome = Chr(1), kEnd = Chr(4), kPageUp = Chr(11), kPageDown = Chr(12);

// A typed character, not one of the key characters (arrows, Return, Delete ...).
bool IsTypedText(const std::string& key) {
    // An empty key reads as a first byte of 0, so it is never typed text; a longer string (such as
    // a multi-byte character) always is, and a single byte is typed text unless it is a control
    // byte or 127.
    const auto first = static_cast<unsigned char>(key.empty() ? 0 : key[0]);
    return key.size() > 1 || (first >= 32 && first != 127);
}
} // namespace

bool IsContextualClick() {
    return contextualClick;
}

// One column setting exists from the start so column 0 always has settings.
Listbox::Listbox() {
    columns_.resize(1);
    SetAcceptFocus(true);
}

Listbox::~Listbox() {
    // The view was made with a pointer to this list in MakeWidget, so it is told to let go before
    // the list is gone.
    if (view_) view_->Detach();
}

// --- rows and cells ---------------------------------------------------------------------------

uint64_t Listbox::NextRevision() {
    // A counter shared by every list: each call returns a number larger than any returned before,
    // so a changed row never gets a revision another change already used.
    static uint64_t last = 0;
    return ++last;
}

void Listbox::CheckColumn(int column) const {
    // Bounded by kMaxColumns, not by the column count, so cells, tags and styles may live beyond
    // the shown columns.
    if (column < 0 || column >= kMaxColumns) throw OutOfBoundsException();
}

Listbox::ColumnSettings& Listbox::ColumnAt(int column) {
    CheckColumn(column);
    // The writable lookup grows the settings on demand; the read-only one below returns shared
    // defaults instead, so reading never adds a column.
    if (static_cast<size_t>(column) >= columns_.size()) columns_.resize(static_cast<size_t>(column) + 1);
    return columns_[static_cast<size_t>(column)];
}

const Listbox::ColumnSettings& Listbox::ColumnAt(int column) const {
    static const ColumnSettings defaults;
    CheckColumn(column);
    if (static_cast<size_t>(column) >= columns_.size()) return defaults;
    return columns_[static_cast<size_t>(column)];
}

void Listbox::AddRow(const std::string& text) {
    InsertRowCells(ListCount(), {text}, 0);
}

void Listbox::AddRow(std::vector<std::string> cells) {
    // More than kMaxColumns cells are refused; an empty vector becomes one empty cell so the row
    // has a cell 0.
    if (static_cast<int>(cells.size()) > kMaxColumns) throw OutOfBoundsException();
    if (cells.empty()) cells.emplace_back();
    InsertRowCells(ListCount(), std::move(cells), 0);
}

void Listbox::InsertRow(int row, const std::string& text, int indent) {
    InsertRowCells(row, {text}, indent);
}

void Listbox::InsertRowCells(int row, std::vector<std::string> cells, int indent) {
    // `row` may equal ListCount, which appends.
    if (row < 0 || row > ListCount()) throw OutOfBoundsException();
    Row r;
    r.cells = std::move(cells);
    r.cells.reserve(static_cast<size_t>(columnCount_));
    r.indent = std::max(0, indent);
    if (row == ListCount()) {
        rows_.push_back(std::move(r));
    } else {
        rows_.insert(rows_.begin() + row, std::move(r));
        // Every stored index at or after the insertion point moves down one so it still names the
        // same row; the new row is unselected, so the selection count is unchanged.
        auto shift = [row](int& index) {
            if (index >= row) ++index;
        };
        shift(firstSelected_);
        shift(anchor_);
        shift(lastIndex_);
        shift(editRow_);
    }
    // The new row becomes the last index, whatever the shift above gave.
    lastIndex_ = row;
    ViewRowsChanged();
}

void Listbox::RemoveRow(int row) {
    bool wasSelected = RowAt(row).selected;
    // An edit in the removed row ends without CellLostFocus; its typed text is dropped.
    if (editRow_ == row) StopEditSilently();
    rows_.erase(rows_.begin() + row);
    // Indexes naming the removed row become -1; later ones move up one.
    auto shift = [row](int& index) {
        if (index == row)
            index = -1;
        else if (index > row)
            --index;
    };
    shift(anchor_);
    shift(lastIndex_);
    shift(editRow_);
    if (wasSelected) {
        --selCount_;
        // The search starts at the same index, which now holds the row that followed. With rows 2
        // and 5 selected and row 2 removed, the count drops to 1 and the search from 2 finds the
        // old row 5, now 4.
        if (firstSelected_ == row) RecountFirstSelected(row);
    } else if (firstSelected_ > row) {
        --firstSelected_;
    }
    ViewRowsChanged();
    // Change is raised only when a selected row went, and after the view was told.
    if (wasSelected) RaiseChange();
}

void Listbox::DeleteAllRows() {
    // Any edit ends without handler events; Change follows only if something was selected before.
    StopEditSilently();
    bool hadSelection = selCount_ > 0;
    rows_.clear();
    selCount_ = 0;
    firstSelected_ = anchor_ = lastIndex_ = -1;
    scrollPosition_ = 0;
    ViewRowsChanged();
    if (hadSelection) RaiseChange();
}

const std::string& Listbox::Cell(int row, int column) const {
    static const std::string empty;
    const Row& r = RowAt(row);
    CheckColumn(column);
    // A column past the row's stored cells reads as empty; the reference is to a shared static,
    // valid after the call.
    return static_cast<size_t>(column) < r.cells.size() ? r.cells[static_cast<size_t>(column)] : empty;
}

void Listbox::SetCell(int row, int column, const std::string& text) {
    Row& r = RowAt(row);
    CheckColumn(column);
    // Writing past the stored cells grows the row up to that column with empty cells.
    if (static_cast<size_t>(column) >= r.cells.size()) r.cells.resize(static_cast<size_t>(column) + 1);
    // Recalculation rewrites every amount after each edit; most come out the same.
    if (r.cells[static_cast<size_t>(column)] == text) return;
    r.cells[static_cast<size_t>(column)] = text;
    // Only a real change gets a new revision and a repaint.
    r.revision = NextRevision();
    ViewCellsChanged();
}

const std::string& Listbox::CellTag(int row, int column) const {
    static const std::string none;
    const Row& r = RowAt(row);
    CheckColumn(column);
    // Tags are kept as (column, tag) pairs searched in order; at most one per column, as
    // SetCellTag removes the old one before adding.
    for (const auto& [tagged, tag] : r.tags)
        if (tagged == column) return tag;
    return none;
}

void Listbox::SetCellTag(int row, int column, std::string tag) {
    Row& r = RowAt(row);
    CheckColumn(column);
    std::erase_if(r.tags, [column](const auto& entry) { return entry.first == column; });
    // An empty tag only removes; the revision changes either way.
    if (!tag.empty()) r.tags.emplace_back(column, std::move(tag));
    r.revision = NextRevision();
}

std::string Listbox::Text() const {
    // The first column of the first selected row, or empty when nothing is selected.
    return firstSelected_ >= 0 ? Cell(firstSelected_, 0) : std::string();
}

Ref<Picture> Listbox::RowPicture(int row) const {
    return RowAt(row).picture;
}

void Listbox::SetRowPicture(int row, const Ref<Picture>& picture) {
    RowAt(row).picture = picture;
    ViewCellsChanged();
}

int Listbox::RowIndent(int row) const {
    return RowAt(row).indent;
}

void Listbox::SetRowIndent(int row, int level) {
    RowAt(row).indent = std::max(0, level);
    ViewCellsChanged();
}

// Finds a row's style entry without creating one, so the getters never add entries.
const Listbox::CellStyle* Listbox::StyleOf(int row, int column) const {
    const Row& r = RowAt(row);
    CheckColumn(column);
    for (auto& s : r.styles)
        if (s.column == column) return &s;
    return nullptr;
}

Listbox::CellStyle& Listbox::StyleFor(int row, int column) {
    Row& r = RowAt(row);
    CheckColumn(column);
    for (auto& s : r.styles)
        if (s.column == column) return s;
    // A new entry starts with the column set and every other field at its default.
    r.styles.push_back(CellStyle{column});
    return r.styles.back();
}

bool Listbox::CellBold(int row, int column) const {
    auto* s = StyleOf(row, column);
    return s && s->bold;
}
void Listbox::SetCellBold(int row, int column, bool v) {
    StyleFor(row, column).bold = v;
    ViewCellsChanged();
}
bool Listbox::CellItalic(int row, int column) const {
    auto* s = StyleOf(row, column);
    return s && s->italic;
}
void Listbox::SetCellItalic(int row, int column, bool v) {
    StyleFor(row, column).italic = v;
    ViewCellsChanged();
}
bool Listbox::CellUnderline(int row, int column) const {
    auto* s = StyleOf(row, column);
    return s && s->underline;
}
void Listbox::SetCellUnderline(int row, int column, bool v) {
    StyleFor(row, column).underline = v;
    ViewCellsChanged();
}

void Listbox::SetInitialValue(const std::string& text) {
    // The text is kept as given; the rows are rebuilt from it, and DeleteAllRows raises Change if
    // a selection existed.
    initialValue_ = text;
    DeleteAllRows();
    // CR LF and lone CR become LF, then one final line break is dropped so it makes no empty last
    // row.
    std::string lines = ReplaceAll(ReplaceAll(text, "\r\n", "\n"), "\r", "\n");
    if (lines.empty()) return;
    if (lines.back() == '\n') lines.pop_back();
    bool first = true;
    // With a heading the first line fills the headings; every other line becomes a row split at
    // tabs. "Name\tAge\rBob\t4\r" gives headings Name and Age and one row of Bob and 4; a blank
    // line in between gives a row of one empty cell.
    for (auto& line : SplitAt(lines, '\n')) {
        if (first && hasHeading_)
            SetHeading(-1, line);
        else
            AddRow(SplitAt(line, '\t'));
        first = false;
    }
}

// --- columns ----------------------------------------------------------------------------------

void Listbox::SetColumnCount(int count) {
    // Clamped to 1..kMaxColumns. Column settings only grow, and rows keep cells beyond a smaller
    // count.
    columnCount_ = std::clamp(count, 1, kMaxColumns);
    if (columns_.size() < static_cast<size_t>(columnCount_))
        columns_.resize(static_cast<size_t>(columnCount_));
    ViewRowsChanged();
}

void Listbox::SetColumnWidths(const std::string& widths) {
    columnWidths_ = widths;
    ViewSettingsChanged();
}

std::vector<int> Listbox::ComputeColumnWidths(const std::string& widths, int columnCount, int available) {
    std::vector<int> result(static_cast<size_t>(std::max(0, columnCount)), 0);
    if (columnCount <= 0) return result;
    // Entries: empty or "*" is one share, "N*" is N shares, "N%" is that part of the available
    // width, anything else pixels, each number as Val reads it and never below 0. An empty
    // specification gives every column one share; when given, columns with no entry get no width
    // at all. Entries past the column count are ignored.
    available = std::max(0, available);
    // Real widths first; turned into whole pixels at their cumulative edges so that
    // percentages that add up to 100 fill the width exactly.
    std::vector<double> exact(result.size(), 0.0), stars(result.size(), 0.0);
    if (Trim(widths).empty()) {
        std::fill(stars.begin(), stars.end(), 1.0);
    } else {
        auto entries = SplitAt(widths, ',');
        for (size_t i = 0; i < entries.size() && i < result.size(); ++i) {
            std::string e = Trim(entries[i]);
            if (e.empty() || e == "*")
                stars[i] = 1.0;
            else if (e.back() == '*')
                stars[i] = std::max(0.0, Val(e));
            else if (e.back() == '%')
                exact[i] = std::max(0.0, Val(e)) * available / 100.0;
            else
                exact[i] = std::max(0.0, Val(e));
        }
    }
    double fixed = 0, starSum = 0;
    for (size_t i = 0; i < result.size(); ++i) {
        fixed += exact[i];
        starSum += stars[i];
    }
    // Pixel and percent widths are taken first; shares split what is left, and get nothing when
    // the fixed widths already exceed the width.
    double left = std::max(0.0, available - fixed);
    double edge = 0;
    int previous = 0;
    // With "100,*,2*" and 400 pixels: 300 is left over three shares, giving 100, 100, 200. With
    // "33%,33%,34%" and 301: exact 99.33, 99.33, 102.34, edges round to 99, 199, 301, giving
    // widths 99, 100, 102, summing to 301.
    for (size_t i = 0; i < result.size(); ++i) {
        if (starSum > 0) exact[i] += left * stars[i] / starSum;
        edge += exact[i];
        int rounded = ToInt32(std::round(edge));
        result[i] = std::max(0, rounded - previous);
        // `previous` never goes down, so a width is never negative.
        previous = std::max(previous, rounded);
    }
    return result;
}

int Listbox::AvailableWidth() const {
    if (view_) return view_->AvailableWidth();
    // Without a view, one border pixel on each side is taken off.
    return std::max(0, Width() - (border_ ? 2 : 0));
}

ListColumn Listbox::Column(int column) const {
    if (column < 0 || column >= columnCount_) throw OutOfBoundsException();
    ListColumn c;
    // The actual width at the current available width; the expression is the column's trimmed
    // entry, empty when it has none.
    c.WidthActual =
        ComputeColumnWidths(columnWidths_, columnCount_, AvailableWidth())[static_cast<size_t>(column)];
    auto entries = SplitAt(columnWidths_, ',');
    if (static_cast<size_t>(column) < entries.size())
        c.WidthExpression = Trim(entries[static_cast<size_t>(column)]);
    return c;
}

bool Listbox::ColumnShown(int column) const {
    // A column without a width holds hidden cells at any list width.
    return ComputeColumnWidths(columnWidths_, columnCount_, 10000)[static_cast<size_t>(column)] > 0;
}

void Listbox::SetHasHeading(bool v) {
    hasHeading_ = v;
    ViewSettingsChanged();
}

std::string Listbox::Heading(int column) const {
    // Column -1 means every heading, joined by tabs in column order.
    if (column == -1) {
        std::string all;
        for (int c = 0; c < columnCount_; ++c)
            all += (c ? kTab : std::string()) + ColumnAt(c).heading;
        return all;
    }
    if (column < -1 || column >= columnCount_) throw OutOfBoundsException();
    return ColumnAt(column).heading;
}

void Listbox::SetHeading(int column, const std::string& text) {
    if (column == -1) {
        // Column -1 splits at tabs: columns without a part get an empty heading, extra parts are
        // ignored.
        auto parts = SplitAt(text, '\t');
        for (int c = 0; c < columnCount_; ++c)
            ColumnAt(c).heading =
                static_cast<size_t>(c) < parts.size() ? parts[static_cast<size_t>(c)] : std::string();
    } else {
        if (column < -1 || column >= columnCount_) throw OutOfBoundsException();
        ColumnAt(column).heading = text;
    }
    ViewSettingsChanged();
}

int Listbox::ColumnAlignment(int column) const {
    return ColumnAt(column).alignment;
}
void Listbox::SetColumnAlignment(int column, int alignment) {
    ColumnAt(column).alignment = alignment;
    ViewSettingsChanged();
}
int Listbox::ColumnAlignmentOffset(int column) const {
    return ColumnAt(column).offset;
}
void Listbox::SetColumnAlignmentOffset(int column, int offset) {
    ColumnAt(column).offset = offset;
    ViewCellsChanged();
}
int Listbox::ColumnType(int column) const {
    return ColumnAt(column).type;
}
void Listbox::SetColumnType(int column, int type) {
    ColumnAt(column).type = type;
}

int Listbox::CellType(int row, int column) const {
    auto* s = StyleOf(row, column);
    return s ? s->type : static_cast<int>(TypeDefault);
}
void Listbox::SetCellType(int row, int column, int type) {
    StyleFor(row, column).type = type;
}

bool Listbox::CellEditable(int row, int column) const {
    int type = CellType(row, column);
    // A cell's own type wins unless it is TypeDefault, in which case the column's type decides.
    if (type == TypeDefault) type = ColumnType(column);
    return type == TypeEditable || type == TypeEditableTextArea;
}

void Listbox::SetColumnsResizable(bool v) {
    columnsResizable_ = v;
    ViewSettingsChanged();
}

// --- selection --------------------------------------------------------------------------------

void Listbox::SetSelectionType(int type) {
    // Any value other than SelectionMultiple means single selection.
    selectionType_ = type == SelectionMultiple ? SelectionMultiple : SelectionSingle;
    // A single-selection list keeps only its first selected row.
    if (selectionType_ == SelectionSingle && selCount_ > 1) {
        // This keeps the lowest selected row; no Change is raised, only a repaint.
        int keep = firstSelected_;
        ClearSelection();
        SelectRow(keep, true);
        ViewCellsChanged();
    }
}

int Listbox::ListIndex() const {
    return firstSelected_;
}

void Listbox::SetListIndex(int row) {
    if (row < -1 || row >= ListCount()) throw OutOfBoundsException();
    // -1 clears the selection, any other row becomes the only one; the anchor follows, even to -1,
    // and Change comes only when the selection differed.
    bool changed = row == -1 ? ClearSelection() : SelectOnly(row);
    anchor_ = row;
    if (changed) RaiseChange();
}

bool Listbox::Selected(int row) const {
    return RowAt(row).selected;
}

void Listbox::SetSelected(int row, bool selected) {
    RowAt(row);
    // In a single-selection list, selecting replaces the selection; deselecting touches only this
    // row. Only selecting moves the anchor.
    bool changed = selected && selectionType_ == SelectionSingle ? SelectOnly(row) : SelectRow(row, selected);
    if (selected) anchor_ = row;
    if (changed) RaiseChange();
}

bool Listbox::SelectOnly(int row) {
    // A row that is already the only selected one leaves everything as is, and no Change follows.
    if (selCount_ == 1 && rows_[static_cast<size_t>(row)].selected) return false;
    ClearSelection();
    SelectRow(row, true);
    return true;
}

// Keeps selCount_ equal to the selected rows and firstSelected_ at the lowest of them (-1 for
// none). Raises nothing: callers gather changes and raise Change once.
bool Listbox::SelectRow(int row, bool selected) {
    Row& r = rows_[static_cast<size_t>(row)];
    if (r.selected == selected) return false;
    r.selected = selected;
    if (selected) {
        ++selCount_;
        if (firstSelected_ < 0 || row < firstSelected_) firstSelected_ = row;
    } else {
        --selCount_;
        // Deselecting the first selected row searches on from the next row, the only place a new
        // first can be.
        if (row == firstSelected_) RecountFirstSelected(row + 1);
    }
    return true;
}

bool Listbox::ClearSelection() {
    if (selCount_ == 0) return false;
    // With one row selected only that row is reset; otherwise every row is.
    if (selCount_ == 1 && firstSelected_ >= 0) {
        rows_[static_cast<size_t>(firstSelected_)].selected = false;
    } else {
        for (auto& r : rows_)
            r.selected = false;
    }
    selCount_ = 0;
    firstSelected_ = -1;
    return true;
}

void Listbox::RecountFirstSelected(int from) {
    // `from` is the lowest index that can hold the new first selected row; after reordering
    // callers pass 0.
    firstSelected_ = -1;
    if (selCount_ == 0) return;
    for (int i = std::max(0, from); i < ListCount(); ++i) {
        if (rows_[static_cast<size_t>(i)].selected) {
            firstSelected_ = i;
            return;
        }
    }
}

void Listbox::RaiseChange() {
    // The view is asked to repaint before the Change handler runs.
    ViewCellsChanged();
    Change();
}

// --- sorting ----------------------------------------------------------------------------------

void Listbox::SetSortedColumn(int column) {
    if (column < -1 || column >= columnCount_) throw OutOfBoundsException();
    sortedColumn_ = column;
    ViewSettingsChanged();
}

int Listbox::ColumnSortDirection(int column) const {
    return ColumnAt(column).sortDirection;
}

void Listbox::SetColumnSortDirection(int column, int direction) {
    ColumnAt(column).sortDirection = direction < 0   ? SortDescending
                                     : direction > 0 ? SortAscending
                                                     : SortNone;
    ViewSettingsChanged();
}

void Listbox::Sort() {
    // Without a sorted column or with fewer than two rows nothing happens, not even ending an
    // edit.
    if (sortedColumn_ < 0 || ListCount() < 2) return;
    // An open edit ends first, so its text is dealt with before the rows move.
    EndEdit();
    const int column = sortedColumn_;
    const int direction = ColumnSortDirection(column) == SortDescending ? -1 : 1;
    const int count = ListCount();
    // The handler compares rows by their places before the sort, so the rows stay where
    // they are until the new order is known. A merge sort of our own stays in bounds
    // whatever the handler answers.
    auto compare = [&](int a, int b) {
        int result = 0;
        // CompareRows is asked first; when it answers false, the lowercased cell texts are
        // compared as byte strings. The direction then flips the result for a descending column.
        if (!CompareRows(a, b, column, result)) {
            std::string ta = Lowercase(Cell(a, column)), tb = Lowercase(Cell(b, column));
            result = ta < tb ? -1 : (tb < ta ? 1 : 0);
        }
        // A handler that adds or removes rows during the sort stops it with an exception, before
        // any row has moved.
        if (ListCount() != count) throw OutOfBoundsException();
        return result * direction;
    };
    std::vector<int> order(static_cast<size_t>(count)), buffer(order.size());
    for (int i = 0; i < count; ++i)
        order[static_cast<size_t>(i)] = i;
    // A bottom-up merge over row numbers: runs of 1, 2, 4 ... are merged into `buffer`, and ties
    // take the left run, so equal rows keep their order.
    for (size_t width = 1; width < order.size(); width *= 2) {
        for (size_t lo = 0; lo < order.size(); lo += 2 * width) {
            size_t mid = std::min(lo + width, order.size()), hi = std::min(lo + 2 * width, order.size());
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                buffer[k++] = compare(order[i], order[j]) <= 0 ? order[i++] : order[j++];
            while (i < mid)
                buffer[k++] = order[i++];
            while (j < hi)
                buffer[k++] = order[j++];
        }
        order.swap(buffer);
    }
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    std::vector<int> newIndex(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        int old = order[static_cast<size_t>(i)];
        // `newIndex` maps each old place to the new one, for the stored indexes below.
        newIndex[static_cast<size_t>(old)] = i;
        sorted.push_back(std::move(rows_[static_cast<size_t>(old)]));
    }
    rows_.swap(sorted);
    auto remap = [&](int& index) {
        if (index >= 0) index = newIndex[static_cast<size_t>(index)];
    };
    remap(anchor_);
    remap(lastIndex_);
    // Selection flags travel with their rows, so the count holds; only the first selected row is
    // found anew.
    RecountFirstSelected(0);
    ViewRowsChanged();
}

// --- in-place editing -------------------------------------------------------------------------

void Listbox::EditCell(int row, int column) {
    RowAt(row);
    CheckColumn(column);
    // Asking again for the cell being edited does nothing.
    if (row == editRow_ && column == editColumn_) return;
    // The row is followed by identity: the edit that ends may remove rows before it.
    const uint64_t identity = rows_[static_cast<size_t>(row)].identity;
    if (Editing()) {
        // While the old edit ends, editTargetRow_ holds the row the edit is going to; the guard
        // puts back its earlier value when the block is left, by exception too.
        struct Target {
            int& slot;
            int before;
            ~Target() { slot = before; }
        } target{editTargetRow_, editTargetRow_};
        editTargetRow_ = row;
        EndEdit();
        row = RowOfIdentity(identity);
        if (row < 0 || Editing()) return; // the handler removed the row or edits elsewhere
    }
    // A list without focus gets GotFocus before the edit opens; that handler too may remove the
    // row or open an edit, checked again.
    if (!hasFocus_) {
        hasFocus_ = true;
        GotFocus();
        row = RowOfIdentity(identity);
        if (row < 0 || Editing()) return;
    }
    editRow_ = row;
    editColumn_ = column;
    // The editor starts with the cell's stored text, and CellGotFocus comes after the view's
    // editor is in step.
    editText_ = Cell(row, column);
    if (view_) view_->SyncEditor();
    CellGotFocus(row, column);
}

void Listbox::SetEditText(const std::string& text) {
    // Ignored when no edit is open or the text is unchanged, so CellTextChange comes only for real
    // changes.
    if (!Editing() || editText_ == text) return;
    editText_ = text;
    if (view_) view_->SyncEditor();
    CellTextChange(editRow_, editColumn_);
}

void Listbox::EndEdit() {
    if (!Editing()) return;
    const int row = editRow_, column = editColumn_;
    Row& r = rows_[static_cast<size_t>(row)];
    // A refused text waiting for this same cell gives way to this ending.
    if (refused_ && refused_->identity == r.identity && refused_->column == column) ClearRefused();
    std::string typed = std::move(editText_);
    // The edit state is cleared before any handler runs, so the handler sees no edit open and may
    // start another.
    StopEditSilently();
    if (!CellLostFocus) {
        // Without a CellLostFocus handler the typed text is stored at once; with one, it is not
        // written here but held in endingText_ while the handler runs.
        SetCell(row, column, typed);
        return;
    }
    // The handler may end another edit of the list before it is done with this one.
    struct Ending {
        std::string& slot;
        std::string& other;
        ~Ending() { slot.swap(other); }
    } ending{endingText_, typed};
    // The guard swaps the earlier endingText_ back when the handler returns, so a nested ending
    // inside the handler leaves the outer text as it was.
    endingText_.swap(typed);
    CellLostFocus(row, column);
}

void Listbox::CancelEdit() {
    if (!Editing()) return;
    // The editor text is reset to the stored text and the edit ends as usual, so CellLostFocus
    // still runs but sees no change.
    editText_ = Cell(editRow_, editColumn_);
    EndEdit();
}

void Listbox::SettleEdit() {
    EndEdit();
    // A refused text waiting to open again is opened and ended, so that its own handler
    // settles it where it was typed.
    if (RefusedEditPending() && ReopenRefused()) EndEdit();
    ClearRefused();
}

int Listbox::RowOfIdentity(uint64_t identity) const {
    // A linear search; -1 when no row has that identity any more.
    const auto found =
        std::find_if(rows_.begin(), rows_.end(), [identity](const Row& r) { return r.identity == identity; });
    return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

void Listbox::ClearRefused() {
    if (!refused_) return;
    // A row held back is stored again from now on: work derived from it is made anew.
    const int held = HeldBackRow();
    refused_.reset();
    if (held >= 0) rows_[static_cast<size_t>(held)].revision = NextRevision();
}

// Records text a handler refused so the cell can reopen with it; the row and column are checked
// first, and an earlier refusal is cleared.
void Listbox::KeepRefusedEdit(int row, int column, std::string typed) {
    Row& r = RowAt(row);
    CheckColumn(column);
    ClearRefused();
    // Only an ending caused by the editor's keys (endingFromEditor_, set in UserKey) is kept.
    if (!endingFromEditor_) return;
    // A row that holds no text yet (one just added) is held back until its text is taken,
    // whatever else is typed into it meanwhile.
    const bool hold = RowHoldsNoText(row);
    // The record holds the cell's text at this moment, so a reopen can see whether someone stored
    // other text since, and a new serial that tells this refusal from later ones.
    refused_ = RefusedEdit{r.identity, column, hold, std::move(typed), Cell(row, column), ++refusedSerial_};
    if (hold) r.revision = NextRevision();
    // The reopen waits until no handler runs; the weak pointer skips a list that is gone by then,
    // and the serial skips a refusal that was cleared or replaced meanwhile.
    std::weak_ptr<Control> self = weak_from_this();
    WhenNoHandlerRuns([self, serial = refused_->serial] {
        auto list = std::static_pointer_cast<Listbox>(self.lock());
        if (!list || !list->refused_ || list->refused_->serial != serial) return;
        auto window = list->Window();
        // With no window, a closed window or a failed reopen, the refusal is dropped.
        if (!window || window->IsClosed() || !list->ReopenRefused()) list->ClearRefused();
    });
}

bool Listbox::ReopenRefused() {
    // Expects refused_ to be set, as both callers check.
    const int row = RowOfIdentity(refused_->identity), column = refused_->column;
    const uint64_t serial = refused_->serial;
    // Fails when the row is gone or its cell no longer holds the text it had at the refusal.
    if (row < 0 || Cell(row, column) != refused_->before) return false;
    EditCell(row, column);
    // Opening the cell may end another edit whose handlers clear or replace the refusal; then the
    // answer is only whether some edit is open.
    if (!refused_ || refused_->serial != serial) return Editing();
    if (editRow_ != row || editColumn_ != column) {
        // A handler moved the edit elsewhere: the refused text is given up.
        ClearRefused();
        return true;
    }
    // The editor shows the refused text again for correction, not the stored cell text.
    editText_ = refused_->typed;
    if (view_) view_->SyncEditor();
    return true;
}

bool Listbox::RefusedEditPending() const {
    return refused_ && RowOfIdentity(refused_->identity) >= 0;
}

int Listbox::HeldBackRow() const {
    // Only a refusal marked to hold its row names one; -1 otherwise or when the row is gone.
    return refused_ && refused_->holdRow ? RowOfIdentity(refused_->identity) : -1;
}

bool Listbox::RowHoldsNoText(int row) const {
    const Row& r = RowAt(row);
    // A row with no stored cells also counts as holding no text.
    return std::all_of(r.cells.begin(), r.cells.end(), [](const std::string& cell) { return cell.empty(); });
}

void Listbox::StopEditSilently() {
    // Ends an edit with no handler events and no text stored, updating only the editor and a
    // repaint.
    if (!Editing()) return;
    editRow_ = editColumn_ = -1;
    editText_.clear();
    if (view_) view_->SyncEditor();
    ViewCellsChanged();
}

// --- drag and drop ----------------------------------------------------------------------------

void Listbox::AcceptFileDrop(const std::string& typeName) {
    (void)typeName; // the layer knows no extensions by name: such a type admits every file
    // Every file is admitted from now on, whatever extensions were listed before.
    acceptsFiles_ = true;
    fileExtensions_.clear();
    if (view_) view_->SyncDrops();
}

void Listbox::AcceptFileDrop(const FileType& type) {
    // A list that already admits every file stays that way; a narrower type does not restrict it.
    bool wasAll = acceptsFiles_ && fileExtensions_.empty();
    acceptsFiles_ = true;
    if (wasAll) {
        if (view_) view_->SyncDrops();
        return;
    }
    std::vector<std::string> extensions;
    // Extensions may be split by ";" or ",", and are lowercased with leading dots and stars
    // stripped: "*.TXT; .md" gives "txt" and "md". They are added to earlier ones; a type with
    // none admits every file.
    for (auto& e : SplitAt(ReplaceAll(type.Extensions, ";", ","), ',')) {
        std::string t = Lowercase(Trim(e));
        while (!t.empty() && (t.front() == '.' || t.front() == '*'))
            t.erase(t.begin());
        if (!t.empty()) extensions.push_back(t);
    }
    if (extensions.empty())
        fileExtensions_.clear();
    else
        fileExtensions_.insert(fileExtensions_.end(), extensions.begin(), extensions.end());
    if (view_) view_->SyncDrops();
}

void Listbox::AcceptTextDrop() {
    acceptsText_ = true;
    if (view_) view_->SyncDrops();
}

bool Listbox::AcceptsFile(const std::string& path) const {
    if (!acceptsFiles_) return false;
    if (fileExtensions_.empty()) return true;
    auto dot = path.rfind('.');
    auto slash = path.rfind('/');
    // The extension follows the last dot, and only when that dot comes after the last '/':
    // "x.tar.gz" gives "gz", "/a.b/file" gives none and is refused.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    std::string ext = Lowercase(path.substr(dot + 1));
    return std::find(fileExtensions_.begin(), fileExtensions_.end(), ext) != fileExtensions_.end();
}

void Listbox::MoveRow(int from, int to) {
    // The row is taken out first, so `to` is its final index. With five rows, moving 1 to 3 leaves
    // it at index 3. Neither index is checked here; UserDragReorder checks them.
    Row moving = std::move(rows_[static_cast<size_t>(from)]);
    rows_.erase(rows_.begin() + from);
    rows_.insert(rows_.begin() + to, std::move(moving));
    anchor_ = IndexAfterMove(anchor_, from, to);
    lastIndex_ = IndexAfterMove(lastIndex_, from, to);
    editRow_ = IndexAfterMove(editRow_, from, to);
    // The selection flags move with the rows, so only the first selected row is recounted and no
    // Change is raised.
    RecountFirstSelected(0);
    ViewRowsChanged();
}

// --- appearance -------------------------------------------------------------------------------

void Listbox::SetDefaultRowHeight(int height) {
    // Zero or negative means an automatic height.
    defaultRowHeight_ = height > 0 ? height : -1;
    ViewSettingsChanged();
}

int Listbox::RowHeight() const {
    if (defaultRowHeight_ > 0) return defaultRowHeight_;
    // The automatic height is the text size plus 7, with 13 for a text size of 0, giving 20.
    return (TextSize() > 0 ? TextSize() : 13) + 7;
}

void Listbox::SetGridLinesHorizontal(int style) {
    gridHorizontal_ = style;
    ViewCellsChanged();
}
void Listbox::SetGridLinesVertical(int style) {
    gridVertical_ = style;
    ViewCellsChanged();
}
void Listbox::SetScrollBarVertical(bool v) {
    scrollBarVertical_ = v;
    ViewSettingsChanged();
}
void Listbox::SetScrollBarHorizontal(bool v) {
    scrollBarHorizontal_ = v;
    ViewSettingsChanged();
}
void Listbox::SetUseFocusRing(bool v) {
    useFocusRing_ = v;
    ViewSettingsChanged();
}
void Listbox::SetBorder(bool v) {
    border_ = v;
    ViewSettingsChanged();
}

int Listbox::ScrollPosition() const {
    return view_ ? view_->ScrollPosition() : scrollPosition_;
}

void Listbox::SetScrollPosition(int row) {
    // Clamped to the rows that exist; an empty list gives 0.
    scrollPosition_ = std::clamp(row, 0, std::max(0, ListCount() - 1));
    if (view_) view_->SetScrollPosition(scrollPosition_);
}

void Listbox::CellRect(int row, int column, int& left, int& top, int& width, int& height) const {
    // The view answers first when it can; the rest is the list's own geometry.
    if (view_ && view_->CellRect(row, column, left, top, width, height)) return;
    // Without a view: the list's own geometry, a border pixel, a heading as high as a row.
    auto widths = ComputeColumnWidths(columnWidths_, columnCount_, AvailableWidth());
    int inset = border_ ? 1 : 0;
    left = inset;
    for (int c = 0; c < column && c < columnCount_; ++c)
        left += widths[static_cast<size_t>(c)];
    width = column >= 0 && column < columnCount_ ? widths[static_cast<size_t>(column)] : 0;
    height = RowHeight();
    // With a border, a heading, rows 20 high and row 2 scrolled to the top, row 5 has top 1 + 20 +
    // 3 × 20 = 81. A column past the count gets width 0 at the right end.
    top = inset + (hasHeading_ ? RowHeight() : 0) + (row - scrollPosition_) * height;
}

int Listbox::RowFromXY(int x, int y) const {
    if (view_) return view_->RowAt(x, y);
    int inset = border_ ? 1 : 0, headerHeight = hasHeading_ ? RowHeight() : 0;
    if (x < inset || y < inset + headerHeight) return -1;
    // The reverse of CellRect: y 81 gives (81 − 1 − 20) / 20 = 3 rows below the top, so row 5.
    // Points above the rows or below the last give -1.
    int row = scrollPosition_ + (y - inset - headerHeight) / RowHeight();
    return row < ListCount() ? row : -1;
}

int Listbox::ColumnFromXY(int x, int y) const {
    if (view_) return view_->ColumnAt(x, y);
    (void)y;
    auto widths = ComputeColumnWidths(columnWidths_, columnCount_, AvailableWidth());
    int edge = border_ ? 1 : 0;
    for (int c = 0; c < columnCount_; ++c) {
        edge += widths[static_cast<size_t>(c)];
        // Zero-width columns are never hit, so a point at their edge goes to the next shown
        // column.
        if (x < edge && widths[static_cast<size_t>(c)] > 0) return c;
    }
    return -1;
}

void Listbox::Refresh() {
    if (view_) view_->RepaintSoon();
}

// --- the user's actions -----------------------------------------------------------------------

void Listbox::UserPress(int row, int column, int x, int y, int modifiers) {
    // Like every User* entry, the press goes through Dispatch.
    Dispatch([&] { PressInsideList(row, column, x, y, modifiers); });
}

// One press in the list, in the order the program relies on. Returns false when the
// press was consumed by MouseDown, so that a double click goes no further.
bool Listbox::PressInsideList(int row, int column, int x, int y, int modifiers) {
    if (!Enabled()) return false;
    const bool contextual = (modifiers & ContextualButton) != 0;
    // IsContextualClick answers for this press in every handler it reaches.
    ContextualScope scope(contextual);
    // Every edit of the window ends before anything else the press causes, the selection
    // change above all; the press stays on the row it was made on.
    if (row >= ListCount()) row = -1;
    // The row is followed by identity (0 for no row) because settling edits may run handlers that
    // add, remove or sort rows.
    const uint64_t pressed = row >= 0 ? rows_[static_cast<size_t>(row)].identity : 0;
    SettleWindowEdits();
    // When the pressed row went away, the press ends there.
    if (row >= 0 && (row = RowOfIdentity(pressed)) < 0) return false;
    if (!hasFocus_) {
        hasFocus_ = true;
        GotFocus();
    }
    // MouseDown returning true takes the whole press: no CellClick, selection or menu.
    if (MouseDown(x, y)) return false;
    if (row >= ListCount()) row = -1;
    // A row pressed outside the columns counts as a press in column 0.
    if (row >= 0 && (column < 0 || column >= columnCount_)) column = 0;
    bool consumed = false, wasSelected = false;
    if (row >= 0) {
        // Read before CellClick and selection, so only a row selected before this press can start
        // an edit below.
        wasSelected = rows_[static_cast<size_t>(row)].selected;
        int left, top, width, height;
        CellRect(row, column, left, top, width, height);
        // CellClick gets the point relative to the cell's top left; handlers may remove rows,
        // checked again.
        consumed = CellClick(row, column, x - left, y - top);
        if (row >= ListCount()) row = -1;
    }
    if (!consumed) {
        SelectForPress(row, modifiers);
        // A plain, non-contextual press on a row selected before and after opens an editable,
        // shown cell: the first press selects, a later one edits.
        if (row >= 0 && row < ListCount() && !contextual && wasSelected && modifiers == NoModifier &&
            rows_[static_cast<size_t>(row)].selected && CellEditable(row, column) && ColumnShown(column))
            EditCell(row, column);
    }
    if (contextual) {
        // The contextual menu is built into a fresh item and popped up only when the handler
        // returns true and adds items; contextMenu_ keeps it until UserContextualChoice.
        Ref<MenuItem> base = New<MenuItem>();
        if (ConstructContextualMenu(base, x, y) && base->Count() > 0) {
            contextMenu_ = base;
            if (view_) view_->PopUpContextualMenu(base, x, y);
        }
    }
    return true;
}

void Listbox::SelectForPress(int row, int modifiers) {
    bool changed = false;
    const bool contextual = (modifiers & ContextualButton) != 0;
    if (row < 0) {
        // A press below the rows clears the selection, unless a selection is required, the press
        // is contextual, or Shift or Command is held.
        if (!requiresSelection_ && !contextual && !(modifiers & (ShiftKey | CommandKey)))
            changed = ClearSelection();
    } else if (contextual && rows_[static_cast<size_t>(row)].selected) {
        // A contextual click keeps a selection it falls into.
    } else if (selectionType_ == SelectionMultiple && (modifiers & ShiftKey) && anchor_ >= 0 &&
               anchor_ < ListCount()) {
        // Shift selects the range from the anchor, leaving the anchor where it was: anchor 2 and a
        // press on 5 select 2 through 5. Without Command rows outside it are deselected; with
        // Command the range is added.
        int lo = std::min(anchor_, row), hi = std::max(anchor_, row);
        if (!(modifiers & CommandKey)) {
            for (int i = 0; i < ListCount(); ++i)
                if (i < lo || i > hi) changed |= SelectRow(i, false);
        }
        for (int i = lo; i <= hi; ++i)
            changed |= SelectRow(i, true);
    } else if (selectionType_ == SelectionMultiple && (modifiers & CommandKey)) {
        // Command toggles the row and moves the anchor to it.
        changed = SelectRow(row, !rows_[static_cast<size_t>(row)].selected);
        anchor_ = row;
    } else {
        changed = SelectOnly(row);
        anchor_ = row;
    }
    // One Change for the whole press, however many rows changed.
    if (changed) RaiseChange();
}

void Listbox::UserRelease(int x, int y) {
    Dispatch([&] {
        if (Enabled()) MouseUp(x, y);
    });
}

void Listbox::UserDoubleClick(int row, int column, int x, int y) {
    Dispatch([&] {
        // A press that MouseDown took gets no DoubleClick.
        if (!PressInsideList(row, column, x, y, NoModifier)) return;
        DoubleClick();
        // A handler that made the cell editable (a rename) starts the edit at once.
        if (row >= 0 && row < ListCount() && column >= 0 && column < columnCount_ && !Editing() &&
            rows_[static_cast<size_t>(row)].selected && CellEditable(row, column))
            EditCell(row, column);
    });
}

bool Listbox::UserKey(const std::string& key, int modifiers) {
    return DispatchResult<bool>(
        [&] {
            // A disabled list or an empty key reports the key as not handled.
            if (!Enabled() || key.empty()) return false;
            if (Editing()) {
                // A text refused as these keys end the edit stays open for correction.
                struct FromEditor {
                    bool& flag;
                    bool before;
                    ~FromEditor() { flag = before; }
                } fromEditor{endingFromEditor_, endingFromEditor_};
                endingFromEditor_ = true;
                int row = editRow_, column = editColumn_;
                // Shift+Tab is the list's own: it moves back, whatever a handler does
                // with Tab to move on.
                const bool backTab = key == kTab && (modifiers & ShiftKey) != 0;
                // CellKeyDown returning true means the handler took the key.
                if (!backTab && CellKeyDown(row, column, key)) return true;
                // A handler that moved the edit elsewhere has dealt with the key.
                if (editRow_ != row || editColumn_ != column)
                    return key == kTab || key == kReturn || key == kEnter;
                if (key == kTab) {
                    StartOwnTabMove(backTab);
                    return true;
                }
                if (key == kReturn || key == kEnter) {
                    EndEdit();
                    return true;
                }
                if (key == kEscape) {
                    CancelEdit();
                    return true;
                }
                // Any other key is reported as not handled.
                return false;
            }
            // Outside an edit KeyDown is asked first; only keys it leaves reach the list's own
            // handling.
            if (KeyDown(key)) return true;
            return OwnKey(key, modifiers);
        },
        true);
}

// Tab in an edit moves it to the next editable, shown cell of the row (Shift: the
// previous one); past the last the edit ends.
void Listbox::StartOwnTabMove(bool backwards) {
    // With columns 1 and 3 editable and shown and an edit in 1, Tab opens 3, and Tab again ends
    // the edit; Shift+Tab from 1 finds nothing before it and ends the edit.
    int row = editRow_;
    for (int c = editColumn_ + (backwards ? -1 : 1); c >= 0 && c < columnCount_; c += backwards ? -1 : 1) {
        if (CellEditable(row, c) && ColumnShown(c)) {
            EditCell(row, c);
            return;
        }
    }
    EndEdit();
}

bool Listbox::OwnKey(const std::string& key, int modifiers) {
    // Navigation keys are always reported as handled, even in an empty list.
    if (key == kUp || key == kDown || key == kPageUp || key == kPageDown || key == kHome || key == kEnd) {
        MoveSelectionByKey(key);
        return true;
    }
    // In a dialog Return belongs to the default button; a double click or typing starts
    // an edit there. Elsewhere Return edits the selected row.
    const bool dialog = window() && PushButton::TakingReturnIn(*window());
    // Outside a dialog, Return edits the selected row, and is unhandled when there is no such
    // cell; inside a dialog it is left to the default button.
    if (key == kReturn || key == kEnter) return !dialog && EditSelectedRow({});
    // In a dialog, typing without Command opens the cell with the typed text in place of its own.
    if (dialog && IsTypedText(key) && !(modifiers & CommandKey)) return EditSelectedRow(key);
    return false;
}

// Up and Down move by a row, Page Up and Page Down by the rows on show, Home and End to
// the ends; the new row is selected alone (Change) and scrolled into view.
void Listbox::MoveSelectionByKey(const std::string& key) {
    const int count = ListCount();
    if (count == 0) return;
    int next;
    if (key == kHome) {
        next = 0;
    } else if (key == kEnd) {
        next = count - 1;
    } else {
        const bool down = key == kDown || key == kPageDown;
        const int step = key == kUp || key == kDown ? 1 : RowsPerPage();
        const int current = ListIndex();
        // With no selection, Down or Page Down starts above the first row and Up or Page Up below
        // the last, so Down selects row 0 and Up the last row.
        const int from = current >= 0 ? current : (down ? -1 : count);
        // The sum is taken in 64 bits before clamping: with 10 rows, row 8 selected and 5 rows per
        // page, Page Down gives 13, clamped to 9.
        next = static_cast<int>(std::clamp<int64_t>(int64_t{from} + (down ? step : -step), 0, count - 1));
    }
    // SetListIndex raises Change when the row differs.
    SetListIndex(next);
    if (view_) view_->ShowRow(next);
}

int Listbox::RowsPerPage() const {
    if (view_)
        if (int rows = view_->RowsPerPage(); rows > 0) return rows;
    const int inset = border_ ? 2 : 0, heading = hasHeading_ ? RowHeight() : 0;
    // Without a usable view answer: the height less border and heading over the row height, at
    // least 1. Height 105, a border, heading and rows of 20 give (105 − 2 − 20) / 20 = 4.
    return std::max(1, (Height() - inset - heading) / RowHeight());
}

// Starts editing the first editable cell on show of the selected row, with `typed` in
// place of its text when given. False when there is no such cell.
bool Listbox::EditSelectedRow(const std::string& typed) {
    // Only the first selected row is edited.
    const int row = ListIndex();
    if (row < 0) return false;
    for (int c = 0; c < columnCount_; ++c) {
        if (!CellEditable(row, c) || !ColumnShown(c)) continue;
        EditCell(row, c);
        // The typed text goes in only when the edit opened on that cell, since handlers may move
        // it; the result is true either way.
        if (!typed.empty() && editRow_ == row && editColumn_ == c) SetEditText(typed);
        return true;
    }
    return false;
}

bool Listbox::UserWheel(int x, int y, int deltaX, int deltaY) {
    return DispatchResult<bool>([&] { return MouseWheel(x, y, deltaX, deltaY); }, true);
}

void Listbox::UserHeaderPress(int column) {
    Dispatch([&] {
        if (!Enabled() || column < 0 || column >= columnCount_) return;
        SettleWindowEdits();
        // HeaderPressed returning true keeps the list from sorting.
        if (HeaderPressed(column)) return;
        // Pressing the sorted column again makes a descending column ascending and any other
        // direction descending; another column becomes the sorted one with its own direction.
        if (sortedColumn_ == column)
            SetColumnSortDirection(column, ColumnSortDirection(column) == SortDescending ? SortAscending
                                                                                         : SortDescending);
        else
            SetSortedColumn(column);
        Sort();
    });
}

void Listbox::UserDragReorder(int row, int newPosition) {
    Dispatch([&] {
        if (!Enabled() || !enableDragReorder_) return;
        if (row < 0 || row >= ListCount() || newPosition < 0 || newPosition >= ListCount() ||
            row == newPosition)
            return;
        const int count = ListCount();
        SettleWindowEdits();
        // Settling edits may change the rows; a different count ends the drag unmoved.
        if (ListCount() != count) return; // the drag was of rows as they were
        // draggedRow_ names the dragged row while DragReorderRows runs and is reset even when the
        // handler throws.
        draggedRow_ = row;
        bool refused = false;
        try {
            refused = DragReorderRows(newPosition, -1);
        } catch (...) {
            draggedRow_ = -1;
            throw;
        }
        draggedRow_ = -1;
        // True from the handler refuses the move; rows removed meanwhile make the indexes invalid
        // and also stop it.
        if (refused || row >= ListCount() || newPosition >= ListCount()) return;
        MoveRow(row, newPosition);
    });
}

void Listbox::UserDrop(DragItem& item, int action) {
    Dispatch([&] {
        if (!Enabled()) return;
        // Edits are settled before DropObject sees the drop.
        SettleWindowEdits();
        DropObject(item, action);
    });
}

void Listbox::UserFocusIn() {
    Dispatch([&] {
        // A list that already has focus gets no second GotFocus.
        if (hasFocus_) return;
        hasFocus_ = true;
        GotFocus();
    });
}

void Listbox::UserFocusOut() {
    Dispatch([&] {
        // The focus went elsewhere: the edit ends as a click there ends it, a refused text
        // given up.
        EndEdit();
        if (!hasFocus_) return;
        hasFocus_ = false;
        LostFocus();
    });
}

void Listbox::UserEditText(const std::string& text) {
    Dispatch([&] { SetEditText(text); });
}

void Listbox::UserContextualChoice(const Ref<MenuItem>& hit) {
    Dispatch([&] {
        // The held menu is released before the handler; a dismissed menu (nil) runs no handler.
        contextMenu_ = nullptr;
        if (hit) ContextualMenuAction(hit);
    });
}

void Listbox::SimulateClick(int row, int column, int modifiers) {
    int left = 0, top = 0, width = 0, height = 0;
    // A row below 0 is pressed in the area just under the last row; a negative column is pressed
    // at column 0's place, and PressInsideList maps it to column 0.
    if (row >= 0)
        CellRect(row, std::max(0, column), left, top, width, height);
    else
        CellRect(ListCount(), 0, left, top, width, height);
    int x = left + width / 2, y = top + height / 2;
    UserPress(row, column, x, y, modifiers);
    UserRelease(x, y);
}

void Listbox::SimulateDoubleClick(int row, int column) {
    // A double click is a full click first, then the double press and its release, as a person's
    // would be.
    SimulateClick(row, column);
    int left = 0, top = 0, width = 0, height = 0;
    CellRect(row, std::max(0, column), left, top, width, height);
    int x = left + width / 2, y = top + height / 2;
    UserDoubleClick(row, column, x, y);
    UserRelease(x, y);
}

// --- the view -----------------------------------------------------------------------------------

QWidget* Listbox::MakeWidget(QWidget* content) {
    auto* view = new ListboxView(this, content);
    // The view is made with this list and kept in view_; every View* call and geometry question
    // goes to it from then on.
    view_ = view;
    return view;
}

void Listbox::SyncWidget() {
    if (view_) view_->SyncAll();
}

void Listbox::WindowClosing() {
    // Closing settled the edits first (Window::SettleEdits); one begun since goes quietly.
    StopEditSilently();
}

void Listbox::SettleWindowEdits() {
    // With a window, every edit in the window settles; without one, only this list's.
    if (auto* w = window())
        w->SettleEdits();
    else
        SettleEdit();
}

// For changes to the rows themselves: count, order or visible columns.
void Listbox::ViewRowsChanged() {
    if (view_) view_->RowsChanged();
}

// Cell contents and selection only need a repaint.
void Listbox::ViewCellsChanged() {
    if (view_) view_->RepaintSoon();
}

// For appearance settings such as headings, widths, borders and sorting.
void Listbox::ViewSettingsChanged() {
    if (view_) view_->SettingsChanged();
}
