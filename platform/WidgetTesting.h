#pragma once
// For tests that work a control's real Qt widget: mouse events made as the window
// system makes them and sent to the widget, so they take the same way as a person's.
// Coordinates are pixels from the control's top-left corner.

#include <functional>
#include <string>

class Control;
class Window;

namespace LayerTesting {
void SendMousePress(Control& control, int x, int y);
// A move with the left button held.
void SendMouseMove(Control& control, int x, int y);
void SendMouseRelease(Control& control, int x, int y);
void SendMouseEnter(Control& control, int x, int y);
void SendMouseLeave(Control& control);
// A key pressed and released on the control's widget: printable text, or one of the
// layer's key characters (Chr(1) Home, Chr(4) End, Chr(8) Backspace, Chr(9) Tab, Chr(11)
// Page Up, Chr(12) Page Down, Chr(13) Return, Chr(27) Escape, Chr(28) to Chr(31) the
// arrows, Chr(127) Delete).
void SendKey(Control& control, const std::string& key);
// For benchmarks: Qt's own plain text editor, with nothing of the layer or the program
// behind it, holding `text` with the caret at `position`; the function returned presses a
// key on it as SendKey does. What a key costs there is the floor of what it costs in a
// TextArea.
std::function<void(const std::string& key)> BareTextEditor(const std::string& text, int position);
// Each character of the text pressed in turn.
void TypeText(Control& control, const std::string& text);
// A key with its modifiers ("Ctrl+Q") pressed as the keyboard does: it goes to the
// widget that has the focus, or to `window` when none has.
void SendKeyPress(Window& window, const std::string& keys);
// As when a dialog of the window system (print, page setup) has been in front: no
// widget has the keyboard focus until a window of ours is active again.
void LoseKeyboardFocus();
} // namespace LayerTesting
