#pragma once
// The error boundary. Every event, menu command and timer that the layer delivers runs
// inside Dispatch: an error that escapes the handler abandons it, is reported in a plain
// message, and the program goes on. No exception ever crosses Qt's event loop.

#include <functional>
#include <string>

void Dispatch(const std::function<void()>& handler);

// As Dispatch, for handlers with a result; `fallback` when the handler failed.
template <class R> R DispatchResult(const std::function<R()>& handler, R fallback) {
    R result = fallback;
    Dispatch([&] { result = handler(); });
    return result;
}

// How many dispatches are running (nested events raise the count).
int DispatchDepth();

// The text shown for an error that reached the boundary.
std::string UnhandledErrorText(const std::string& what);
