#pragma once
// The main window: the budgets, their categories, expense items, links and notes.

#include "platform/Window.h"

class MainWindow : public Window {
public:
    void Event_Open() override;
    void Event_Close() override;

protected:
    void Layout() override;
};

// The one main window, made and opened on first use.
Ref<class MainWindow> MainWindow();
