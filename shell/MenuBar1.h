#pragma once
// The program's one menu bar: File, Edit and Help. The menus hold no logic: the
// application and the windows register handlers under the item names.

#include "platform/MenuBar.h"
#include "platform/Ref.h"

class MenuBar1 : public MenuBar {
public:
    MenuBar1();
    // Build the File, Edit and Help menus, each appended to the bar.
    void Untitled0();
    void Untitled1();
    void Untitled2();
};

// The program's one menu bar, made on first use.
Ref<class MenuBar1> MenuBar1();
