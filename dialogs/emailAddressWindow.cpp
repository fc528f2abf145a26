/*
 * Builds the e-mail-link dialog from the shared link dialog, with e-mail labels and an empty
 * address, and turns an accepted address into a mailto link.
 */
#include "dialogs/emailAddressWindow.h"

#include "platform/Interaction.h"
#include "shell/Pictures.h"

Ref<class emailAddressWindow> emailAddressWindow() {
    return ImplicitInstance<class emailAddressWindow>();
}

emailAddressWindow::emailAddressWindow() : LinkWindowBase({"Name:", "Email Address:", 30, 100, ""}) {}

void emailAddressWindow::PushButton1_Action() {
    const std::string address = TextField2->Text();
    // Only the presence of an "@" is checked; nothing before or after it is.
    if (address.find('@') == std::string::npos) {
        MsgBox("Invalid email address.");
        return;
    }
    AddLink("mailto:" + address, "email", user());
}
