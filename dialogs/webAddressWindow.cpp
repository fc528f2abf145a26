#include "dialogs/webAddressWindow.h"

#include "shell/Pictures.h"

Ref<class webAddressWindow> webAddressWindow() {
    return ImplicitInstance<class webAddressWindow>();
}

webAddressWindow::webAddressWindow()
    : LinkWindowBase({"Website Name:", "Website Address:", 0, 130, "http://"}) {}

// The address is neither tested nor completed: it is kept as the user typed it.
void webAddressWindow::PushButton1_Action() {
    AddLink(TextField2->Text(), "web", web16());
}
