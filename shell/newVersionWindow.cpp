/*
 * Builds the offer of a newer version as a movable modal window that starts hidden. It holds the
 * logo, an empty multiline message for the caller to fill, and two buttons wired to their handlers
 * in CreateControls. "Download Now", the default button, opens the address from Settings and then
 * closes the window; "Download Later" only closes it.
 */
#include "shell/newVersionWindow.h"

#include "platform/Interaction.h"
#include "shell/Pictures.h"
#include "shell/Settings.h"

Ref<class newVersionWindow> newVersionWindow() {
    return ImplicitInstance<class newVersionWindow>();
}

void newVersionWindow::Layout() {
    SetDesignSize(476, 145);
    Frame = MovableModal;
    Placement = PlaceMainScreen;
    CloseButton = true;
    MinimizeButton = true;
    MaximizeButton = false;
    Resizeable = false;
    // The check sets the message first and then shows the window with ShowModal.
    VisibleAtStart = false;
}

void newVersionWindow::CreateControls() {
    _CreateControls0();
    PushButton1->Action = [this] { PushButton1_Action(); };
    PushButton2->Action = [this] { PushButton2_Action(); };
}

void newVersionWindow::_CreateControls0() {
    StaticText1 = AddControl(New<StaticText>());
    StaticText1->Name = "StaticText1";
    // Multiline and 47 pixels tall, leaving room for the wrapped two-sentence message the version
    // check sets.
    StaticText1->SetBounds(148, 38, 286, 47);
    StaticText1->SetMultiline(true);
    StaticText1->SetTextFont("Verdana");
    StaticText1->SetTextSize(12);
    StaticText1->SetTextAlign(StaticText::AlignLeft);

    PushButton1 = AddControl(New<PushButton>());
    PushButton1->Name = "PushButton1";
    PushButton1->SetBounds(294, 97, 140, 20);
    PushButton1->SetCaption("Download Now");
    PushButton1->SetTextFont("Verdana");
    PushButton1->SetTextSize(12);
    PushButton1->SetDefault(true);

    PushButton2 = AddControl(New<PushButton>());
    PushButton2->Name = "PushButton2";
    PushButton2->SetBounds(148, 97, 140, 20);
    PushButton2->SetCaption("Download Later");
    PushButton2->SetTextFont("Verdana");
    PushButton2->SetTextSize(12);

    Canvas1 = AddControl(New<Canvas>());
    Canvas1->Name = "Canvas1";
    Canvas1->SetBounds(40, 22, 96, 95);
    Canvas1->SetBackdrop(chartSheild80());
}

void newVersionWindow::PushButton1_Action() {
    // The address always comes from Settings::DownloadURL, whatever the downloaded version file
    // held.
    ShowURL(Settings::DownloadURL());
    Close();
}

void newVersionWindow::PushButton2_Action() {
    Close();
}
