#include "platform/Dispatch.h"

#include "platform/Control.h"
#include "platform/Interaction.h"
#include "platform/Ref.h"

#include <QCoreApplication>
#include <QTimer>

#include <exception>
#include <utility>
#include <vector>

namespace {
int depth = 0;
unsigned long actionSerial = 0;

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

// Runs `work`; what escapes it goes to `failed` as a short description.
void Guarded(const std::function<void()>& work, const std::function<void(const std::string&)>& failed) {
    try {
        work();
    } catch (const NilObjectException&) {
        failed("NilObjectException");
    } catch (const std::exception& e) {
        failed(e.what());
    } catch (...) {
        failed("unknown error");
    }
}

const char kUnhandledErrorStart[] = "An unexpected error stopped the last action (";

// --- work waiting until no handler runs ------------------------------------------------
std::vector<std::function<void()>>& waiting() {
    static std::vector<std::function<void()>> list;
    return list;
}
bool posted = false;

// Asks the event loop to run the waiting work. When the loop that answers is a nested
// one inside a handler, the work waits on: the end of the outermost dispatch asks again.
void PostWaitingWork() {
    if (posted || waiting().empty() || !QCoreApplication::instance()) return;
    posted = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        posted = false;
        if (depth == 0) RunWorkWaitingForNoHandler();
    });
}
} // namespace

std::string UnhandledErrorText(const std::string& what) {
    return kUnhandledErrorStart + what + "). Pennyloft goes on; please check your last change.";
}

bool IsUnhandledErrorText(const std::string& text) { return text.starts_with(kUnhandledErrorStart); }

void Dispatch(const std::function<void()>& handler) {
    if (depth == 0) ++actionSerial;
    ++depth;
    Guarded(handler, Report);
    --depth;
    if (depth == 0) {
        ++actionSerial;
        PostWaitingWork();
    }
}

void DispatchPaint(Control& control, const std::function<void()>& handler) {
    ++depth;
    Guarded(handler, [&control](const std::string& what) {
        if (control.paintErrorReported) return;
        control.paintErrorReported = true;
        if (!QCoreApplication::instance()) return Report(what);
        QTimer::singleShot(0, QCoreApplication::instance(), [what] { Report(what); });
    });
    --depth;
    if (depth == 0) PostWaitingWork();
}

int DispatchDepth() { return depth; }

unsigned long ActionSerial() {
    return actionSerial;
}

void WhenNoHandlerRuns(std::function<void()> work) {
    waiting().push_back(std::move(work));
    if (depth == 0) PostWaitingWork();
}

void RunWorkWaitingForNoHandler() {
    // Work may add more work (a released window may hold the last handle of another).
    while (!waiting().empty()) {
        auto work = std::exchange(waiting(), {});
        for (auto& w : work) Dispatch(w);
    }
}
