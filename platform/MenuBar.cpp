#include "platform/MenuBar.h"

QWidget* MenuBar::MakeWidget(Window&) { return nullptr; }
