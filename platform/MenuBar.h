#pragma once
// Menu bars. (The menus themselves are built by the program's MenuBar1.)

class QWidget;
class Window;

class MenuBar {
public:
    virtual ~MenuBar() = default;
    // The widget that shows this menu bar inside `window` (nullptr: none).
    virtual QWidget* MakeWidget(Window& window);
};
