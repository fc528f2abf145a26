/*
 * Tests the list control's events, editing, sorting, reordering, column widths and parsing, then
 * its real Qt view. The ListboxEvents fixture keeps a list outside any window and writes each
 * handler call to a log, so each test compares the order the events came in against an expected
 * list of strings. ListboxTabbing builds on that fixture with the expense list's column layout.
 * ListboxQtView puts the list in a constructed window and sends Qt mouse events to the view's
 * viewport, so selection, editing and refused edits are checked through the real widget.
 */
#include "ScriptedResponder.h"

#include "platform/Listbox.h"
#include "platform/MenuItem.h"
#include "platform/Testing.h"
#include "platform/Text.h"
#include "platform/Window.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A list of rows "r0".."rN" whose events are written to a log, so that a test reads the
// order in which they came.
class ListboxEvents : public ::testing::Test {
  protected:
    // A new list for each test, outside any window: the tests drive it through its Simulate and
    // User calls rather than Qt events.
    Ref<Listbox> list = New<Listbox>();
    std::vector<std::string> log;

    // Every handler writes a line to the log. A test that needs other behaviour replaces only that
    // one handler and keeps the rest logging.
    void SetUp() override {
        list->SetBounds(0, 0, 200, 200);
        list->Change = [this] { log.push_back("Change " + Str(list->ListIndex())); };
        list->GotFocus = [this] { log.push_back("GotFocus"); };
        list->LostFocus = [this] { log.push_back("LostFocus"); };
        list->CellGotFocus = [this](int r, int c) { log.push_back("CellGotFocus " + Str(r) + "," + Str(c)); };
        list->CellTextChange = [this](int r, int c) {
            log.push_back("CellTextChange " + Str(r) + "," + Str(c));
        };
        // Takes every text typed, as a handler that accepts it does.
        list->CellLostFocus = [this](int r, int c) {
            log.push_back("CellLostFocus " + Str(r) + "," + Str(c));
            // Writes the typed text back into the cell, so an edit ended here keeps what was typed
            // unless a test replaces this handler.
            list->SetCell(r, c, list->EndingText());
        };
    }
    void Fill(int rows) {
        for (int i = 0; i < rows; ++i)
            list->AddRow("r" + Str(i));
    }
    // Column 0 of every row, top to bottom, so a test can check the row order against a Log.
    std::vector<std::string> Column0() const {
        std::vector<std::string> texts;
        for (int i = 0; i < list->ListCount(); ++i)
            texts.push_back(list->Cell(i, 0));
        return texts;
    }
};

using Log = std::vector<std::string>;

TEST_F(ListboxEvents, ChangeFromListIndexIsNestedAndRunsToItsEndBeforeTheSetterReturns) {
    Fill(3);
    // As the budget list does with its header row: selecting row 0 clears the selection
    // from inside the handler.
    list->Change = [this] {
        log.push_back("enter " + Str(list->ListIndex()));
        if (list->ListIndex() == 0) list->SetListIndex(-1);
        log.push_back("leave " + Str(list->ListIndex()));
    };
    // SetListIndex(0) enters Change with 0. The handler sets -1, which runs a whole nested Change
    // ("enter -1", "leave -1") before the outer one logs "leave -1".
    list->SetListIndex(0);
    EXPECT_EQ(log, (Log{"enter 0", "enter -1", "leave -1", "leave -1"}));
    EXPECT_EQ(list->ListIndex(), -1);

    log.clear();
    // The list is already at -1, so this call raises nothing. Then one Change for 2; the second
    // SetListIndex(2) and SetSelected(2, true) change nothing and raise nothing.
    list->SetListIndex(-1);
    list->SetListIndex(2);
    list->SetListIndex(2);
    list->SetSelected(2, true);
    EXPECT_EQ(log, (Log{"enter 2", "leave 2"})) << "no Change while the selection stays the same";
}

TEST_F(ListboxEvents, RemovingRowsAndClearingRaiseChangeOnlyWhenTheSelectionChanges) {
    Fill(4);
    list->SetListIndex(2);
    log.clear();

    // Row 2 ("r2") shifts to index 1 with no Change, because the same row stays selected.
    list->RemoveRow(0); // an unselected row: the selected one only moves up
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(list->ListIndex(), 1);
    EXPECT_EQ(list->Text(), "r2");

    list->Change = [this] {
        log.push_back("Change " + Str(list->ListIndex()) + " of " + Str(list->ListCount()));
    };
    // Index 1 is now the selected row, so removing it clears the selection. The handler sees 2
    // rows: 4 less the 2 removed.
    list->RemoveRow(1);
    EXPECT_EQ(log, (Log{"Change -1 of 2"})) << "raised after the removal, before RemoveRow returns";

    log.clear();
    list->DeleteAllRows();
    EXPECT_TRUE(log.empty()) << "nothing was selected";

    Fill(2);
    list->SetListIndex(1);
    log.clear();
    list->DeleteAllRows();
    EXPECT_EQ(log, (Log{"Change -1 of 0"}));
    // An empty list has LastIndex -1.
    EXPECT_EQ(list->LastIndex(), -1);
}

TEST_F(ListboxEvents, MultipleSelectionRemovedFromTheLastRowDownKeepsTheOthersInOrder) {
    // Rows 1 and 3 selected out of r0..r4; ListIndex reports the lower one, 1, not the one
    // selected last.
    Fill(5);
    list->SetSelectionType(Listbox::SelectionMultiple);
    list->SetSelected(3, true);
    list->SetSelected(1, true);
    EXPECT_EQ(list->SelCount(), 2);
    EXPECT_EQ(list->ListIndex(), 1);
    // Removing from the last row back keeps the indices of the rows not yet checked valid.
    for (int i = list->ListCount() - 1; i >= 0; --i)
        if (list->Selected(i)) list->RemoveRow(i);
    EXPECT_EQ(Column0(), (Log{"r0", "r2", "r4"}));
    EXPECT_EQ(list->SelCount(), 0);
    EXPECT_EQ(list->ListIndex(), -1);

    // A plain click keeps one row, Shift extends from the anchor, Ctrl toggles.
    list->SimulateClick(0, 0);
    // Row 0 is the anchor, so a Shift click on row 2 selects rows 0 to 2, three rows. The Ctrl
    // (CommandKey) click on row 1 then leaves two.
    list->SimulateClick(2, 0, Listbox::ShiftKey);
    EXPECT_EQ(list->SelCount(), 3);
    list->SimulateClick(1, 0, Listbox::CommandKey);
    EXPECT_FALSE(list->Selected(1));
    EXPECT_EQ(list->SelCount(), 2);
}

TEST_F(ListboxEvents, AnEditEndsBeforeTheFocusGoesAndBeforeTheClickSelects) {
    Fill(3);
    list->SetColumnType(0, Listbox::TypeEditable);
    list->SetListIndex(1);
    // The log already holds "Change 1" from SetListIndex. Starting the edit adds GotFocus and
    // CellGotFocus, and SetEditText adds CellTextChange.
    list->EditCell(1, 0);
    list->SetEditText("renamed");
    EXPECT_EQ(list->Cell(1, 0), "r1") << "the cell takes the typed text when the edit ends";
    const uint64_t revision = list->RowRevision(1);
    std::string cellWhileJudged, typedWhileJudged;
    list->CellLostFocus = [&](int r, int c) {
        cellWhileJudged = list->Cell(r, c);
        typedWhileJudged = list->EndingText();
        log.push_back("CellLostFocus " + Str(r) + "," + Str(c));
        list->SetCell(r, c, list->EndingText());
    };
    // The click ends the edit first (CellLostFocus), and only then selects row 2 (Change 2).
    list->SimulateClick(2, 0);
    EXPECT_EQ(cellWhileJudged, "r1") << "the handler decides before the cell takes the text";
    EXPECT_EQ(typedWhileJudged, "renamed");
    EXPECT_EQ(log, (Log{"Change 1", "GotFocus", "CellGotFocus 1,0", "CellTextChange 1,0", "CellLostFocus 1,0",
                        "Change 2"}));
    EXPECT_EQ(list->Cell(1, 0), "renamed");
    // The cell taking the new text changes the row's revision.
    EXPECT_NE(list->RowRevision(1), revision);

    log.clear();
    list->EditCell(2, 0);
    // Losing the focus ends the edit first, so CellLostFocus comes before LostFocus.
    list->UserFocusOut();
    EXPECT_EQ(log, (Log{"CellGotFocus 2,0", "CellLostFocus 2,0", "LostFocus"}));
    EXPECT_FALSE(list->Editing());
}

TEST_F(ListboxEvents, ClickingAnEditableCellOfTheSelectedRowStartsEditingAndEscapeRestoresIt) {
    Fill(2);
    list->SetColumnType(0, Listbox::TypeEditable);
    // The row is not yet selected, so this click selects it and a second click on the same cell
    // starts the edit.
    list->SimulateClick(0, 0);
    EXPECT_FALSE(list->Editing()) << "the first click only selects";
    list->SimulateClick(0, 0);
    ASSERT_TRUE(list->Editing());
    list->SetEditText("typed");
    // Chr(27), Escape, drops "typed", and the cell keeps "r0".
    list->UserKey(Chr(27));
    EXPECT_EQ(list->Cell(0, 0), "r0");
    EXPECT_FALSE(list->Editing());
}

// Columns 0 to 2 editable and column 3 hidden, as the expense list has them.
class ListboxTabbing : public ListboxEvents {
  protected:
    void SetUp() override {
        ListboxEvents::SetUp();
        // Five columns but widths for three, so columns 3 and 4 get no width. Column 3 is editable
        // yet hidden.
        list->SetColumnCount(5);
        list->SetColumnWidths("40%,30%,30%");
        for (int c : {0, 1, 2, 3})
            list->SetColumnType(c, Listbox::TypeEditable);
        Fill(2);
        list->SetListIndex(0);
        log.clear();
    }
};

TEST_F(ListboxTabbing, TabMovesToTheNextShownEditableCellAndReturnEnds) {
    list->EditCell(0, 0);
    list->UserKey(Chr(9));
    EXPECT_EQ(list->EditColumn(), 1);
    list->UserKey(Chr(9));
    EXPECT_EQ(list->EditColumn(), 2);
    // No shown editable cell lies after column 2, because column 3 has zero width. So Tab ends the
    // edit rather than moving into it.
    list->UserKey(Chr(9));
    EXPECT_FALSE(list->Editing()) << "column 3 has no width: the edit ends";
    list->EditCell(0, 1);
    // Chr(13), Return, ends the edit in place, and CellLostFocus is the last event.
    list->UserKey(Chr(13));
    EXPECT_FALSE(list->Editing());
    EXPECT_EQ(log.back(), "CellLostFocus 0,1");
}

TEST_F(ListboxTabbing, AHandlerThatMovesTheEditOnTabIsNotFollowedByTheListsOwnMove) {
    // The handler moves the edit itself and returns false. The list must then not add its own
    // move, or the edit would land on column 2.
    list->CellKeyDown = [this](int, int column, const std::string& key) {
        if (key == Chr(9) && column < 2) list->EditCell(list->ListIndex(), column + 1);
        return false;
    };
    list->EditCell(0, 0);
    list->UserKey(Chr(9));
    EXPECT_EQ(list->EditColumn(), 1);
    EXPECT_EQ(log, (Log{"GotFocus", "CellGotFocus 0,0", "CellLostFocus 0,0", "CellGotFocus 0,1"}));
}

TEST_F(ListboxEvents, DoubleClickThatMakesTheColumnEditableStartsTheRename) {
    Fill(3);
    // The double click selects row 1 first. Once this handler has made column 0 editable, the list
    // starts the rename (CellGotFocus after DoubleClick).
    list->DoubleClick = [this] {
        log.push_back("DoubleClick");
        list->SetColumnType(0, Listbox::TypeEditable);
    };
    list->SimulateDoubleClick(1, 0);
    EXPECT_EQ(log, (Log{"GotFocus", "Change 1", "DoubleClick", "CellGotFocus 1,0"}));
    EXPECT_TRUE(list->Editing());
}

TEST_F(ListboxEvents, DragReorderComesBeforeTheMoveMayBeRefusedAndTheSelectionFollows) {
    Fill(5);
    list->SetEnableDragReorder(true);
    list->SetListIndex(3);
    log.clear();
    // Asked before the move: row 3 still holds "r3" and DraggedRow is 3. Returning true refuses
    // the move, so the move to position 0 leaves the rows as they were.
    list->DragReorderRows = [this](int newPosition, int parent) {
        log.push_back("DragReorderRows " + Str(newPosition) + " " + Str(parent) + " " + list->Cell(3, 0) +
                      " " + Str(list->DraggedRow()));
        return newPosition == 0; // nothing goes above the first row
    };
    list->UserDragReorder(3, 0);
    EXPECT_EQ(Column0(), (Log{"r0", "r1", "r2", "r3", "r4"}));
    EXPECT_EQ(list->ListIndex(), 3);

    // Allowed: "r3" goes to index 1 and the selection goes with it.
    list->UserDragReorder(3, 1);
    EXPECT_EQ(log, (Log{"DragReorderRows 0 -1 r3 3", "DragReorderRows 1 -1 r3 3"}));
    EXPECT_EQ(Column0(), (Log{"r0", "r3", "r1", "r2", "r4"}));
    EXPECT_EQ(list->ListIndex(), 1);
    EXPECT_EQ(list->Text(), "r3");

    // "r3", now at index 1, moves to the end. The log holds only the three DragReorderRows lines,
    // so no Change was raised.
    list->UserDragReorder(1, 4);
    EXPECT_EQ(Column0(), (Log{"r0", "r1", "r2", "r4", "r3"}));
    EXPECT_EQ(list->ListIndex(), 4);
    EXPECT_EQ(log.size(), 3u) << "a move raises no Change";
}

TEST_F(ListboxEvents, HeaderPressSortsUnlessConsumedAndCompareRowsMayDecide) {
    for (auto t : {"10", "9", "100"})
        list->AddRow(t);
    list->SetListIndex(1); // "9"
    // By default the sort compares text, so "100" comes before "9". The selection follows "9" to
    // its new index.
    list->UserHeaderPress(0);
    EXPECT_EQ(Column0(), (Log{"10", "100", "9"})) << "text order by default";
    EXPECT_EQ(list->Text(), "9");

    // Returning true means result decides the order, here by numeric value.
    list->CompareRows = [this](int a, int b, int column, int& result) {
        result = Val(list->Cell(a, column)) > Val(list->Cell(b, column)) ? 1 : -1;
        return true;
    };
    list->UserHeaderPress(0); // same column again: descending
    EXPECT_EQ(Column0(), (Log{"100", "10", "9"}));

    list->HeaderPressed = [](int) { return true; };
    // HeaderPressed returns true, so the press is taken and no sort happens. Without that, this
    // third press would flip the order back to ascending, 9, 10, 100.
    list->UserHeaderPress(0);
    EXPECT_EQ(Column0(), (Log{"100", "10", "9"}));
}

TEST_F(ListboxEvents, AContextualClickConsumedByCellClickLeavesTheSelectionAndStillAsksForAMenu) {
    Fill(3);
    list->SetColumnCount(2);
    list->SetListIndex(0);
    log.clear();
    // True consumes a contextual click on any column but 1. The selection then stays where it was,
    // but the menu is still built.
    list->CellClick = [this](int row, int column, int, int) {
        log.push_back("CellClick " + Str(row) + "," + Str(column) +
                      (IsContextualClick() ? " contextual" : ""));
        return IsContextualClick() && column != 1;
    };
    list->ConstructContextualMenu = [this](const Ref<MenuItem>& base, int, int) {
        auto item = New<MenuItem>();
        item->Text = "Print";
        base->Append(item);
        return true;
    };
    list->ContextualMenuAction = [this](const Ref<MenuItem>& hit) {
        log.push_back("ContextualMenuAction " + hit->Text);
        return true;
    };
    list->SimulateClick(2, 0, Listbox::ContextualButton);
    EXPECT_EQ(list->ListIndex(), 0);
    ASSERT_TRUE(list->PendingContextualMenu());
    list->UserContextualChoice(list->PendingContextualMenu()->Item(0));
    // CellClick does not take this click, so it selects row 2 and Change comes after CellClick.
    list->SimulateClick(2, 1, Listbox::ContextualButton); // column 1 is not consumed: it selects
    EXPECT_EQ(log, (Log{"GotFocus", "CellClick 2,0 contextual", "ContextualMenuAction Print",
                        "CellClick 2,1 contextual", "Change 2"}));
    EXPECT_FALSE(IsContextualClick());
}

TEST(ListboxColumns, WidthsFromTheDesignTextLeaveUnlistedColumnsWithoutWidth) {
    struct Case {
        std::string widths;
        int columns, available;
        std::vector<int> expected;
    };
    for (const Case& c : std::vector<Case>{
             {"5%,35%,15%,15%,15%,15%", 7, 717, {36, 251, 107, 108, 107, 108, 0}},
             {"40%,20%,20%,20%", 5, 682, {273, 136, 137, 136, 0}},
             {"", 1, 173, {173}},
             {"", 3, 100, {33, 34, 33}},
             {"100,*", 3, 300, {100, 200, 0}},
             {"*,2*", 2, 300, {100, 200}},
             {"70%,30%", 2, 0, {0, 0}},
             // A width beyond any screen saturates rather than wrapping round.
             {"1e300,*", 2, 300, {2147483647, 0}},
         }) {
        auto widths = Listbox::ComputeColumnWidths(c.widths, c.columns, c.available);
        EXPECT_EQ(widths, c.expected) << c.widths;
    }

    Listbox list;
    list.SetColumnCount(5);
    // Four widths for five columns, so column 4 is hidden.
    list.SetColumnWidths("40%,20%,20%,20%");
    list.AddRow("item");
    list.SetCell(0, 4, "memo"); // a hidden column still holds its cell
    EXPECT_EQ(list.Cell(0, 4), "memo");
    EXPECT_EQ(list.Column(4).WidthActual, 0);
    // There is one row, so row 1 is out of range and throws.
    EXPECT_THROW(list.Cell(1, 0), OutOfBoundsException);
}

TEST(ListboxColumns, InitialValueGivesHeadingsAndRows) {
    Listbox list;
    list.SetColumnCount(3);
    list.SetHasHeading(true);
    // The first line gives the headings, split at tabs. The lines may end in CRLF or LF, and the
    // trailing line break adds no empty row.
    list.SetInitialValue("A\tB\tC\r\nx\ty\n");
    EXPECT_EQ(list.Heading(1), "B");
    // Heading(-1) gives all headings joined by tabs.
    EXPECT_EQ(list.Heading(-1), "A\tB\tC");
    ASSERT_EQ(list.ListCount(), 1);
    EXPECT_EQ(list.Cell(0, 1), "y");
    // The row has no third field, so that cell stays empty.
    EXPECT_EQ(list.Cell(0, 2), "");
}

// --- the real Qt view ----------------------------------------------------------------------------

class ListWindow : public Window {
  public:
    Ref<Listbox> list;

  protected:
    void Layout() override { SetDesignSize(300, 300); }
    void CreateControls() override {
        list = New<Listbox>();
        list->Name = "list";
        list->SetBounds(10, 10, 200, 200);
        list->SetColumnCount(3);
        // Widths for two of three columns, so column 2 is hidden (checked in a test below).
        list->SetColumnWidths("50%,50%");
        list->SetHasHeading(true);
        // Rows 20 pixels high set the click points below: y = 2 * 20 + 5 lies in row 2, and y = 25
        // lies in row 1.
        list->SetDefaultRowHeight(20);
        AddControl(list);
    }
};

class ListboxQtView : public ::testing::Test {
  protected:
    Ref<ListWindow> window;
    Ref<Listbox> list;
    std::vector<std::string> log;

    void SetUp() override {
        window = New<ListWindow>();
        window->Construct();
        list = window->list;
        for (int i = 0; i < 20; ++i)
            list->AddRow("r" + Str(i));
        list->Change = [this] { log.push_back("Change " + Str(list->ListIndex())); };
        LayerTesting::ProcessEvents();
    }
    // A scroll area's mouse events go to its viewport, and the click points are in viewport
    // coordinates, below the heading.
    QWidget* Viewport() const { return static_cast<QAbstractScrollArea*>(list->widget())->viewport(); }
    // A press and release of the left button at a point of the viewport.
    void Click(QPoint at, QEvent::Type pressType = QEvent::MouseButtonPress) {
        QWidget* viewport = Viewport();
        QMouseEvent press(pressType, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &release);
    }
};

TEST_F(ListboxQtView, ClicksOnRowsSelectThemAndRaiseChange) {
    ASSERT_NE(list->widget(), nullptr);
    Click(QPoint(20, 2 * 20 + 5));
    EXPECT_EQ(list->ListIndex(), 2);
    // x = 150 lies in the second column, so a click on any shown column selects the row.
    Click(QPoint(150, 5));
    EXPECT_EQ(list->ListIndex(), 0);
    Click(QPoint(150, 5)); // the same row again changes nothing
    EXPECT_EQ(log, (Log{"Change 2", "Change 0"}));
}

TEST_F(ListboxQtView, RowsAddedLaterCanBeScrolledToAndClickedAndUnlistedColumnsAreHidden) {
    list->AddRow("late");
    auto* view = static_cast<QTableView*>(list->widget());
    EXPECT_TRUE(view->isColumnHidden(2));
    // Scrolls the added row into view at the bottom of the viewport, so the click 5 pixels above
    // the bottom lands on it.
    list->SetScrollPosition(list->LastIndex());
    Click(QPoint(20, Viewport()->height() - 5));
    EXPECT_EQ(list->Text(), "late");
}

TEST_F(ListboxQtView, DoubleClickOnTheViewStartsARenameInAnEditor) {
    list->DoubleClick = [this] { list->SetColumnType(0, Listbox::TypeEditable); };
    // The first click selects row 1; the double click then makes column 0 editable and starts the
    // edit.
    Click(QPoint(20, 25));
    Click(QPoint(20, 25), QEvent::MouseButtonDblClick);
    ASSERT_TRUE(list->Editing());
    EXPECT_EQ(list->EditRow(), 1);
    list->SetEditText("edited");
    // No CellLostFocus handler is set in this fixture, so the cell takes the typed text. The click
    // on row 3 selects it once the edit ends.
    Click(QPoint(20, 65));
    EXPECT_FALSE(list->Editing());
    EXPECT_EQ(list->Cell(1, 0), "edited");
    EXPECT_EQ(list->ListIndex(), 3);
}

// The typed text is the editor's own until the edit ends: the cell, and everything that
// reads it, keeps the text it had. A handler that refuses the text of an edit ended with
// Return has the cell's text from before at once, and the editor open on the refused text
// again once the key has been handled, wherever its row went. Escape there keeps the text
// from before; a click elsewhere instead gives the refused text up and goes on.
TEST_F(ListboxQtView, TypedTextIsTheEditorsUntilTheEditEndsAndARefusedOneWaitsOnlyForTheEditor) {
    list->SetColumnType(0, Listbox::TypeEditable);
    struct Refusal {
        std::string cell;
        bool reopens;
    };
    std::vector<Refusal> refusals;
    // Text without '!' is accepted. Otherwise the handler records, before keeping the refused
    // edit, whether the edit will reopen and what the cell holds.
    list->CellLostFocus = [&](int row, int column) {
        const std::string typed = list->EndingText();
        if (typed.find('!') == std::string::npos) return list->SetCell(row, column, typed);
        const bool reopens = list->RefusalReopens();
        list->KeepRefusedEdit(row, column, typed);
        refusals.push_back({list->Cell(row, column), reopens});
    };
    auto editor = [&] { return list->widget()->findChild<QLineEdit*>(); };
    for (const bool byClick : {false, true}) {
        SCOPED_TRACE(byClick ? "ended by a click elsewhere" : "ended with Return");
        refusals.clear();
        // Clears the selection, so the first click selects row 1 and the second starts the edit.
        list->SetListIndex(-1);
        Click(QPoint(20, 25));
        Click(QPoint(20, 25));
        ASSERT_TRUE(list->Editing());
        list->UserEditText("bad!");
        EXPECT_EQ(list->Cell(1, 0), "r1") << "the typed text is the editor's alone";
        EXPECT_EQ(list->Text(), "r1");
        EXPECT_EQ(list->EditText(), "bad!");
        if (byClick) {
            // A click ends the edit without reopening it. The refused text is given up and the
            // click still selects row 3.
            Click(QPoint(20, 65));
            ASSERT_EQ(refusals.size(), 1u);
            EXPECT_FALSE(refusals[0].reopens);
            EXPECT_EQ(refusals[0].cell, "r1");
            EXPECT_FALSE(list->RefusedEditPending());
            EXPECT_EQ(list->ListIndex(), 3) << "the click goes on once the edit is settled";
            LayerTesting::ProcessEvents();
            EXPECT_FALSE(list->Editing());
            EXPECT_EQ(list->Cell(1, 0), "r1");
            continue;
        }
        // An edit ended with Return is refused, and the editor is to reopen on the refused text.
        list->UserKey(Chr(13));
        ASSERT_EQ(refusals.size(), 1u);
        EXPECT_TRUE(refusals[0].reopens);
        EXPECT_EQ(refusals[0].cell, "r1");
        EXPECT_TRUE(list->RefusedEditPending());
        // A row inserted above shifts "r1" to index 2, and the reopened edit follows it there.
        list->InsertRow(0, "new");
        LayerTesting::ProcessEvents();
        ASSERT_TRUE(list->Editing());
        EXPECT_EQ(list->EditRow(), 2);
        ASSERT_NE(editor(), nullptr);
        EXPECT_TRUE(editor()->isVisible());
        EXPECT_EQ(editor()->text().toStdString(), "bad!");
        EXPECT_EQ(list->Cell(2, 0), "r1");
        list->UserKey(Chr(27));
        LayerTesting::ProcessEvents();
        EXPECT_FALSE(list->Editing());
        EXPECT_FALSE(list->RefusedEditPending());
        EXPECT_EQ(list->Cell(2, 0), "r1");
        // Removes the inserted row so that the click pass finds "r1" at index 1 again.
        list->RemoveRow(0);
    }
}

} // namespace
