/*
 * Schedules timers against the layer clock. Each live timer keeps an absolute due time in
 * milliseconds (-1 when off) and sits in a shared list. One single-shot Qt timer is armed for the
 * earliest due time; on timeout every timer due by then fires, earliest first, and the Qt timer is
 * rearmed. Under virtual time nothing is armed, and AdvanceTime fires due timers itself.
 */
#include "platform/Timer.h"

#include "platform/Dispatch.h"
#include "platform/Window.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <vector>

void RearmTimers();

namespace {
bool virtualTime = false;
long long virtualNow = 0;
// Timers stay listed after they stop, with due -1, and NextDue skips them; only the destructor
// removes a timer.
std::vector<Timer*> scheduled;

// The scheduled timer due first, if it is due by `upTo` (any time when upTo is -1).
Timer* NextDue(long long upTo) {
    Timer* next = nullptr;
    for (Timer* t : scheduled)
        if (t->due() >= 0 && (upTo < 0 || t->due() <= upTo) && (!next || t->due() < next->due())) next = t;
    return next;
}

QTimer* wakeUp() {
    static QTimer* timer = nullptr;
    if (!timer && QCoreApplication::instance()) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, [] {
            long long now = LayerClock::Now();
            // Fire every timer that is due, earliest first.
            while (Timer* next = NextDue(now)) next->Fire();
            RearmTimers();
        });
    }
    return timer;
}
} // namespace

void RearmTimers() {
    if (virtualTime) return;
    QTimer* timer = wakeUp();
    if (!timer) return;
    Timer* next = NextDue(-1);
    if (!next) {
        timer->stop();
        return;
    }
    // An overdue timer is armed for 0 ms and fires at once, and a far one is capped to fit an int;
    // e.g. due 5000 at now 4200 arms 800 ms.
    timer->start(static_cast<int>(std::clamp<long long>(next->due() - LayerClock::Now(), 0, 1 << 30)));
}

namespace LayerClock {
long long Now() {
    if (virtualTime) return virtualNow;
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

void UseVirtualTime() { virtualTime = true; }

void AdvanceTime(long long milliseconds) {
    long long target = virtualNow + milliseconds;
    while (Timer* next = NextDue(target)) {
        // Time jumps to each due time before firing, so a handler reading Now sees its own due
        // time; a repeating timer whose next due time is still within the target fires again in
        // this loop.
        virtualNow = std::max(virtualNow, next->due());
        next->Fire();
    }
    virtualNow = target;
}
} // namespace LayerClock

Timer::Timer() = default;

Timer::~Timer() { scheduled.erase(std::remove(scheduled.begin(), scheduled.end(), this), scheduled.end()); }

void Timer::SetMode(int mode) {
    mode_ = mode;
    Schedule();
}

void Timer::SetPeriod(int milliseconds) {
    // At least 1 ms, so a repeating timer's next due time always lies past now and each firing
    // loop ends.
    period_ = std::max(1, milliseconds);
    Schedule();
}

void Timer::Reset() { Schedule(); }

void Timer::Schedule() {
    auto* w = window();
    // A timer with no window is live until it is closed; a timer in a window becomes live only
    // once its window has opened.
    bool live = (!w && !closed_) || (opened_ && !closed_);
    if (mode_ == ModeOff || !live) {
        due_ = -1;
    } else {
        due_ = LayerClock::Now() + period_;
        if (std::find(scheduled.begin(), scheduled.end(), this) == scheduled.end()) scheduled.push_back(this);
    }
    RearmTimers();
}

void Timer::RaiseOpen() {
    opened_ = true;
    Schedule();
    Open();
}

void Timer::WindowClosing() {
    closed_ = true;
    due_ = -1;
    RearmTimers();
}

void Timer::Fire() {
    if (mode_ == ModeSingle) {
        mode_ = ModeOff;
        due_ = -1;
    } else if (mode_ == ModeMultiple) {
        due_ = LayerClock::Now() + period_;
    } else {
        due_ = -1;
        return;
    }
    // The timer's window may go away inside its own handler.
    std::shared_ptr<Control> keep = weak_from_this().lock();
    Dispatch([this] { Action(); });
}
