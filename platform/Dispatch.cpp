#include "platform/Dispatch.h"

#include "platform/Interaction.h"
#include "platform/Ref.h"

#include <exception>

namespace {
int depth = 0;

void Report(const std::string& what) {
    MessageRequest request;
    request.message = UnhandledErrorText(what);
    request.buttons = {"OK"};
    try {
        CurrentResponder().Message(request);
    } catch (...) {
        // Nothing more can be done when even the message fails.
    }
}

void Guarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const NilObjectException&) {
        Report("NilObjectException");
    } catch (const std::exception& e) {
        Report(e.what());
    } catch (...) {
        Report("unknown error");
    }
}

} // namespace

std::string UnhandledErrorText(const std::string& what) {
    return "An unexpected error stopped the last action (" + what + "). Pennyloft goes on; please check your last change.";
}

void Dispatch(const std::function<void()>& handler) {
    ++depth;
    Guarded(handler);
    --depth;
}

int DispatchDepth() { return depth; }
