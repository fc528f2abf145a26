#pragma once
// A push button drawn entirely from pictures. Its look is which picture is its
// backdrop: the enabled picture at rest, a darker copy while the mouse is held on it,
// a half-transparent copy while it is disabled. The window gives the enabled picture as
// the backdrop, or the button takes a built-in one by ButtonType. A release inside
// raises Action.

#include "platform/Canvas.h"
#include "platform/Event.h"
#include "platform/Picture.h"
#include "platform/Ref.h"
#include "platform/StaticText.h"

#include <cstdint>
#include <string>

class AutoButton : public Canvas {
public:
    Ref<Picture> enabledIcon;
    Ref<Picture> pressedIcon;
    Ref<Picture> disabledIcon;
    // In toggle mode the latched state; in either mode cleared when the mouse of a held
    // press leaves the button and set when it comes back.
    bool toggleOn = false;
    // The built-in picture taken when the button opens without a backdrop: 1 add,
    // 2 remove, 3 action menu, 4 help, 5 delete; any other value none.
    int32_t ButtonType = 0;
    // A click latches the button down and the next click releases it.
    bool Toggle = false;
    // A caption that turns bold while the button is held (optional).
    Ref<StaticText> myText;
    // Whether the resting look has been applied. The owner clears it after changing
    // Enabled, so that the next paint shows the enabled or the disabled picture.
    bool mePainted = false;

    // The button's own events to its window. MouseDown and MouseUp carry nothing and
    // stand in for the canvas events of the same names, which the button handles itself.
    Event<void()> open;
    Event<void()> Action;
    Event<void()> MouseDown;
    Event<void()> MouseUp;

    bool Event_KeyDown(const std::string& key) override;
    void Event_EnableMenuItems() override;
    void Event_Paint(Graphics& g) override;
    void Event_MouseUp(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_Open() override;
    Ref<Picture> makeDisabledIcon(const Ref<Picture>& source);
    Ref<Picture> makePressedIcon(const Ref<Picture>& source);

protected:
    // The mouse of a held press was dragged out and has not come back.
    bool dragOutside = false;

private:
    Ref<Picture> CopyAtButtonSize(const Ref<Picture>& source) const;
    bool StrictlyInside(int x, int y) const;
    bool Outside(int x, int y) const;
    void BoldCaption();
    void PlainCaption();
};
