#pragma once
// The menu bar: its children are the menus, theirs the items. Each window whose MenuBar
// is set shows it above its content; the application's menu bar serves the keyboard
// shortcuts while no window with a menu bar of its own is in front.
//
// Bringing the menus up to date (UpdateEnabling) happens before a menu opens and before
// a shortcut acts: every item whose AutoEnable is set is enabled, every other disabled,
// then the front window's Event_EnableMenuItems enables what it wants. A disabled item
// cannot be chosen, neither with the mouse nor with its shortcut.

#include "platform/MenuItem.h"
#include "platform/Ref.h"

#include <memory>
#include <string>

class QWidget;
class Window;

class MenuBar : public MenuItem {
public:
    MenuBar();
    ~MenuBar() override;

    // The widget that shows this menu bar inside `window`.
    virtual QWidget* MakeWidget(Window& window);

    // Enables the items by their AutoEnable flags, then lets the front window enable
    // its own; the shown menus follow.
    void UpdateEnabling();
    // Chooses `item` as the mouse does: brings the menus up to date, then, when the item
    // is enabled, delivers it (handlers first, then its default command). True when the
    // item was enabled and so was chosen.
    bool Choose(const Ref<MenuItem>& item);
    // The item whose shortcut is `shortcut` (same form as KeyboardShortcut), or nil.
    Ref<MenuItem> ItemWithShortcut(const std::string& shortcut) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Chooses the item of that name from the menu bar as a person would (nothing happens
// when it is disabled). True when it was chosen.
bool ChooseMenuItem(MenuBar& bar, const std::string& itemName);
// Presses a shortcut such as "Cmd+P" as the keyboard does. True when an enabled item
// took it.
bool PressShortcut(MenuBar& bar, const std::string& shortcut);
