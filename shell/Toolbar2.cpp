#include "shell/Toolbar2.h"

#include "shell/Pictures.h"
#include "shell/Toolbar1.h"

Toolbar2::Toolbar2() {
    // The gap puts the print button at the far end.
    ToolItem2 = AppendToolButton(*this, "ToolItem2", ToolButton::FlexibleSpace, "Untitled", "", nullptr);
    printSummary = AppendToolButton(*this, "printSummary", ToolButton::PushButton, "Print", "", PrintCenter());
}
