#include "dialogs/webAddressWindow.h"

#include "platform/Interaction.h"
#include "shell/Pictures.h"
#include "workspace/LinkAddress.h"

Ref<class webAddressWindow> webAddressWindow() {
    return ImplicitInstance<class webAddressWindow>();
}

webAddressWindow::webAddressWindow()
    : LinkWindowBase({"Website Name:", "Website Address:", 0, 130, "http://"}) {}

// The address is kept as the user typed it, "http://" alone too, unless its scheme is not a
// web page's ("file:", "mailto:"): then the dialog stays with the text and says what to change.
void webAddressWindow::PushButton1_Action() {
    const std::string address = TextField2->Text();
    if (const std::string refusal = WebSchemeRefusal(address); !refusal.empty()) {
        MsgBox(refusal + " Please change the address.");
        TextField2->SetFocus();
        return;
    }
    AddLink(address, "web", web16());
}
