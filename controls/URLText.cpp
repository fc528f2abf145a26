#include "controls/URLText.h"

#include "platform/Interaction.h"

void URLText::Event_MouseExit() {
    SetMouseCursor(StandardPointer);
}

bool URLText::Event_MouseDown(int, int) {
    // Taking the press brings the release, wherever it happens.
    return true;
}

void URLText::Event_Open() {
    // The link's look wins over whatever the design gave the label.
    SetText(theCaption);
    SetTextColor(RGB(0, 0, 225));
    SetUnderline(true);
    SetTextAlign(AlignCenter);
}

void URLText::Event_MouseUp(int, int) {
    ShowURL(theURL);
}

void URLText::Event_MouseEnter() {
    SetMouseCursor(FingerPointer);
}
