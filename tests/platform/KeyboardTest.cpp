// Keys as the keyboard sends them: Qt key events to the widget that has the focus, on
// their way through the menus' shortcuts, the lists and the dialogs' default buttons.

#include "ScriptedResponder.h"

#include "platform/Application.h"
#include "platform/Listbox.h"
#include "platform/MenuBar.h"
#include "platform/PushButton.h"
#include "platform/Testing.h"
#include "platform/Text.h"
#include "platform/Window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

void Press(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
}

// --- shortcuts ------------------------------------------------------------------------------

// A control whose widget takes the focus and counts the key presses that reach it; it
// uses none, so they travel on to the window.
class KeyCounter : public Control {
  public:
    int presses = 0;
    QWidget* MakeWidget(QWidget* content) override {
        class Counting : public QWidget {
          public:
            Counting(QWidget* parent, int& presses) : QWidget(parent), presses_(presses) {}

          protected:
            void keyPressEvent(QKeyEvent* e) override {
                ++presses_;
                e->ignore();
            }

          private:
            int& presses_;
        };
        auto* widget = new Counting(content, presses);
        widget->setFocusPolicy(Qt::StrongFocus);
        return widget;
    }
};

// What a command's handler may do to the keyboard focus before it returns: a print
// dialog of the window system leaves no focus behind once it closes, until the window
// is active again.
enum class FocusAfter { Kept, Cleared, OnTheWindow };

class ShortcutWindow : public Window {
  public:
    Ref<KeyCounter> counter;
    bool handlerTakes = false;
    FocusAfter focusAfter = FocusAfter::Kept;
    int handled = 0;

  protected:
    void Layout() override {
        auto bar = New<::MenuBar>();
        auto file = New<MenuItem>();
        file->Name = "FileMenu";
        file->Text = "&File";
        auto print = New<MenuItem>();
        print->Name = "FilePrint";
        print->Text = "Print...";
        print->KeyboardShortcut = "Cmd+Shift+K";
        file->Append(print);
        bar->Append(file);
        MenuBar = bar;
        SetDesignSize(300, 200);
    }
    void CreateControls() override {
        counter = AddControl(New<KeyCounter>());
        counter->SetBounds(10, 10, 100, 30);
        counter->SetAcceptFocus(true);
    }
    void AddMenuHandlers() override {
        AddMenuHandler("FilePrint", [this] {
            ++handled;
            if (focusAfter == FocusAfter::Cleared && QApplication::focusWidget())
                QApplication::focusWidget()->clearFocus();
            if (focusAfter == FocusAfter::OnTheWindow) topLevel()->setFocus();
            return handlerTakes;
        });
    }
};

struct ShortcutCase {
    const char* name;
    bool handlerTakes;
    FocusAfter focusAfter;
    int widgetSees; // presses that reach the focused widget
};

TEST(ShortcutKeys, AnEnabledItemsHandlerRunsOncePerPressWhateverItReturns) {
    const ShortcutCase cases[] = {
        {"taken", true, FocusAfter::Kept, 0},
        {"declined: the key goes on to the widget", false, FocusAfter::Kept, 1},
        {"declined after the focus went", false, FocusAfter::Cleared, 1},
        {"taken after the focus went", true, FocusAfter::Cleared, 0},
        {"declined after the window took the focus", false, FocusAfter::OnTheWindow, 1},
    };
    for (const ShortcutCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = New<ShortcutWindow>();
        window->handlerTakes = c.handlerTakes;
        window->focusAfter = c.focusAfter;
        window->Construct();
        window->counter->SetFocus();
        LayerTesting::ProcessEvents();
        ASSERT_EQ(QApplication::focusWidget(), window->counter->widget());

        Press(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(window->handled, 1);
        EXPECT_EQ(window->counter->presses, c.widgetSees);
        window->Close();
        LayerTesting::ProcessEvents();
    }
}

// --- lists ----------------------------------------------------------------------------------

// A list of 100 rows, 20 pixels high, with its view; optionally the dialog's default
// button beside it.
class ListWindow : public Window {
  public:
    Ref<Listbox> list;
    Ref<PushButton> ok;
    bool withDefaultButton = false;
    int okPressed = 0;

  protected:
    void Layout() override { SetDesignSize(300, 300); }
    void CreateControls() override {
        list = New<Listbox>();
        list->SetBounds(10, 10, 240, 200);
        list->SetColumnCount(3);
        list->SetDefaultRowHeight(20);
        AddControl(list);
        ok = New<PushButton>();
        ok->SetBounds(200, 250, 80, 20);
        ok->SetCaption("OK");
        ok->SetDefault(withDefaultButton);
        ok->Action = [this] { ++okPressed; };
        AddControl(ok);
    }
};

class ListKeys : public ::testing::Test {
  protected:
    Ref<ListWindow> window;
    Ref<Listbox> list;
    Log log;

    void Open(bool withDefaultButton) {
        window = New<ListWindow>();
        window->withDefaultButton = withDefaultButton;
        window->Construct();
        list = window->list;
        for (int i = 0; i < 100; ++i)
            list->AddRow("r" + Str(i), "a" + Str(i), "b" + Str(i));
        list->Change = [this] { log.push_back("Change " + Str(list->ListIndex())); };
        list->SetFocus();
        LayerTesting::ProcessEvents();
    }
    // The key to whatever has the focus: the list, or its editor while a cell is edited.
    static void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        Press(QApplication::focusWidget(), key, mods, text);
    }
    // The selected row is on show.
    ::testing::AssertionResult SelectionShown(int rowsPerPage) const {
        const int row = list->ListIndex(), top = list->ScrollPosition();
        if (row >= top && row < top + rowsPerPage) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "row " << row << " with rows " << top << " to " << top + rowsPerPage - 1 << " on show";
    }
};

TEST_F(ListKeys, PageUpPageDownHomeAndEndSelectAndScrollLikeUpAndDown) {
    Open(false);
    ASSERT_EQ(QApplication::focusWidget(), list->widget());
    Key(Qt::Key_Down);
    EXPECT_EQ(list->ListIndex(), 0);

    Key(Qt::Key_PageDown);
    // A page is the rows on show: 200 pixels less the border hold 9 of 20 pixels.
    const int page = list->ListIndex();
    EXPECT_GE(page, 8);
    EXPECT_LE(page, 10);
    EXPECT_TRUE(SelectionShown(page));
    EXPECT_GT(list->ScrollPosition(), 0);

    Key(Qt::Key_PageDown);
    EXPECT_EQ(list->ListIndex(), 2 * page);
    EXPECT_TRUE(SelectionShown(page));
    Key(Qt::Key_PageUp);
    EXPECT_EQ(list->ListIndex(), page);
    Key(Qt::Key_End);
    EXPECT_EQ(list->ListIndex(), 99);
    EXPECT_TRUE(SelectionShown(page));
    Key(Qt::Key_End);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(list->ListIndex(), 99);
    Key(Qt::Key_Home);
    EXPECT_EQ(list->ListIndex(), 0);
    EXPECT_EQ(list->ScrollPosition(), 0);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(log, (Log{"Change 0", "Change " + Str(page), "Change " + Str(2 * page), "Change " + Str(page),
                        "Change 99", "Change 0"}))
        << "Change once per move, none where the selection stays";
    // The keys are the list's: nothing went on to the window.
    EXPECT_EQ(window->okPressed, 0);
}

TEST_F(ListKeys, ShiftTabInAnEditMovesBackWhateverTheHandlerDoesWithTab) {
    Open(false);
    for (int c : {0, 1, 2})
        list->SetColumnType(c, Listbox::TypeEditable);
    // As the expense list does: Tab goes on to the next cell.
    list->CellKeyDown = [this](int row, int column, const std::string& key) {
        if (key == Chr(9) && column < 2) list->EditCell(row, column + 1);
        return false;
    };
    list->SetListIndex(4);
    list->EditCell(4, 2);
    LayerTesting::ProcessEvents();
    ASSERT_NE(QApplication::focusWidget(), list->widget()) << "the editor has the focus";

    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(list->EditColumn(), 1);
    // Some keyboards report Backtab without the Shift key.
    Key(Qt::Key_Backtab);
    EXPECT_EQ(list->EditColumn(), 0);
    Key(Qt::Key_Tab);
    EXPECT_EQ(list->EditColumn(), 1);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_FALSE(list->Editing()) << "before the first editable cell the edit ends";
    EXPECT_EQ(list->ListIndex(), 4);
}

TEST_F(ListKeys, ReturnInADialogsListPressesTheDefaultButtonUnlessACellIsEdited) {
    Open(true);
    list->SetColumnType(1, Listbox::TypeEditable);
    list->SetListIndex(3);
    Key(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(window->okPressed, 1);
    EXPECT_FALSE(list->Editing());

    // Typing starts the edit of the row, the typed text in place of the cell's.
    Key(Qt::Key_7, Qt::NoModifier, "7");
    ASSERT_TRUE(list->Editing());
    EXPECT_EQ(list->EditRow(), 3);
    EXPECT_EQ(list->EditColumn(), 1);
    Key(Qt::Key_5, Qt::NoModifier, "5");
    EXPECT_EQ(list->EditText(), "75");
    // Return ends the edit and stays in the list.
    Key(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_FALSE(list->Editing());
    EXPECT_EQ(list->Cell(3, 1), "75");
    EXPECT_EQ(window->okPressed, 1);
    // Enter is Return.
    Key(Qt::Key_Enter, Qt::KeypadModifier, "\r");
    EXPECT_EQ(window->okPressed, 2);
    EXPECT_EQ(list->ListIndex(), 3);
}

TEST_F(ListKeys, ReturnEditsTheSelectedRowWhereNoButtonTakesIt) {
    Open(false);
    list->SetColumnType(1, Listbox::TypeEditable);
    list->SetListIndex(3);
    Key(Qt::Key_Return, Qt::NoModifier, "\r");
    ASSERT_TRUE(list->Editing());
    EXPECT_EQ(list->EditColumn(), 1);
    EXPECT_EQ(window->okPressed, 0);
    Key(Qt::Key_Escape);
    // Typing is no edit here.
    Key(Qt::Key_7, Qt::NoModifier, "7");
    EXPECT_FALSE(list->Editing());
    EXPECT_EQ(list->Cell(3, 1), "a3");
}

} // namespace
