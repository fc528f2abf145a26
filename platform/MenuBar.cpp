#include "platform/MenuBar.h"

#include "platform/Application.h"
#include "platform/Dispatch.h"
#include "platform/Window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <vector>

namespace {
// "Cmd+Shift+P" as a key with modifiers; an invalid combination for an empty or
// unreadable shortcut.
QKeyCombination ParseShortcut(const std::string& shortcut) {
    const QStringList parts = QString::fromStdString(shortcut).split('+');
    if (shortcut.empty() || parts.last().isEmpty()) return QKeyCombination(Qt::Key_unknown);
    Qt::KeyboardModifiers mods;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QString m = parts[i].trimmed().toLower();
        if (m == "cmd" || m == "command" || m == "ctrl" || m == "control") mods |= Qt::ControlModifier;
        else if (m == "shift") mods |= Qt::ShiftModifier;
        else if (m == "option" || m == "alt") mods |= Qt::AltModifier;
        else return QKeyCombination(Qt::Key_unknown);
    }
    const QKeySequence key = QKeySequence::fromString(parts.last().trimmed(), QKeySequence::PortableText);
    if (key.count() != 1) return QKeyCombination(Qt::Key_unknown);
    return QKeyCombination(mods, key[0].key());
}

bool SameCombination(QKeyCombination a, QKeyCombination b) {
    return a.key() != Qt::Key_unknown && a == b;
}

// The text a menu shows for an item: Qt draws what follows a tab in the shortcut column.
// The shortcut is only shown, never registered with Qt: keys reach the items through
// MenuBarKeys, which brings the menus up to date first.
QString ShownText(const MenuItem& item) {
    QString text = QString::fromStdString(item.Text);
    const QKeyCombination key = ParseShortcut(item.KeyboardShortcut);
    if (key.key() != Qt::Key_unknown) text += '\t' + QKeySequence(key).toString(QKeySequence::NativeText);
    return text;
}

void ForEachItem(const MenuItem& parent, const std::function<void(MenuItem&)>& f) {
    for (int i = 0; i < parent.Count(); ++i) {
        auto item = parent.Item(i);
        f(*item);
        ForEachItem(*item, f);
    }
}

Ref<MenuItem> FindByKey(const MenuItem& parent, QKeyCombination key) {
    for (int i = 0; i < parent.Count(); ++i) {
        auto item = parent.Item(i);
        if (!item->IsSeparator() && SameCombination(ParseShortcut(item->KeyboardShortcut), key)) return item;
        if (auto found = FindByKey(*item, key)) return found;
    }
    return nullptr;
}

// The menu bar that serves the keyboard: the front window's, else the application's.
Ref<MenuBar> KeyboardMenuBar() {
    if (auto front = FrontWindow(); front && front->MenuBar) return front->MenuBar;
    if (auto* app = ApplicationObject()) return app->MenuBar;
    return nullptr;
}

// Open menus and Qt's own modal dialogs (message boxes, file dialogs) keep their keys.
// The program's own windows, modal ones and the splash included, all have the
// application's commands: Quit and the About and Help items work whatever is in front.
bool ShortcutsReachTheMenus() {
    if (QApplication::activePopupWidget()) return false;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return true;
    const auto windows = OpenWindows();
    return std::any_of(windows.begin(), windows.end(),
                       [modal](const Ref<Window>& w) { return w->topLevel() == modal; });
}

enum class Outcome { Disabled, Delivered, NotTaken };

// Shortcuts: one application-wide key filter. Keys are taken before the focused widget
// sees them, so a disabled item's shortcut does nothing, and an Edit shortcut that no
// handler or text control takes goes on to the widget (Ctrl+A in a list).
//
// A key press that a widget ignores travels on to its parents, and the filter sees it
// again at each of them. The handler may have moved the focus meanwhile (a dialog of the
// window system that was in front leaves no focus behind until the window is active
// again), so "the first receiver is the focus widget" cannot tell a new press from the
// same one travelling on. The filter therefore hands a key it let through to the widget
// itself, and lets that delivery, with every parent it reaches, pass unseen: one press,
// one command.
struct MenuBarKeys : QObject {
    static void Install() {
        static QPointer<MenuBarKeys> installed;
        if (installed || !qApp) return;
        installed = new MenuBarKeys;
        installed->setParent(qApp);
        qApp->installEventFilter(installed);
    }

    static Outcome Press(MenuBar& bar, const Ref<MenuItem>& item) {
        bar.UpdateEnabling();
        if (!item->Enabled) return Outcome::Disabled;
        bool taken = DispatchMenuCommand(item->Name);
        if (!taken) taken = DispatchResult<bool>([&] { return item->DefaultAction(); }, true);
        return taken ? Outcome::Delivered : Outcome::NotTaken;
    }

    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !receiver->isWidgetType() || event == passingOn_)
            return false;
        // Only the first receiver counts: the focus widget, or the window when none has it.
        QWidget* focus = QApplication::focusWidget();
        auto* widget = static_cast<QWidget*>(receiver);
        if (focus ? widget != focus : !widget->isWindow()) return false;
        if (!ShortcutsReachTheMenus()) return false;

        const QPointer<QWidget> target = widget;
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeyCombination pressed(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key()));
        Outcome outcome = Outcome::NotTaken;
        bool found = false;
        Dispatch([&] {
            Ref<MenuBar> bar = KeyboardMenuBar();
            if (!bar) return;
            Ref<MenuItem> item = FindByKey(*bar, pressed);
            if (!item) return;
            found = true;
            outcome = Press(*bar, item);
        });
        if (!found) return false;
        if (outcome == Outcome::NotTaken) PassOn(target, key);
        key->accept();
        return true;
    }

  private:
    // Delivers the key to the widget (and, when it ignores it, to its parents) as Qt would
    // have, without the menus seeing it again. The widget may have gone with its window.
    void PassOn(const QPointer<QWidget>& widget, QKeyEvent* key) {
        if (!widget) return;
        QEvent* outer = passingOn_;
        passingOn_ = key;
        QApplication::sendEvent(widget, key);
        passingOn_ = outer;
    }

    QEvent* passingOn_ = nullptr;
};
} // namespace

struct MenuBar::Impl {
    // The Qt actions that show items, in every menu bar widget made so far.
    struct Shown {
        QPointer<QAction> action;
        std::weak_ptr<MenuItem> item;
    };
    std::vector<Shown> shown;

    void Sync() {
        std::erase_if(shown, [](const Shown& s) { return !s.action || s.item.expired(); });
        for (auto& s : shown) s.action->setEnabled(s.item.lock()->Enabled);
    }
};

MenuBar::MenuBar() : impl_(std::make_unique<Impl>()) { MenuBarKeys::Install(); }
MenuBar::~MenuBar() = default;

void MenuBar::UpdateEnabling() {
    ForEachItem(*this, [](MenuItem& item) { item.Enabled = item.AutoEnable; });
    Dispatch([] {
        if (auto front = FrontWindow()) front->Event_EnableMenuItems();
    });
    impl_->Sync();
}

bool MenuBar::Choose(const Ref<MenuItem>& item) {
    if (!item || item->IsSeparator() || item->Count() > 0) return false;
    return MenuBarKeys::Press(*this, item) != Outcome::Disabled;
}

Ref<MenuItem> MenuBar::ItemWithShortcut(const std::string& shortcut) const {
    return FindByKey(*this, ParseShortcut(shortcut));
}

QWidget* MenuBar::MakeWidget(Window&) {
    MenuBarKeys::Install();
    auto* widget = new QMenuBar;
    // Inside the window, also on desktops that offer a global menu bar.
    widget->setNativeMenuBar(false);
    std::weak_ptr<MenuItem> self = weak_from_this();
    auto bringUpToDate = [self] {
        Dispatch([self] {
            if (auto bar = std::static_pointer_cast<MenuBar>(self.lock())) bar->UpdateEnabling();
        });
    };
    std::function<void(QMenu*, const MenuItem&)> fill = [&](QMenu* menu, const MenuItem& parent) {
        for (int i = 0; i < parent.Count(); ++i) {
            Ref<MenuItem> item = parent.Item(i);
            QAction* action;
            if (item->IsSeparator()) {
                menu->addSeparator();
                continue;
            } else if (item->Count() > 0) {
                QMenu* sub = menu->addMenu(QString::fromStdString(item->Text));
                fill(sub, *item);
                action = sub->menuAction();
            } else {
                action = menu->addAction(ShownText(*item));
                std::weak_ptr<MenuItem> chosen = item.shared();
                QObject::connect(action, &QAction::triggered, action, [self, chosen] {
                    Dispatch([&] {
                        auto bar = std::static_pointer_cast<MenuBar>(self.lock());
                        if (auto it = chosen.lock(); bar && it) bar->Choose(Ref<MenuItem>(it));
                    });
                });
            }
            impl_->shown.push_back({action, item.shared()});
        }
    };
    for (int i = 0; i < Count(); ++i) {
        Ref<MenuItem> menuItem = Item(i);
        QMenu* menu = widget->addMenu(QString::fromStdString(menuItem->Text));
        QObject::connect(menu, &QMenu::aboutToShow, menu, bringUpToDate);
        fill(menu, *menuItem);
        impl_->shown.push_back({menu->menuAction(), menuItem.shared()});
    }
    impl_->Sync();
    return widget;
}

bool ChooseMenuItem(MenuBar& bar, const std::string& itemName) { return bar.Choose(bar.FindItem(itemName)); }

bool PressShortcut(MenuBar& bar, const std::string& shortcut) {
    Ref<MenuItem> item = bar.ItemWithShortcut(shortcut);
    return item && bar.Choose(item);
}
