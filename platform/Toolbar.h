#pragma once
// Toolbars: a control whose items are tool buttons. The window shows it in its toolbar
// area above the content (whatever bounds the design gives it), icon above caption.
// Pressing an enabled button raises the toolbar's Action event with the item; the
// window's handler tells the items apart by name.

#include "platform/Control.h"
#include "platform/Event.h"
#include "platform/Picture.h"
#include "platform/Ref.h"

#include <string>
#include <vector>

class MenuItem;

class ToolItem {
public:
    virtual ~ToolItem() = default;
    std::string Name;
    bool Enabled = true;
    std::string HelpTag;  // the item's tip; empty for none
};

class ToolButton : public ToolItem {
public:
    // Styles that show no button: a fixed gap, and a gap that takes up the spare width
    // (pushing the items after it to the far end). Every other style is a push button.
    enum { PushButton = 0, Space = 5, FlexibleSpace = 6 };
    int Style = PushButton;
    std::string Caption;
    Ref<Picture> Icon;

    bool IsSpace() const { return Style == Space || Style == FlexibleSpace; }
};

class Toolbar : public Control {
public:
    Toolbar();
    ~Toolbar() override;

    void Append(const Ref<ToolButton>& item);
    int Count() const { return static_cast<int>(items_.size()); }
    // The item at `index` (nil outside 0 ... Count-1).
    Ref<ToolButton> Item(int index) const;

    Event<void(Ref<ToolButton>)> Action;
    // An item of a button's drop-down menu was chosen: the button, the item.
    Event<void(Ref<ToolButton>, const Ref<MenuItem>&)> DropDownMenuAction;

    // Presses the item as a click does: raises Action when the toolbar and the item are
    // enabled and the item is a button. True when Action was raised.
    bool Press(const Ref<ToolButton>& item);

    // Shows the items' current captions, tips, icons and enabling (after a change).
    void Refresh() override;
    void SetEnabled(bool enabled) override;

    QWidget* MakeWidget(QWidget* content) override;
    void SyncWidget() override;

private:
    std::vector<Ref<ToolButton>> items_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
