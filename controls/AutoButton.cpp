#include "controls/AutoButton.h"

#include "platform/Graphics.h"
#include "platform/HSV.h"
#include "shell/Pictures.h"

namespace {
const Color White = RGB(255, 255, 255);

Ref<Picture> BuiltInPicture(int32_t buttonType) {
    switch (buttonType) {
    case 1: return AddButton();
    case 2: return RemoveButton();
    case 3: return ActionMenuButton();
    case 4: return HelpButton();
    case 5: return DeleteButton();
    default: return nullptr;
    }
}
} // namespace

void AutoButton::Event_Open() {
    // A backdrop the window gave always wins over the built-in picture.
    if (!Backdrop()) SetBackdrop(BuiltInPicture(ButtonType));
    if (Ref<Picture> picture = Backdrop()) {
        enabledIcon = picture;
        // The disabled picture first: making it marks the enabled one white-transparent.
        disabledIcon = makeDisabledIcon(picture);
        pressedIcon = makePressedIcon(picture);
        if (!Enabled()) SetBackdrop(disabledIcon);
    }
    open();
}

void AutoButton::Event_Paint(Graphics&) {
    if (mePainted) return;
    // A latched toggle button keeps its pressed look.
    if (!(Toggle && toggleOn)) SetBackdrop(Enabled() ? enabledIcon : disabledIcon);
    mePainted = true;
}

bool AutoButton::Event_MouseDown(int, int) {
    if (Toggle) toggleOn = !toggleOn;
    if (!pressedIcon) pressedIcon = makePressedIcon(enabledIcon);
    if (Backdrop() == enabledIcon) {
        BoldCaption();
        SetBackdrop(pressedIcon);
        MouseDown();
        return true;
    }
    if (!Toggle) return false;
    // The press releases a latched button at once; it is not followed further.
    PlainCaption();
    SetBackdrop(enabledIcon);
    MouseDown();
    MouseUp();
    return false;
}

void AutoButton::Event_MouseDrag(int x, int y) {
    if (!pressedIcon) pressedIcon = makePressedIcon(enabledIcon);
    if (Backdrop() == pressedIcon && Outside(x, y)) {
        PlainCaption();
        SetBackdrop(enabledIcon);
        dragOutside = true;
        toggleOn = false;
    }
    if (Backdrop() == enabledIcon && StrictlyInside(x, y)) {
        BoldCaption();
        SetBackdrop(pressedIcon);
        dragOutside = false;
        toggleOn = true;
    }
}

void AutoButton::Event_MouseUp(int x, int y) {
    mePainted = false;
    if (StrictlyInside(x, y) && Enabled()) {
        if (!Toggle) {
            SetBackdrop(enabledIcon);
            PlainCaption();
        }
        // Only an enabled button acts: one disabled while it was held stays quiet.
        Action();
    }
    if (dragOutside) {
        dragOutside = false;
        return;
    }
    MouseUp();
}

bool AutoButton::Event_KeyDown(const std::string&) { return false; }

void AutoButton::Event_EnableMenuItems() {}

Ref<Picture> AutoButton::makeDisabledIcon(const Ref<Picture>& source) {
    if (source) source->Transparent = 1;
    Ref<Picture> made = CopyAtButtonSize(source);
    auto g = made->Graphics();
    auto mask = made->Mask()->Graphics();
    // White stays out; every other pixel shows at 130/255 over what lies behind.
    for (int x = 0; x < Width(); ++x)
        for (int y = 0; y < Height(); ++y)
            mask->SetPixel(x, y, g->Pixel(x, y) == White ? White : RGB(125, 125, 125));
    made->Transparent = 1;
    return made;
}

Ref<Picture> AutoButton::makePressedIcon(const Ref<Picture>& source) {
    Ref<Picture> made = CopyAtButtonSize(source);
    auto g = made->Graphics();
    for (int x = 0; x < Width(); ++x)
        for (int y = 0; y < Height(); ++y) {
            Color c = g->Pixel(x, y);
            if (c == White) continue;
            HSVComponents hsv = ToHSV(c);
            // HSV keeps every component within 0 to 255, so a pixel darker than 0.2
            // comes out black.
            g->SetPixel(x, y, HSV(hsv.hue, hsv.saturation, hsv.value - 0.2));
        }
    made->Transparent = 1;
    return made;
}

// A new white picture of the button's size with the source drawn at its top-left,
// unscaled: cut off where the source is larger, white where it is smaller. A button
// without any picture gets a plain white one, which is never drawn.
Ref<Picture> AutoButton::CopyAtButtonSize(const Ref<Picture>& source) const {
    Ref<Picture> made = NewPicture(Width(), Height(), 32);
    if (source) made->Graphics()->DrawPicture(source, 0, 0);
    return made;
}

// The border of the button is neither inside nor outside.
bool AutoButton::StrictlyInside(int x, int y) const { return x > 0 && x < Width() && y > 0 && y < Height(); }

bool AutoButton::Outside(int x, int y) const { return x < 0 || x > Width() || y < 0 || y > Height(); }

void AutoButton::BoldCaption() {
    if (myText) myText->SetBold(true);
}

void AutoButton::PlainCaption() {
    if (!myText) return;
    myText->SetBold(false);
    myText->Refresh();
}
