/*
 * Lays out a small sheet with a name field, an address field, and OK and Cancel buttons. Its
 * labels, starting address and address label bounds come from design_, so design_ must hold them
 * before the controls are made. OK stays disabled until both fields hold text. AddLink checks the
 * name and the given locator before handing them to the main window and closing.
 */
#include "dialogs/LinkWindowBase.h"

#include "storage/StoredText.h"
#include "workspace/MainWindow.h"

void LinkWindowBase::Layout() {
    SetTitle("Untitled");
    SetDesignSize(446, 157);
    MinWidth = MinHeight = 64;
    MaxWidth = MaxHeight = 32000;
    Frame = Sheet;
    Placement = PlaceDefault;
    Resizeable = true;
    CloseButton = true;
    MinimizeButton = true;
    MaximizeButton = false;
}

void LinkWindowBase::CreateControls() {
    _CreateControls0();
    TextField1->TextChange = [this] { TextField1_TextChange(); };
    TextField2->TextChange = [this] { TextField2_TextChange(); };
    PushButton1->Action = [this] { PushButton1_Action(); };
    PushButton2->Action = [this] { PushButton2_Action(); };
}

namespace {
// Names the control and sets its bounds, then returns it so that the call can be nested inside
// AddControl.
template <class T>
Ref<T> Made(Ref<T> control, const std::string& name, int left, int top, int width, int height) {
    control->Name = name;
    control->SetBounds(left, top, width, height);
    return control;
}

// The labels end in one column left of the fields.
Ref<StaticText> Label(Ref<StaticText> label, const std::string& text) {
    label->SetText(text);
    label->SetTextAlign(StaticText::AlignRight);
    return label;
}
} // namespace

// Made in this order, which is also the order Tab moves in.
void LinkWindowBase::_CreateControls0() {
    TextField1 = AddControl(Made(New<TextField>(), "TextField1", 143, 39, 283, 22));
    StaticText1 =
        AddControl(Label(Made(New<StaticText>(), "StaticText1", 30, 40, 100, 20), design_.nameLabel));
    TextField2 = AddControl(Made(New<TextField>(), "TextField2", 143, 73, 283, 22));
    // This is set before CreateControls attaches TextField2's change handler, and OK is disabled
    // just after, so a prefilled address alone never enables OK.
    TextField2->SetText(design_.address);
    StaticText2 = AddControl(Label(
        Made(New<StaticText>(), "StaticText2", design_.addressLabelLeft, 74, design_.addressLabelWidth, 20),
        design_.addressLabel));

    PushButton1 = AddControl(Made(New<PushButton>(), "PushButton1", 328, 116, 80, 20));
    PushButton1->SetCaption("OK");
    PushButton1->SetDefault(true);
    PushButton1->SetEnabled(false);

    PushButton2 = AddControl(Made(New<PushButton>(), "PushButton2", 230, 117, 80, 20));
    PushButton2->SetCaption("Cancel");
    PushButton2->SetCancel(true);
}

void LinkWindowBase::EnableOK() {
    // The texts are not trimmed, so a field of blanks counts as filled.
    PushButton1->SetEnabled(!TextField1->Text().empty() && !TextField2->Text().empty());
}

void LinkWindowBase::TextField1_TextChange() {
    EnableOK();
}

void LinkWindowBase::TextField2_TextChange() {
    EnableOK();
}

void LinkWindowBase::PushButton2_Action() {
    Close();
}

void LinkWindowBase::AddLink(const std::string& locator, const std::string& kind,
                             const Ref<Picture>& picture) {
    // The two leading blanks are part of the stored name and are checked with it, so they count
    // toward whatever the stored-text check limits.
    const std::string displayName = "  " + TextField1->Text();
    if (!AcceptStoredText(displayName, StoredTextKind::LinkField, FieldNamed(design_.nameLabel))) {
        TextField1->SetFocus();
        return;
    }
    // The locator passed in is checked, not TextField2's text, yet a refusal of it sends the focus
    // to TextField2.
    if (!AcceptStoredText(locator, StoredTextKind::LinkField, FieldNamed(design_.addressLabel))) {
        TextField2->SetFocus();
        return;
    }
    // Without an open budget the main window says so; the dialog has nothing to add to.
    MainWindow()->addLink(displayName, locator, kind, picture);
    // The dialog closes only after the link was handed on; a refused field keeps it open.
    Close();
}
