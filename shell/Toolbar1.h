#pragma once
// The main window's toolbar (the window's control Toolbar11). Its items carry no
// commands: the window's Action handler tells them apart by name.

#include "platform/Picture.h"
#include "platform/Toolbar.h"

#include <string>

class Toolbar1 : public Toolbar {
public:
    Toolbar1();
    Ref<ToolButton> Budget, ToolItem9, Add, Delete, Edit, Allot;
};

// Makes a tool button with these settings, enabled, and appends it to `toolbar` (both
// of the program's toolbars build their items this way). A nil icon leaves the button
// with its caption alone.
Ref<ToolButton> AppendToolButton(Toolbar& toolbar, const std::string& name, int style, const std::string& caption,
                                 const std::string& helpTag, const Ref<Picture>& icon);
