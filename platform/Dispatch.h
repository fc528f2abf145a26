#pragma once
// The error boundary. Every event, menu command and timer that the layer delivers runs
// inside Dispatch: an error that escapes the handler abandons it, is reported in a plain
// message, and the program goes on. No exception ever crosses Qt's event loop.

#include <functional>
#include <string>

class Control;

void Dispatch(const std::function<void()>& handler);

// As Dispatch, for handlers with a result; `fallback` when the handler failed.
template <class R> R DispatchResult(const std::function<R()>& handler, R fallback) {
    R result = fallback;
    Dispatch([&] { result = handler(); });
    return result;
}

// As Dispatch, for the paint handlers of `control`. A message shown from inside a paint
// would repaint when it closes and fail again without end: the first error of each
// control is reported once the paint has ended, later ones are dropped.
void DispatchPaint(Control& control, const std::function<void()>& handler);

// How many dispatches are running (nested events raise the count).
int DispatchDepth();
// Changes as each outermost dispatch begins and again as it ends: what runs under one value
// is one action of the user (an event and all it leads to, a message it shows included),
// however many actions the event loop delivers before it runs posted work.
unsigned long ActionSerial();

// Runs `work` from the event loop once no handler is running any more, not even one
// that waits in a nested loop (a message box, a modal window). Closed windows are
// released this way, so a handler never outlives the object it runs on.
void WhenNoHandlerRuns(std::function<void()> work);
// Runs what waits for WhenNoHandlerRuns now (the program's end, between tests).
void RunWorkWaitingForNoHandler();

// The text shown for an error that reached the boundary, and whether a text is one.
std::string UnhandledErrorText(const std::string& what);
bool IsUnhandledErrorText(const std::string& text);
