/*
 * Builds the main window's toolbar. AppendToolButton makes each button and appends it in call
 * order, and the constructor keeps a reference to each one.
 */
#include "shell/Toolbar1.h"

#include "shell/Pictures.h"

Ref<ToolButton> AppendToolButton(Toolbar& toolbar, const std::string& name, int style, const std::string& caption,
                                 const std::string& helpTag, const Ref<Picture>& icon) {
    auto item = New<ToolButton>();
    item->Name = name;
    item->Style = style;
    item->Enabled = true;
    item->Caption = caption;
    item->HelpTag = helpTag;
    // Icon is set only for a non-nil picture, so a gap's button or one whose picture failed to
    // load keeps the default that New gave it.
    if (icon) item->Icon = icon;
    toolbar.Append(item);
    return item;
}

// The order of these calls is the order on the bar: Summary, gap, Add, Delete, Edit, Allot.
Toolbar1::Toolbar1() {
    Budget = AppendToolButton(*this, "Budget", ToolButton::PushButton, "Summary", "Show Budget Summary", chartBig());
    // The gap keeps the summary button apart from the commands on categories.
    ToolItem9 = AppendToolButton(*this, "ToolItem9", ToolButton::FlexibleSpace, "Untitled", "", nullptr);
    Add = AppendToolButton(*this, "Add", ToolButton::PushButton, "Add", "Add category", greenPlus());
    Delete = AppendToolButton(*this, "Delete", ToolButton::PushButton, "Delete", "Delete selected category",
                              greenMinus());
    Edit = AppendToolButton(*this, "Edit", ToolButton::PushButton, "Edit", "Edit selected category", greenEdit());
    Allot = AppendToolButton(*this, "Allot", ToolButton::PushButton, "Allot", "Allot amounts to categories",
                             greenAllot());
}
