#pragma once
// Menu items. A menu is an item with children; the menu bar holds the menus. An item
// is known by its Name: choosing it delivers the name to the handler that the front
// window or the application registered under it (DispatchMenuCommand), and only when
// nobody takes it does the item's own default command run (Quit for the quit item, the
// standard editing commands for the Edit items).

#include "platform/Ref.h"

#include <memory>
#include <string>
#include <vector>

class MenuItem : public std::enable_shared_from_this<MenuItem> {
public:
    MenuItem();
    virtual ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    std::string Name;
    // "&" marks the next letter as the access key; "-" makes the item a separator line.
    std::string Text;
    // "Cmd", "Shift", "Option"/"Alt" and the key, joined by "+" ("Cmd+Shift+P"); empty
    // for none. Cmd is the Ctrl key here.
    std::string KeyboardShortcut;
    // True: enabled whenever the menus are brought up to date. False: disabled unless
    // the front window's Event_EnableMenuItems enables it.
    bool AutoEnable = true;
    bool Enabled = true;

    bool IsSeparator() const { return Text == "-"; }

    void Append(const Ref<MenuItem>& item);
    int Count() const { return static_cast<int>(children_.size()); }
    // The child at `index` (nil outside 0 ... Count-1).
    Ref<MenuItem> Item(int index) const;
    // The direct child of that name (nil when there is none).
    Ref<MenuItem> Child(const std::string& name) const;
    // The item of that name anywhere below this one, depth first (nil when none).
    Ref<MenuItem> FindItem(const std::string& name) const;

    // Shows the item's children as a pop-up menu where the mouse is, or at a point of
    // the screen, and waits: the item chosen, or nil when the menu was dismissed.
    Ref<MenuItem> PopUp();
    Ref<MenuItem> PopUp(int x, int y);

    // What the item does when no handler takes it; true when it did something.
    virtual bool DefaultAction();

private:
    Ref<MenuItem> PopUpAt(bool atMouse, int x, int y);

    std::vector<Ref<MenuItem>> children_;
};

// The item that quits the program: with no handler for it, choosing it runs Quit().
class QuitMenuItem : public MenuItem {
public:
    bool DefaultAction() override;
};

// An item of the design's application menu ("About ..."). It stays in the menu that
// holds it.
class AppleMenuItem : public MenuItem {};
