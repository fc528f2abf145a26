#include "workspace/MainWindow.h"

#include "platform/Application.h"
#include "shell/App.h"
#include "shell/MenuBar1.h"

Ref<class MainWindow> MainWindow() { return ImplicitInstance<class MainWindow>(); }

void MainWindow::Layout() {
    MenuBar = MenuBar1();
    SetTitle("Pennyloft");
    SetDesignSize(971, 676);
    MinWidth = 835;
    MinHeight = 500;
    MaxWidth = 32000;
    MaxHeight = 32000;
    Frame = DocumentWindow;
    Placement = PlaceMainScreen;
}

void MainWindow::Event_Open() {
    if (auto* app = App()) app->appOpening = false;
}

void MainWindow::Event_Close() { Quit(); }
