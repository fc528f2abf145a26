#pragma once
// The web-link dialog: a name and a web address, kept as typed, added to the open
// budget's links as a "web" link with the picture web16.

#include "dialogs/LinkWindowBase.h"

class webAddressWindow : public LinkWindowBase {
  public:
    webAddressWindow();
    void PushButton1_Action() override;
};

// The one web-link dialog, made on first use.
Ref<class webAddressWindow> webAddressWindow();
