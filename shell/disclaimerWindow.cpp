/*
 * Shows the legal disclaimer in a read-only, bordered text area with Agree and Disagree buttons.
 * CreateControls first builds the controls and only then sets each button's Action, since a button
 * must exist before its Action can be assigned. Agree, the default button, closes the window;
 * Disagree quits the application.
 */
#include "shell/disclaimerWindow.h"

#include "platform/Application.h"

namespace {
// Lines are broken with carriage returns, and the empty second line sets the heading apart from
// the body.
const char* const kDisclaimer =
    "Legal Disclaimer\r"
    "\r"
    "Pennyloft is provided \"as is\", without warranty of any kind, express or implied, including the "
    "implied warranties of merchantability and fitness for a particular purpose. Pennyloft keeps your "
    "budgets in files on this computer. You use it at your own risk: you are responsible for the "
    "decisions you make with it and for keeping backups of your budgets. Its authors are not liable for "
    "any damages, direct or indirect, arising from its use or from the inability to use it, however "
    "caused.";
} // namespace

Ref<class disclaimerWindow> disclaimerWindow() {
    return ImplicitInstance<class disclaimerWindow>();
}

void disclaimerWindow::Layout() {
    SetDesignSize(566, 300);
    Frame = MovableModal;
    // The design leaves its place open; a modal question belongs in the middle.
    Placement = PlaceMainScreen;
    CloseButton = true;
    MinimizeButton = true;
    MaximizeButton = false;
    Resizeable = false;
}

void disclaimerWindow::CreateControls() {
    _CreateControls0();
    // The lambdas capture this, so each button runs the handler of this window instance.
    PushButton1->Action = [this] { PushButton1_Action(); };
    PushButton2->Action = [this] { PushButton2_Action(); };
}

void disclaimerWindow::_CreateControls0() {
    EditField1 = AddControl(New<TextArea>());
    EditField1->Name = "EditField1";
    EditField1->SetBounds(20, 14, 526, 236);
    EditField1->SetReadOnly(true);
    EditField1->SetBorder(true);
    // With both scrollbars off, the whole text has to fit the 526 by 236 area to be read.
    EditField1->SetScrollbarVertical(false);
    EditField1->SetScrollbarHorizontal(false);
    EditField1->SetText(kDisclaimer);

    PushButton1 = AddControl(New<PushButton>());
    PushButton1->Name = "PushButton1";
    PushButton1->SetBounds(455, 260, 80, 20);
    PushButton1->SetCaption("Agree");
    // As the default button, Agree is the one that Return presses.
    PushButton1->SetDefault(true);

    PushButton2 = AddControl(New<PushButton>());
    PushButton2->Name = "PushButton2";
    PushButton2->SetBounds(363, 260, 80, 20);
    PushButton2->SetCaption("Disagree");
}

void disclaimerWindow::PushButton1_Action() {
    Close();
}

void disclaimerWindow::PushButton2_Action() {
    // Quit ends the whole program, not only this window.
    Quit();
}
