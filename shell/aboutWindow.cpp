#include "shell/aboutWindow.h"

#include "platform/Text.h"
#include "shell/Pictures.h"
#include "shell/Settings.h"

Ref<class aboutWindow> aboutWindow() {
    return ImplicitInstance<class aboutWindow>();
}

void aboutWindow::Layout() {
    SetTitle("About Pennyloft");
    SetDesignSize(291, 200);
    Frame = DocumentWindow;
    Placement = PlaceMainScreen;
    CloseButton = true;
    MinimizeButton = false;
    MaximizeButton = false;
    Resizeable = false;
}

void aboutWindow::CreateControls() {
    _CreateControls0();
}

void aboutWindow::_CreateControls0() {
    StaticText1 = AddControl(New<StaticText>());
    StaticText1->Name = "StaticText1";
    StaticText1->SetBounds(65, 142, 161, 20);
    StaticText1->SetText("\u00a9 " + Settings::PublisherLine());
    StaticText1->SetTextSize(10);
    StaticText1->SetTextAlign(StaticText::AlignCenter);

    Canvas1 = AddControl(New<Canvas>());
    Canvas1->Name = "Canvas1";
    Canvas1->SetBounds(99, 22, 75, 80);
    Canvas1->SetBackdrop(chartSheild80());

    StaticText2 = AddControl(New<StaticText>());
    StaticText2->Name = "StaticText2";
    StaticText2->SetBounds(108, 104, 72, 20);
    StaticText2->SetText("Pennyloft");
    StaticText2->SetTextSize(12);
    StaticText2->SetBold(true);
    StaticText2->SetTextAlign(StaticText::AlignCenter);

    StaticText3 = AddControl(New<StaticText>());
    StaticText3->Name = "StaticText3";
    StaticText3->SetBounds(95, 122, 100, 20);
    // The version is shown with a leading "v": a Settings::Version() of "2.1" reads "v2.1".
    StaticText3->SetText("v" + Settings::Version());
    StaticText3->SetTextSize(12);
    StaticText3->SetTextAlign(StaticText::AlignCenter);
}

// Escape closes the box as it closes every dialog; it has no default button for Return.
bool aboutWindow::Event_KeyDown(const std::string& key) {
    // Chr(27) is Escape. Any other key returns false and is left unhandled here.
    if (key != Chr(27)) return false;
    Close();
    return true;
}
