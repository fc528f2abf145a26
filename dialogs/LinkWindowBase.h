#pragma once
// The one design and behaviour of the web-link and e-mail-link dialogs: a name and an
// address, "OK" while both hold text, and a link row added to the open budget's links.
// The two dialogs differ only in their labels, the address they start with, and the
// link that "OK" makes of the address.

#include "platform/Picture.h"
#include "platform/PushButton.h"
#include "platform/StaticText.h"
#include "platform/TextField.h"
#include "platform/Window.h"

#include <string>

class LinkWindowBase : public Window {
  public:
    // --- controls, in creation order ------------------------------------------------------
    Ref<TextField> TextField1;
    Ref<StaticText> StaticText1;
    Ref<TextField> TextField2;
    Ref<StaticText> StaticText2;
    Ref<PushButton> PushButton1, PushButton2;

    // --- handlers -------------------------------------------------------------------------
    void TextField1_TextChange();
    void TextField2_TextChange();
    virtual void PushButton1_Action() = 0;
    void PushButton2_Action();

  protected:
    struct Design {
        std::string nameLabel;
        std::string addressLabel;
        int addressLabelLeft = 30, addressLabelWidth = 100;
        std::string address; // the address field's text when the dialog opens
    };
    explicit LinkWindowBase(Design design) : design_(std::move(design)) {}

    void Layout() override;
    void CreateControls() override;
    void _CreateControls0();

    // Appends the link of the typed name with this locator to the open budget's links and
    // closes; a name or locator that cannot be stored is refused and the dialog stays.
    void AddLink(const std::string& locator, const std::string& kind, const Ref<Picture>& picture);

  private:
    // "OK" while both fields hold text; blanks count as text.
    void EnableOK();
    Design design_;
};
