#pragma once
// A label: plain text, never rich text. Line breaks in its text (carriage return or
// line feed) start new lines.

#include "platform/Color.h"
#include "platform/Control.h"
#include "platform/Event.h"
#include "platform/TextStyle.h"

#include <string>

class StaticText : public Control, public TextStyle {
  public:
    enum { AlignDefault = 0, AlignLeft = 1, AlignCenter = 2, AlignRight = 3 };

    std::string Text() const { return text_; }
    void SetText(const std::string& text);
    Color TextColor() const { return color_; }
    void SetTextColor(const Color& c);
    int TextAlign() const { return align_; }
    void SetTextAlign(int align);
    // Several lines, wrapped at the width; one line otherwise.
    bool Multiline() const { return multiline_; }
    void SetMultiline(bool v);
    // A label draws no background of its own (whatever lies behind shows through)
    // unless it has a background colour.
    bool HasBackColor() const { return hasBackColor_; }
    Color BackColor() const { return backColor_; }
    void SetBackColor(bool has, const Color& c);

    // Mouse events. A press that MouseDown accepts (returns True) is followed by one
    // MouseUp at the release, wherever that happens; a declined press goes on to the
    // window behind the label. Coordinates are pixels from the label's top-left corner.
    Event<bool(int, int)> MouseDown;
    Event<void(int, int)> MouseUp;
    Event<void()> MouseEnter;
    Event<void()> MouseExit;

    // --- the label's handling of its events: a subclass overrides these ---------------------
    virtual void Event_Open() { Open(); }
    virtual bool Event_MouseDown(int x, int y) { return MouseDown(x, y); }
    virtual void Event_MouseUp(int x, int y) { MouseUp(x, y); }
    virtual void Event_MouseEnter() { MouseEnter(); }
    virtual void Event_MouseExit() { MouseExit(); }

    // --- for the layer and tests ---------------------------------------------------------
    // The notifications as the platform gives them, each through the error boundary; the
    // Qt widget calls these, tests may call them to act as the mouse. SimulateMouseDown
    // tells whether the press was accepted.
    bool SimulateMouseDown(int x, int y);
    void SimulateMouseUp(int x, int y);
    void SimulateMouseEnter();
    void SimulateMouseExit();

    void RaiseOpen() override { Event_Open(); }
    QWidget* MakeWidget(QWidget* content) override;
    void SyncWidget() override;

  private:
    void TextStyleChanged() override { SyncWidget(); }

    bool tracking_ = false;
    std::string text_;
    int align_ = AlignDefault;
    bool multiline_ = false, hasBackColor_ = false;
    Color color_{0, 0, 0}, backColor_{255, 255, 255};
};
