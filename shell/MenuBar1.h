#pragma once
#include "platform/MenuBar.h"
#include "platform/Ref.h"

class MenuBar1 : public MenuBar {};

// The program's one menu bar, made on first use.
Ref<class MenuBar1> MenuBar1();
