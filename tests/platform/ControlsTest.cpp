/*
 * Tests the platform controls on real Qt widgets inside TestWindow, a 400 by 400 window that runs
 * each test's make function as its CreateControls. OpenWindow builds and constructs the window,
 * then processes pending events. Type sends a key press and its release through QApplication, so
 * the widget and its parents react as they would to a typed key. The tests cover text areas and
 * fields (carriage-return line breaks, KeyDown, TextChange, change tracking), Return, Escape and
 * Tab in a dialog, static text, page panels, bevel buttons, the window splitter, and edge locks on
 * resize.
 */
#include "ScriptedResponder.h"

#include "platform/BevelButton.h"
#include "platform/PagePanel.h"
#include "platform/PushButton.h"
#include "platform/Rectangle.h"
#include "platform/StaticText.h"
#include "platform/Testing.h"
#include "platform/Text.h"
#include "platform/TextArea.h"
#include "platform/TextField.h"
#include "platform/Window.h"
#include "platform/WindowSplitter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// A window whose controls each test makes in its own CreateControls.
class TestWindow : public Window {
  public:
    // Set before Construct, because CreateControls calls it.
    std::function<void(TestWindow&)> make;
    // Names the new control and places it by left, top, width and height before adding it to the
    // window.
    template <class T> Ref<T> Add(const std::string& name, int left, int top, int width, int height) {
        auto c = New<T>();
        c->Name = name;
        c->SetBounds(left, top, width, height);
        return AddControl(c);
    }

  protected:
    void Layout() override { SetDesignSize(400, 400); }
    void CreateControls() override { make(*this); }
};

Ref<TestWindow> OpenWindow(std::function<void(TestWindow&)> make) {
    auto w = New<TestWindow>();
    w->make = std::move(make);
    w->Construct();
    // Pending events are processed so the widgets are in place before the checks.
    LayerTesting::ProcessEvents();
    return w;
}

// A key as the user types it: sent to the widget, from where Qt passes unused keys on
// to the widget's parents and window.
void Type(QWidget* widget, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

bool Shown(const Control& c) {
    // A control without a widget counts as not shown; otherwise isHidden reports whether that
    // widget was hidden.
    return c.widget() && !c.widget()->isHidden();
}

TEST(TextAreaTest, LineBreaksAreCarriageReturnsWhateverTheEditorUses) {
    Ref<TextArea> area;
    OpenWindow([&](TestWindow& w) { area = w.Add<TextArea>("notes", 10, 10, 200, 100); });
    auto* editor = static_cast<QPlainTextEdit*>(area->widget());
    // Each of the three line-break forms becomes a single "\r" and gives two editor blocks.
    for (std::string given : {"a\rb", "a\nb", "a\r\nb"}) {
        area->SetText(given);
        EXPECT_EQ(editor->document()->blockCount(), 2) << given;
        EXPECT_EQ(area->Text(), "a\rb") << given;
    }

    int changes = 0;
    area->TextChange = [&] { ++changes; };
    // Position 3 is the end of "a\rb", so the typing below appends.
    area->SetSelStart(3);
    Type(editor, Qt::Key_Return, "\r");
    Type(editor, Qt::Key_C, "c");
    EXPECT_EQ(area->Text(), "a\rb\rc");
    EXPECT_EQ(editor->document()->blockCount(), 3);
    // Two keys, two changes: one for the break and one for "c".
    EXPECT_EQ(changes, 2);
    // Positions count the line break as one character.
    area->SetSelStart(2);
    // From position 2, three characters of "a\rb\rc" are "b", the break and "c".
    area->SetSelLength(3);
    EXPECT_EQ(area->SelText(), "b\rc");
}

TEST(TextAreaTest, KeyDownConsumingReturnKeepsTheLineBreakOut) {
    Ref<TextArea> area;
    OpenWindow([&](TestWindow& w) { area = w.Add<TextArea>("notes", 10, 10, 200, 100); });
    std::vector<std::string> keys;
    area->KeyDown = [&](const std::string& key) {
        keys.push_back(key);
        // Consuming Return keeps it from reaching the editor, while "x" passes through.
        return key == Chr(13);
    };
    Type(area->widget(), Qt::Key_X, "x");
    Type(area->widget(), Qt::Key_Return, "\r");
    EXPECT_EQ(area->Text(), "x");
    EXPECT_EQ(keys, (std::vector<std::string>{"x", Chr(13)}));
}

// The area follows its editor change by change, never reading its whole text for a key.
// Cross-checked against the editor's whole text after each of many edits as a person
// makes them (keys, a selection cut, pasted or typed over, undo and redo) and as the
// program makes them; each TextChange tells a change that turns the text before into the
// text now.
TEST(TextAreaTest, TheTextFollowsEveryEditOfTheEditorChangeByChange) {
    Ref<TextArea> area;
    OpenWindow([&](TestWindow& w) { area = w.Add<TextArea>("notes", 10, 10, 200, 100); });
    auto* editor = static_cast<QPlainTextEdit*>(area->widget());
    auto editorText = [&] {
        // toRawText keeps Qt's paragraph and line separators; each becomes "\r" so the result
        // compares with the area's text.
        QString text = editor->document()->toRawText();
        for (QChar& c : text)
            if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == '\n') c = '\r';
        return text.toStdString();
    };
    std::string before = area->Text();
    int changes = 0;
    area->TextChange = [&] {
        ++changes;
        const TextControl::Change& c = area->LastChange();
        const std::string& now = area->Text();
        ASSERT_EQ(area->TextBeforeLastChange(), before);
        ASSERT_LE(c.position + c.inserted, now.size());
        // The unchanged part must have the same length on both sides; for example, "ab" becoming
        // "axyz" removes 1 and inserts 3, so 4 - 3 = 2 - 1.
        ASSERT_EQ(now.size() - c.inserted, before.size() - c.removed);
        EXPECT_NE(now, before) << "no change is told for a text that stayed";
        before = now;
    };
    // The start text holds a character beyond 16 bits and a euro sign, so positions in both
    // encodings are exercised.
    area->SetText("Seeds\rBulbs \u20AC 3\rShed \U0001D11E key");
    const std::vector<QString> pieces = {
        "x", "\u00E9", "\u20AC", "\U0001D11E", "ab\ncd", "\n", "line\u2028break", "Bulbs", ""};
    // A fixed seed makes the 600 steps the same on every run.
    std::mt19937 random(7);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int step = 0; step < 600; ++step) {
        SCOPED_TRACE(step);
        // characterCount includes the document's final paragraph separator, so one less gives the
        // text length.
        const int length = editor->document()->characterCount() - 1;
        QTextCursor cursor = editor->textCursor();
        cursor.setPosition(pick(length + 1));
        // Never between the halves of a character beyond 16 bits.
        if (cursor.position() > 0 && editor->document()->characterAt(cursor.position()).isLowSurrogate())
            cursor.setPosition(cursor.position() - 1);
        // The selection spans 0 to 11 characters, cut short at the end of the text.
        const int span = std::min(pick(12), length - cursor.position());
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, span);
        editor->setTextCursor(cursor);
        const QString piece = pieces[static_cast<size_t>(pick(static_cast<int>(pieces.size())))];
        switch (pick(9)) {
        case 0:
            // A typed key carries one character, or both halves of a pair beyond 16 bits.
            Type(editor, Qt::Key_X, piece.left(piece.size() > 1 && piece[0].isHighSurrogate() ? 2 : 1));
            break;
        case 1:
            Type(editor, Qt::Key_Return, "\r");
            break;
        case 2:
            Type(editor, Qt::Key_Backspace);
            break;
        case 3:
            Type(editor, Qt::Key_Delete);
            break;
        case 4:
            editor->cut();
            break;
        case 5:
            editor->paste();
            break;
        case 6:
            editor->insertPlainText(piece);
            break;
        case 7:
            pick(2) ? editor->undo() : editor->redo();
            break;
        default:
            // pick(8) is nonzero for 7 of its 8 values, so SetSelText is chosen far more often
            // than SetText.
            pick(8) ? area->SetSelText(piece.toStdString()) : area->SetText(piece.toStdString());
            break;
        }
        ASSERT_EQ(area->Text(), editorText());
    }
    // Steps that change nothing tell no change, so fewer than 600 are counted.
    EXPECT_GT(changes, 300);
}

TEST(TextFieldTest, KeyDownSeesTheTextBeforeTheKey) {
    Ref<TextField> field;
    OpenWindow([&](TestWindow& w) { field = w.Add<TextField>("name", 10, 10, 200, 22); });
    std::vector<std::string> seen, keys;
    field->KeyDown = [&](const std::string& key) {
        seen.push_back(field->Text());
        keys.push_back(key);
        return key == "!"; // a handler may consume a key
    };
    Type(field->widget(), Qt::Key_A, "a");
    Type(field->widget(), Qt::Key_B, "b");
    Type(field->widget(), Qt::Key_Exclam, "!");
    Type(field->widget(), Qt::Key_Left);
    Type(field->widget(), Qt::Key_Backspace, "\b");

    // "!" was consumed, so the text stays "ab"; Left moves the caret between "a" and "b".
    EXPECT_EQ(seen, (std::vector<std::string>{"", "a", "ab", "ab", "ab"}));
    // Left arrives as Chr(28) and Backspace as Chr(8).
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "!", Chr(28), Chr(8)}));
    EXPECT_EQ(field->Text(), "b"); // Left, then Backspace took the "a"
}

TEST(TextFieldTest, TextChangeFollowsTypingAndCodeButNotAnUnchangedText) {
    Ref<TextField> field;
    OpenWindow([&](TestWindow& w) { field = w.Add<TextField>("name", 10, 10, 200, 22); });
    std::vector<std::string> changes;
    field->TextChange = [&] { changes.push_back(field->Text()); };
    field->SetText("Rent");
    // Setting the same text again tells no change.
    field->SetText("Rent");
    Type(field->widget(), Qt::Key_S, "s");
    field->SetSelStart(0);
    field->SetSelLength(1);
    field->SetSelText("T");
    EXPECT_EQ(changes, (std::vector<std::string>{"Rent", "Rents", "Tents"}));
    EXPECT_EQ(field->SelStart(), 1);
    // SetSelText leaves the caret after the inserted "T", with nothing selected.
    EXPECT_EQ(field->SelLength(), 0);
}

struct DialogKeys : testing::Test {
    Ref<TextField> field;
    Ref<TextArea> area;
    Ref<StaticText> label;
    Ref<PushButton> ok, cancel, other;
    std::vector<std::string> pressed;
    Ref<TestWindow> window;

    void SetUp() override {
        window = OpenWindow([&](TestWindow& w) {
            field = w.Add<TextField>("field", 10, 10, 200, 22);
            label = w.Add<StaticText>("label", 10, 40, 200, 20);
            area = w.Add<TextArea>("area", 10, 70, 200, 80);
            other = w.Add<PushButton>("other", 10, 160, 80, 20);
            cancel = w.Add<PushButton>("cancel", 100, 160, 80, 20);
            ok = w.Add<PushButton>("ok", 190, 160, 80, 20);
        });
        // Each button's Action records its own name, so the order of presses can be checked.
        cancel->SetCancel(true);
        ok->SetDefault(true);
        for (auto& b : {ok, cancel, other})
            b->Action = [this, name = b->Name] { pressed.push_back(name); };
    }
};

TEST_F(DialogKeys, ReturnPressesTheDefaultButtonAndEscapeTheCancelButton) {
    Type(field->widget(), Qt::Key_Return, "\r");
    Type(field->widget(), Qt::Key_Escape);
    // Return or Enter pressed on another button still presses the default button, not that one.
    Type(other->widget(), Qt::Key_Enter, "\r");
    // Sent to the window itself, Return still reaches the default button.
    Type(window->topLevel(), Qt::Key_Return, "\r"); // no control has the focus
    EXPECT_EQ(pressed, (std::vector<std::string>{"ok", "cancel", "ok", "ok"}));
}

TEST_F(DialogKeys, ReturnTypedInATextAreaOrWithTheDefaultButtonDisabledPressesNothing) {
    Type(area->widget(), Qt::Key_Return, "\r");
    // In a text area Return is typed as a line break instead of pressing "OK".
    EXPECT_EQ(area->Text(), "\r");
    ok->SetEnabled(false);
    Type(field->widget(), Qt::Key_Return, "\r");
    // Pushing a disabled button from code does nothing either.
    ok->Push();
    EXPECT_TRUE(pressed.empty());
}

TEST_F(DialogKeys, TabMovesTheFocusInCreationOrderOverControlsThatTakeIt) {
    window->topLevel()->activateWindow();
    field->SetFocus();
    // The window is activated and events processed so that the focus exists before Tab is sent.
    LayerTesting::ProcessEvents();
    std::vector<std::string> order;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(window->Focus()) << i;
        order.push_back(window->Focus()->Name);
        Type(QApplication::focusWidget(), Qt::Key_Tab, "\t");
    }
    // The static text is skipped because it takes no focus.
    EXPECT_EQ(order, (std::vector<std::string>{"field", "area", "other", "cancel", "ok"}));
}

TEST(StaticTextTest, ShowsPlainTextWithItsLineBreaks) {
    Ref<StaticText> label;
    OpenWindow([&](TestWindow& w) { label = w.Add<StaticText>("label", 10, 10, 200, 40); });
    label->SetText("<b>Food</b>\rRent");
    auto* q = static_cast<QLabel*>(label->widget());
    EXPECT_EQ(q->textFormat(), Qt::PlainText);
    // QLabel shows the markup as plain text and the "\r" as "\n", while Text returns what was set.
    EXPECT_EQ(q->text(), "<b>Food</b>\nRent");
    EXPECT_EQ(label->Text(), "<b>Food</b>\rRent");
}

TEST(PagePanelTest, OnlyTheShownPagesControlsAreShown) {
    Ref<PagePanel> panel;
    Ref<Rectangle> page0;
    Ref<TextField> onPage0, onPage1;
    OpenWindow([&](TestWindow& w) {
        panel = w.Add<PagePanel>("panel", 0, 0, 400, 300);
        panel->SetPanelCount(2);
        page0 = w.Add<Rectangle>("page0", 0, 0, 400, 300);
        // The second argument is the page index, so page0 lives on page 0.
        page0->SetParent(panel, 0);
        onPage0 = w.Add<TextField>("onPage0", 10, 10, 100, 22);
        onPage0->SetParent(page0); // on page 0 through its parent
        onPage1 = w.Add<TextField>("onPage1", 10, 10, 100, 22);
        onPage1->SetParent(panel, 1);
    });
    int changes = 0;
    panel->Change = [&] { ++changes; };
    EXPECT_TRUE(Shown(*page0) && Shown(*onPage0));
    EXPECT_FALSE(Shown(*onPage1));

    panel->SetValue(1);
    EXPECT_FALSE(Shown(*page0) || Shown(*onPage0));
    EXPECT_TRUE(Shown(*onPage1));
    panel->SetValue(1);
    panel->SetValue(2); // no such page
    EXPECT_EQ(panel->Value(), 1);
    // Setting the shown page again, or page 2 of a two-page panel, changes nothing and is not
    // counted.
    EXPECT_EQ(changes, 1);

    panel->SetValue(0);
    EXPECT_TRUE(Shown(*page0) && Shown(*onPage0));
    EXPECT_FALSE(Shown(*onPage1));
}

TEST(BevelButtonTest, ToggleAndStickyButtonsSetTheirValueBeforeAction) {
    struct Case {
        int type;
        std::vector<bool> values;
    };
    // A plain button reads false after both pushes, a toggle flips to true then back to false, and
    // a sticky button stays true after its first push.
    for (const Case& c :
         {Case{BevelButton::TypeButton, {false, false}}, Case{BevelButton::TypeToggle, {true, false}},
          Case{BevelButton::TypeSticky, {true, true}}}) {
        Ref<BevelButton> button;
        OpenWindow([&](TestWindow& w) { button = w.Add<BevelButton>("bevel", 10, 10, 90, 20); });
        button->SetButtonType(c.type);
        std::vector<bool> values;
        button->Action = [&] { values.push_back(button->Value()); };
        button->Push();
        // The second push goes through the Qt widget, so both ways of pressing are checked.
        static_cast<QAbstractButton*>(button->widget())->click();
        EXPECT_EQ(values, c.values) << c.type;
    }
}

// A bar across the window at 100 between a pane above (with a list that grows with it and
// a strip locked to its bottom) and a panel below (with a list and a button locked to
// its bottom).
struct SplitterTest : testing::Test {
    Ref<Rectangle> pane, paneList, paneStrip, panelList, panelButton;
    Ref<PagePanel> panel;
    Ref<WindowSplitter> splitter;

    void SetUp() override {
        OpenWindow([&](TestWindow& w) {
            pane = w.Add<Rectangle>("pane", 0, 0, 400, 100);
            paneList = w.Add<Rectangle>("paneList", 10, 10, 380, 70);
            paneList->SetLocks(true, true, true, true);
            paneList->SetParent(pane);
            paneStrip = w.Add<Rectangle>("paneStrip", 10, 85, 380, 10);
            paneStrip->SetLocks(true, false, true, true);
            paneStrip->SetParent(pane);
            panel = w.Add<PagePanel>("panel", 0, 106, 400, 294);
            panelList = w.Add<Rectangle>("panelList", 10, 120, 380, 200);
            panelList->SetLocks(true, true, true, true);
            panelList->SetParent(panel, 0);
            panelButton = w.Add<Rectangle>("panelButton", 10, 370, 40, 20);
            panelButton->SetLocks(true, false, false, true);
            panelButton->SetParent(panel, 0);
            splitter = w.Add<WindowSplitter>("splitter", 0, 100, 400, 6);
            splitter->MinBeforeArea = 60;
            // The bar is added last; the before side must keep at least 60 and the after side at
            // least 80.
            splitter->MinAfterArea = 80;
        });
        // true puts pane on the before side of the bar, false puts panel on the after side.
        splitter->AddControl(pane, true);
        splitter->AddControl(panel, false);
    }
};

TEST_F(SplitterTest, MovingTheBarResizesBothSidesAndTheirControlsFollow) {
    // Moving the bar from 100 to 150 (+50) stretches pane to 150 and paneList from 70 to 120. It
    // moves the bottom-locked strip from 85 to 135 and the panel from 106 to 156, shrinking it
    // from 294 to 244. panelList follows the panel's top (120 to 170) but keeps its bottom at 320,
    // and the bottom-locked button stays at 370.
    splitter->SetPosition(150);
    EXPECT_EQ(splitter->Top(), 150);
    EXPECT_EQ(pane->Height(), 150);
    EXPECT_EQ(paneList->Height(), 120);
    EXPECT_EQ(paneStrip->Top(), 135);
    EXPECT_EQ(panel->Top(), 156);
    EXPECT_EQ(panel->Height(), 244);
    EXPECT_EQ(panelList->Top(), 170);
    EXPECT_EQ(panelList->Height(), 150);
    EXPECT_EQ(panelButton->Top(), 370);
    EXPECT_EQ(paneList->widget()->geometry(), QRect(10, 10, 380, 120));
}

TEST_F(SplitterTest, TheBarStopsAtTheMinimumOfEitherSide) {
    // Before side from 0, after side to 400: room for the bar from 60 to 400 - 80 - 6.
    for (auto [to, stops] : {std::pair{10, 60}, {59, 60}, {200, 200}, {314, 314}, {1000, 314}}) {
        splitter->SetPosition(to);
        EXPECT_EQ(splitter->Position(), stops) << to;
        EXPECT_EQ(pane->Height(), stops) << to;
        EXPECT_EQ(panel->Top(), stops + 6) << to;
        EXPECT_EQ(panel->Top() + panel->Height(), 400) << to;
    }
}

TEST_F(SplitterTest, DraggingTheBarMovesIt) {
    QWidget* bar = splitter->widget();
    auto mouse = [&](QEvent::Type type, int y) {
        QMouseEvent e(type, QPointF(50, y), bar->mapToGlobal(QPointF(50, y)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &e);
    };
    mouse(QEvent::MouseButtonPress, 3);
    // The move of 40 puts the bar at 140; the next move of -500 from there is clamped to 60.
    mouse(QEvent::MouseMove, 3 + 40); // the bar is now at 140, so the next move is relative to it
    mouse(QEvent::MouseMove, 3 - 500);
    mouse(QEvent::MouseButtonRelease, 3);
    EXPECT_EQ(splitter->Position(), 60);
    EXPECT_EQ(pane->Height(), 60);
}

TEST(AnchorTest, LockedEdgesKeepTheirDistanceWhenTheWindowIsResized) {
    Ref<TextField> stretched;
    Ref<PushButton> cornered;
    Ref<StaticText> fixed;
    auto window = OpenWindow([&](TestWindow& w) {
        stretched = w.Add<TextField>("stretched", 10, 10, 380, 22);
        stretched->SetLocks(true, true, true, false);
        cornered = w.Add<PushButton>("cornered", 310, 370, 80, 20);
        cornered->SetLocks(false, false, true, true);
        fixed = w.Add<StaticText>("fixed", 10, 370, 80, 20);
        fixed->SetLocks(true, true, false, false);
    });
    // The window grows by 100 in width and 50 in height, so a right lock moves a control 100 right
    // and a bottom lock 50 down; stretched, locked left and right, widens from 380 to 480.
    window->SetBounds(window->Left(), window->Top(), 500, 450);
    LayerTesting::ProcessEvents();
    ASSERT_EQ(window->content()->width(), 500);
    EXPECT_EQ(stretched->Width(), 480);
    EXPECT_EQ(stretched->widget()->width(), 480);
    EXPECT_EQ(cornered->Left(), 410);
    EXPECT_EQ(cornered->Top(), 420);
    EXPECT_EQ(cornered->widget()->pos(), QPoint(410, 420));
    EXPECT_EQ(fixed->Left(), 10);
    EXPECT_EQ(fixed->Top(), 370);
}

} // namespace
