#pragma once
// The e-mail-link dialog: a name and an e-mail address, added to the open budget's links
// as an "email" link to "mailto:" and the address, with the picture user.

#include "dialogs/LinkWindowBase.h"

class emailAddressWindow : public LinkWindowBase {
  public:
    emailAddressWindow();
    // Refuses an address without "@" with "Invalid email address." and stays open.
    void PushButton1_Action() override;
};

// The one e-mail-link dialog, made on first use.
Ref<class emailAddressWindow> emailAddressWindow();
