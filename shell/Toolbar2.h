#pragma once
// The budget summary window's toolbar (the window's control Toolbar22).

#include "platform/Toolbar.h"

class Toolbar2 : public Toolbar {
public:
    Toolbar2();
    Ref<ToolButton> ToolItem2, printSummary;
};
