#pragma once
// For tests that work a control's real Qt widget: mouse events made as the window
// system makes them and sent to the widget, so they take the same way as a person's.
// Coordinates are pixels from the control's top-left corner.

class Control;

namespace LayerTesting {
void SendMousePress(Control& control, int x, int y);
// A move with the left button held.
void SendMouseMove(Control& control, int x, int y);
void SendMouseRelease(Control& control, int x, int y);
void SendMouseEnter(Control& control, int x, int y);
void SendMouseLeave(Control& control);
} // namespace LayerTesting
