#include "platform/Dispatch.h"

#include "platform/Interaction.h"
#include "platform/Ref.h"

#include <exception>
#include <vector>

namespace {
int depth = 0;
std::vector<std::function<void()>> idleWork;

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

void RunIdleWork() {
    while (!idleWork.empty()) {
        auto work = std::move(idleWork);
        idleWork.clear();
        for (auto& w : work) Guarded(w);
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
    if (depth == 0) RunIdleWork();
}

int DispatchDepth() { return depth; }

void WhenIdle(std::function<void()> work) {
    if (depth == 0) {
        Guarded(work);
        return;
    }
    idleWork.push_back(std::move(work));
}
