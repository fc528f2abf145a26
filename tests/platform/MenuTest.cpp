// Menus and toolbars of the layer, driven as a person does: by choosing items, pressing
// keys and buttons, and through the Qt widgets that show them.

#include "ScriptedResponder.h"

#include "platform/Application.h"
#include "platform/MenuBar.h"
#include "platform/Testing.h"
#include "platform/Toolbar.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <map>
#include <stdexcept>

namespace {

// Fills in the item it is given and hands back the same object, so a caller can pass a subclass
// such as QuitMenuItem and still get it back. AutoEnable true makes an item enable itself; with
// false, only a window's Event_EnableMenuItems turns it on.
Ref<MenuItem> MakeItem(const std::string& name, const std::string& text, const std::string& shortcut,
                       bool autoEnable, Ref<MenuItem> item = New<MenuItem>()) {
    item->Name = name;
    item->Text = text;
    item->KeyboardShortcut = shortcut;
    item->AutoEnable = autoEnable;
    return item;
}

// File: Quit (auto), Export (enabled by the front window only, Cmd+Shift+E), a
// separator, Info (auto, Cmd+I). Edit: Copy, Paste.
Ref<MenuBar> MakeBar() {
    auto bar = New<MenuBar>();
    auto file = MakeItem("FileMenu", "&File", "", true);
    file->Append(MakeItem("FileQuit", "&Quit", "Cmd+Q", true, New<QuitMenuItem>()));
    file->Append(MakeItem("FileExport", "Export...", "Cmd+Shift+E", false));
    file->Append(MakeItem("Sep", "-", "", true));
    file->Append(MakeItem("FileInfo", "Info", "Cmd+I", true));
    auto edit = MakeItem("EditMenu", "&Edit", "", true);
    edit->Append(MakeItem("EditCopy", "&Copy", "Cmd+C", true));
    edit->Append(MakeItem("EditPaste", "&Paste", "Cmd+V", true));
    bar->Append(file);
    bar->Append(edit);
    return bar;
}

// A window that may enable FileExport and counts the commands it handles.
class CommandWindow : public Window {
public:
    // Must be set before Construct, since Layout hands it to the window; OpenWindow's setup is
    // there for that.
    Ref<::MenuBar> bar;
    bool enableExport = false;
    // Read with operator[], so a command never handled reads as zero rather than failing.
    std::map<std::string, int> handled;

    // The handler returns true, and the tests show that a command taken here never reaches the
    // application's handler of the same name.
    void Handle(const std::string& name) {
        AddMenuHandler(name, [this, name] {
            ++handled[name];
            return true;
        });
    }

protected:
    void Layout() override {
        MenuBar = bar;
        SetDesignSize(300, 200);
    }
    // Only FileExport and FileInfo are taken by every such window; a test adds FileQuit itself
    // through Handle.
    void AddMenuHandlers() override {
        Handle("FileExport");
        Handle("FileInfo");
    }
    // This may only switch FileExport on. When enableExport is false the item is left alone and
    // stays disabled, because it has no AutoEnable.
    void Event_EnableMenuItems() override {
        if (enableExport) MenuBar->FindItem("FileExport")->Enabled = true;
    }
};

class PlainWindow : public Window {
protected:
    void Layout() override { SetDesignSize(200, 100); }
};

// Modal like the splash window and the dialogs, without a menu bar of its own.
class ModalPlainWindow : public Window {
protected:
    // MovableModal makes the window the active modal widget, as the modal shortcut test asserts.
    void Layout() override {
        Frame = MovableModal;
        SetDesignSize(200, 100);
    }
};

// Counts the commands that reach the application's own handlers, which take what the front window
// leaves.
class TestApp : public Application {
public:
    std::map<std::string, int> handled;
    void Handle(const std::string& name) {
        AddMenuHandler(name, [this, name] {
            ++handled[name];
            return true;
        });
    }
};

// A one-line text field, enough for the editing commands.
class LineField : public Control {
public:
    QLineEdit* edit = nullptr;
    // Keeps the QLineEdit so that tests can set text, select it and compare it with Qt's focus
    // widget directly.
    QWidget* MakeWidget(QWidget* content) override {
        edit = new QLineEdit(content);
        return edit;
    }
};

class FieldWindow : public Window {
public:
    Ref<LineField> first, second;

protected:
    void Layout() override { SetDesignSize(300, 100); }
    // Both fields accept focus so that SetFocus can move it between them; the second is set 40
    // down from the first.
    void CreateControls() override {
        first = AddControl(New<LineField>());
        second = AddControl(New<LineField>());
        first->SetAcceptFocus(true);
        second->SetAcceptFocus(true);
        second->SetTop(40);
    }
};

// Setup runs before Construct so that whatever Layout reads is already in place. Events are
// processed afterwards, so the new window is open and in front before the test continues.
template <class W> Ref<W> OpenWindow(std::function<void(W&)> setup = nullptr) {
    auto w = New<W>();
    if (setup) setup(*w);
    w->Construct();
    LayerTesting::ProcessEvents();
    return w;
}

// Sends a key press to the widget that has the focus (the window itself when none has),
// as the keyboard does.
void PressKey(const Ref<Window>& window, int key, Qt::KeyboardModifiers mods) {
    // With no focused widget the key goes to the window's top-level widget, so shortcuts are still
    // tried.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window->topLevel();
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(target, &press);
}

class MenuTest : public ::testing::Test {
protected:
    // Each test gets a fresh bar. SetUp registers the application with that bar before any window
    // opens.
    Ref<MenuBar> bar = MakeBar();
    std::shared_ptr<TestApp> app = std::make_shared<TestApp>();
    void SetUp() override {
        app->MenuBar = bar;
        RegisterApplicationObject(app);
    }
};

// Trace: with no window, FileInfo (auto) is enabled and FileExport is not. With enableExport
// false, choosing or pressing returns false and the count stays 0. Once it is true, both return
// true and the count reaches 2.
TEST_F(MenuTest, ItemsEnableByAutoEnableAndTheFrontWindowsEnabling) {
    // No window: only the items that enable themselves.
    bar->UpdateEnabling();
    EXPECT_TRUE(bar->FindItem("FileInfo")->Enabled);
    EXPECT_FALSE(bar->FindItem("FileExport")->Enabled);

    auto w = OpenWindow<CommandWindow>([&](CommandWindow& cw) { cw.bar = bar; });
    EXPECT_FALSE(ChooseMenuItem(*bar, "FileExport"));
    EXPECT_FALSE(PressShortcut(*bar, "Cmd+Shift+E"));
    EXPECT_EQ(w->handled["FileExport"], 0);

    w->enableExport = true;
    EXPECT_TRUE(PressShortcut(*bar, "Cmd+Shift+E"));
    EXPECT_TRUE(ChooseMenuItem(*bar, "FileExport"));
    EXPECT_EQ(w->handled["FileExport"], 2);
    // The shift key is part of the shortcut.
    EXPECT_FALSE(PressShortcut(*bar, "Cmd+E"));

    // The enabling is asked anew each time: a window that stops enabling the item
    // disables it again, whatever was enabled before.
    w->enableExport = false;
    EXPECT_FALSE(ChooseMenuItem(*bar, "FileExport"));
    EXPECT_EQ(w->handled["FileExport"], 2);
    // Separators and menus are never chosen.
    EXPECT_FALSE(ChooseMenuItem(*bar, "Sep"));
    EXPECT_FALSE(ChooseMenuItem(*bar, "FileMenu"));
}

// The front window's handler is tried first, so the application's FileInfo count stays 0 while
// CommandWindow is in front.
TEST_F(MenuTest, CommandsReachTheFrontWindowFirstThenTheApplication) {
    app->Handle("FileInfo");
    auto commands = OpenWindow<CommandWindow>([&](CommandWindow& cw) { cw.bar = bar; });
    ChooseMenuItem(*bar, "FileInfo");
    EXPECT_EQ(commands->handled["FileInfo"], 1);
    EXPECT_EQ(app->handled["FileInfo"], 0);

    // Another window in front has no handler: the application's takes the command.
    auto plain = OpenWindow<PlainWindow>();
    ASSERT_EQ(FrontWindow(), plain);
    EXPECT_TRUE(PressShortcut(*bar, "Cmd+I"));
    EXPECT_EQ(commands->handled["FileInfo"], 1);
    EXPECT_EQ(app->handled["FileInfo"], 1);

    // An error in a handler is reported and the program goes on.
    Script().errorReportsExpected = true;
    // ChooseMenuItem still returns true because the item was chosen. The exception becomes a
    // single reported message carrying its text, and errorReportsExpected is set before it is
    // thrown.
    app->AddMenuHandler("EditPaste", []() -> bool { throw std::runtime_error("broken"); });
    EXPECT_TRUE(ChooseMenuItem(*bar, "EditPaste"));
    ASSERT_EQ(Script().messages.size(), 1u);
    EXPECT_NE(Script().messages[0].message.find("broken"), std::string::npos);
}

// With the window's handler, FileQuit is counted and no quit is asked for. With PlainWindow in
// front, nothing takes it, so the QuitMenuItem quits and the open window is closed.
TEST_F(MenuTest, QuitItemQuitsOnlyWhenNoHandlerTakesIt) {
    auto w = OpenWindow<CommandWindow>([&](CommandWindow& cw) { cw.bar = bar; });
    w->Handle("FileQuit");
    EXPECT_TRUE(ChooseMenuItem(*bar, "FileQuit"));
    EXPECT_EQ(w->handled["FileQuit"], 1);
    EXPECT_FALSE(QuitRequested());

    auto plain = OpenWindow<PlainWindow>();
    EXPECT_TRUE(PressShortcut(*bar, "Cmd+Q"));
    EXPECT_TRUE(QuitRequested());
    EXPECT_TRUE(plain->IsClosed());
}

TEST_F(MenuTest, MenuWidgetShowsTheItemsAndBringsThemUpToDateBeforeOpening) {
    auto w = OpenWindow<CommandWindow>([&](CommandWindow& cw) { cw.bar = bar; });
    auto* menuBar = w->topLevel()->findChild<QMenuBar*>();
    ASSERT_NE(menuBar, nullptr);
    EXPECT_TRUE(menuBar->isVisible());
    // The Qt menu bar lies wholly above the window's content area.
    EXPECT_LT(menuBar->geometry().bottom(), w->content()->geometry().top());
    ASSERT_EQ(menuBar->actions().size(), 2);
    QMenu* file = menuBar->actions()[0]->menu();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(menuBar->actions()[0]->text(), "&File");

    QStringList texts;
    for (QAction* a : file->actions()) texts << (a->isSeparator() ? "-" : a->text());
    // Qt shows each shortcut after a tab and shows Cmd as Ctrl. The "-" item becomes a separator
    // action.
    EXPECT_EQ(texts, QStringList({"&Quit\tCtrl+Q", "Export...\tCtrl+Shift+E", "-", "Info\tCtrl+I"}));
    QAction* exportAction = file->actions()[1];

    // Emitting aboutToShow, as Qt does just before opening a menu, makes the layer bring the
    // enabling up to date, so the action follows enableExport on each showing.
    emit file->aboutToShow();
    EXPECT_FALSE(exportAction->isEnabled());
    w->enableExport = true;
    emit file->aboutToShow();
    EXPECT_TRUE(exportAction->isEnabled());
    exportAction->trigger();
    EXPECT_EQ(w->handled["FileExport"], 1);
}

TEST_F(MenuTest, KeyPressesGoThroughTheEnablingFirst) {
    auto w = OpenWindow<CommandWindow>([&](CommandWindow& cw) { cw.bar = bar; });
    // A real Ctrl+Shift+E key event takes the same enabling check as PressShortcut: it does
    // nothing until the window enables Export.
    PressKey(w, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w->handled["FileExport"], 0);
    w->enableExport = true;
    PressKey(w, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w->handled["FileExport"], 1);
    // Without Shift the key matches no shortcut, so the count stays at 1.
    PressKey(w, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(w->handled["FileExport"], 1);
}

TEST_F(MenuTest, TheApplicationsShortcutsWorkWhileAModalWindowOfOursIsInFront) {
    app->Handle("FileInfo");
    auto w = OpenWindow<ModalPlainWindow>();
    ASSERT_EQ(QApplication::activeModalWidget(), w->topLevel());
    PressKey(w, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(app->handled["FileInfo"], 1);
    // Disabled items stay disabled there.
    PressKey(w, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(app->handled["FileExport"], 0);
    // No handler takes Quit here, so it quits and closes the modal window as well.
    PressKey(w, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(QuitRequested());
    EXPECT_TRUE(w->IsClosed());
}

TEST_F(MenuTest, EditCommandsActOnTheFocusedTextField) {
    auto w = OpenWindow<FieldWindow>();
    // The text is selected and the clipboard emptied, so the clipboard text checked below can only
    // come from EditCopy.
    w->first->edit->setText("twelve 50");
    w->first->SetFocus();
    LayerTesting::ProcessEvents();
    ASSERT_EQ(QApplication::focusWidget(), w->first->edit);
    w->first->edit->selectAll();
    QApplication::clipboard()->clear();

    EXPECT_TRUE(ChooseMenuItem(*bar, "EditCopy"));
    EXPECT_EQ(QApplication::clipboard()->text(), "twelve 50");

    w->second->SetFocus();
    LayerTesting::ProcessEvents();
    EXPECT_TRUE(ChooseMenuItem(*bar, "EditPaste"));
    EXPECT_EQ(w->second->edit->text(), "twelve 50");
    // The keyboard takes the same way.
    PressKey(w, Qt::Key_V, Qt::ControlModifier);
    // The first paste leaves the cursor at the end of the field, so the pasted text is added again
    // after it.
    EXPECT_EQ(w->second->edit->text(), "twelve 50twelve 50");
}

// --- toolbars ------------------------------------------------------------------------------

Ref<ToolButton> MakeButton(const std::string& name, int style = ToolButton::PushButton) {
    // The caption is the name, so the Qt actions can be found and checked by their text.
    auto b = New<ToolButton>();
    b->Name = name;
    b->Style = style;
    b->Caption = name;
    return b;
}

class ToolbarWindow : public Window {
public:
    Ref<Toolbar> tools;
    std::vector<std::string> actions;

protected:
    void Layout() override { SetDesignSize(400, 200); }
    void CreateControls() override {
        auto t = New<Toolbar>();
        t->Name = "tools";
        // The toolbar is given a negative top; the second toolbar test checks that it ends up at
        // or above the content.
        t->SetBounds(10, -60, 300, 50);
        t->Append(MakeButton("Go"));
        t->Append(MakeButton("Gap", ToolButton::FlexibleSpace));
        t->Append(MakeButton("Stop"));
        // Records button names in the order they are pressed, so the order of triggering can be
        // checked.
        t->Action = [this](Ref<ToolButton> item) { actions.push_back(item->Name); };
        tools = AddControl(t);
    }
};

// This replaces the window's Action, so received gets the very item pressed. Press returns false,
// without calling Action, for a disabled button, for a flexible space and for any button once the
// toolbar is disabled.
TEST(ToolbarTest, PressingAnEnabledButtonRaisesActionWithTheItem) {
    auto w = OpenWindow<ToolbarWindow>();
    auto& t = *w->tools;
    Ref<ToolButton> received;
    t.Action = [&](Ref<ToolButton> item) { received = item; };
    EXPECT_TRUE(t.Press(t.Item(2)));
    EXPECT_EQ(received, t.Item(2));

    received = nullptr;
    t.Item(0)->Enabled = false;
    EXPECT_FALSE(t.Press(t.Item(0)));
    EXPECT_FALSE(t.Press(t.Item(1)));  // a gap is no button
    t.SetEnabled(false);
    EXPECT_FALSE(t.Press(t.Item(2)));
    EXPECT_EQ(received, nullptr);
}

TEST(ToolbarTest, ToolbarSitsAboveTheContentAndItsButtonsPress) {
    auto w = OpenWindow<ToolbarWindow>();
    auto* bar = w->topLevel()->findChild<QToolBar*>("tools");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_LE(bar->geometry().bottom(), w->content()->geometry().top());
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);

    QList<QAction*> buttons;
    // Keeping only actions with text leaves the two named buttons, Go then Stop, and drops the
    // gap.
    for (QAction* a : bar->actions())
        if (!a->text().isEmpty()) buttons << a;
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[1]->text(), "Stop");
    buttons[1]->trigger();
    buttons[0]->trigger();
    // The actions were triggered in the reverse of their order on the bar, and the list follows
    // the order of triggering.
    EXPECT_EQ(w->actions, (std::vector<std::string>{"Stop", "Go"}));
}

} // namespace
