#pragma once
// A label that behaves as a web link: its caption in blue, underlined and centred, the
// hand cursor while the mouse is over it, and a click hands its address to the default
// browser. The window gives it the address and the caption; it reports nothing back.

#include "platform/StaticText.h"

#include <string>

class URLText : public StaticText {
  public:
    // The address handed to the browser, read at each click.
    std::string theURL;
    // The text shown, copied into the label once, when it opens.
    std::string theCaption;

    void Event_MouseExit() override;
    bool Event_MouseDown(int x, int y) override;
    void Event_Open() override;
    void Event_MouseUp(int x, int y) override;
    void Event_MouseEnter() override;
};
