/*
 * Keeps each item's children in order and finds them by index, by direct name or depth first
 * anywhere below. When no handler takes an item, the Edit items' default command runs the matching
 * slot on the focused Qt text control, and the quit item quits. Pop-ups are requested from the
 * current responder, which returns the item chosen.
 */
#include "platform/MenuItem.h"

#include "platform/Application.h"
#include "platform/Interaction.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <array>

namespace {
// The standard editing commands of the Edit items, carried out by the focused text
// control itself (all three Qt text widgets have slots of these names).
struct EditCommand {
    const char* itemName;
    const char* slot;
};
// DefaultAction matches Name against this table; any other name does nothing and returns false.
constexpr std::array<EditCommand, 4> editCommands{{
    {"EditCut", "cut"},
    {"EditCopy", "copy"},
    {"EditPaste", "paste"},
    {"EditSelectAll", "selectAll"},
}};

QWidget* FocusedTextControl() {
    QWidget* w = QApplication::focusWidget();
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) return w;
    return nullptr;
}
} // namespace

MenuItem::MenuItem() = default;
MenuItem::~MenuItem() = default;

void MenuItem::Append(const Ref<MenuItem>& item) {
    // Null items are dropped, so Item never returns nil inside 0 ... Count-1.
    if (item) children_.push_back(item);
}

Ref<MenuItem> MenuItem::Item(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Ref<MenuItem> MenuItem::Child(const std::string& name) const {
    for (auto& c : children_)
        if (c->Name == name) return c;
    return nullptr;
}

Ref<MenuItem> MenuItem::FindItem(const std::string& name) const {
    for (auto& c : children_) {
        // Depth first: with duplicate names, the first child's whole subtree wins over later
        // siblings.
        if (c->Name == name) return c;
        if (auto found = c->FindItem(name)) return found;
    }
    return nullptr;
}

bool MenuItem::DefaultAction() {
    for (auto& command : editCommands) {
        if (Name != command.itemName) continue;
        QWidget* text = FocusedTextControl();
        // False when no text control has the focus, so MenuBarKeys passes the key on to the
        // focused widget.
        return text && QMetaObject::invokeMethod(text, command.slot);
    }
    return false;
}

bool QuitMenuItem::DefaultAction() {
    Quit();
    return true;
}

Ref<MenuItem> MenuItem::PopUp() { return PopUpAt(true, 0, 0); }

Ref<MenuItem> MenuItem::PopUp(int x, int y) { return PopUpAt(false, x, y); }

Ref<MenuItem> MenuItem::PopUpAt(bool atMouse, int x, int y) {
    PopUpRequest request;
    // shared_from_this needs this item to be owned by a shared pointer.
    request.menu = Ref<MenuItem>(shared_from_this());
    request.atMouse = atMouse;
    request.x = x;
    request.y = y;
    return CurrentResponder().PopUp(request);
}
