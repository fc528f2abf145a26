#pragma once
// A drawing area. It shows its backdrop picture at its top-left corner, at the picture's
// own size, and then raises Paint for its handler to draw over it. A press that the
// MouseDown handler accepts (returns True) is followed by MouseDrag for every movement
// of the held mouse, also outside the canvas, and by one MouseUp at the release,
// wherever that happens; a declined press gets neither. Coordinates are pixels from the
// canvas's top-left corner.
//
// A subclass that handles the canvas events itself overrides the Event_ methods; the
// default ones raise the events to the window's handlers.

#include "platform/Control.h"
#include "platform/Event.h"
#include "platform/Picture.h"
#include "platform/Ref.h"

#include <string>

class Graphics;

class Canvas : public Control {
public:
    Canvas();
    ~Canvas() override;

    Ref<Picture> Backdrop() const { return backdrop_; }
    // Setting the backdrop redraws the canvas.
    void SetBackdrop(const Ref<Picture>& picture);

    // Design settings kept as values: Qt always composes a canvas over what lies behind
    // it and buffers its drawing.
    bool EraseBackground = true;
    bool DoubleBuffer = false;

    Event<void(Graphics&)> Paint;
    Event<bool(int, int)> MouseDown;
    Event<void(int, int)> MouseDrag;
    Event<void(int, int)> MouseUp;
    Event<void()> MouseEnter;
    Event<void()> MouseExit;
    Event<bool(const std::string&)> KeyDown;
    Event<void()> EnableMenuItems;

    // --- the canvas's handling of its events ----------------------------------------------
    virtual void Event_Open() { Open(); }
    virtual void Event_Paint(Graphics& g) { Paint(g); }
    virtual bool Event_MouseDown(int x, int y) { return MouseDown(x, y); }
    virtual void Event_MouseDrag(int x, int y) { MouseDrag(x, y); }
    virtual void Event_MouseUp(int x, int y) { MouseUp(x, y); }
    virtual void Event_MouseEnter() { MouseEnter(); }
    virtual void Event_MouseExit() { MouseExit(); }
    virtual bool Event_KeyDown(const std::string& key) { return KeyDown(key); }
    virtual void Event_EnableMenuItems() { EnableMenuItems(); }

    // --- for the layer and tests ---------------------------------------------------------------
    // The notifications as the platform gives them, each through the error boundary.
    // The Qt widget calls these; tests may call them to act as the mouse. A disabled
    // canvas gets no mouse notifications, as Qt delivers none to a disabled widget.
    void SimulateMouseDown(int x, int y);
    void SimulateMouseDrag(int x, int y);
    void SimulateMouseUp(int x, int y);
    void SimulateMouseEnter();
    void SimulateMouseExit();
    // True when the key was handled.
    bool SimulateKeyDown(const std::string& key);
    // Whether an accepted press is being followed.
    bool TrackingPress() const { return tracking_; }

    // Draws what the canvas shows: the backdrop, then the Paint event.
    void DrawContent(Graphics& g);
    // What the canvas shows, over white: through its widget when it has one (the real
    // paint path), otherwise drawn straight into a new picture.
    Ref<Picture> Snapshot();

    void RaiseOpen() override { Event_Open(); }
    void SetEnabled(bool enabled) override;
    QWidget* MakeWidget(QWidget* content) override;

private:
    Ref<Picture> backdrop_;
    bool tracking_ = false;
};
