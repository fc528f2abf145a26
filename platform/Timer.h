#pragma once
// Timers. They are controls of their window and fire only while the window is open.
// Time comes from the layer's clock, which tests advance without sleeping.

#include "platform/Control.h"
#include "platform/Event.h"

class Timer : public Control {
public:
    enum { ModeOff = 0, ModeSingle = 1, ModeMultiple = 2 };
    Timer();
    ~Timer() override;

    int Mode() const { return mode_; }
    // Setting the mode (also to the same value) starts the countdown anew.
    void SetMode(int mode);
    int Period() const { return period_; }
    void SetPeriod(int milliseconds);
    void Reset();

    Event<void()> Action;

    QWidget* MakeWidget(QWidget*) override { return nullptr; }
    void WindowClosing() override;
    void RaiseOpen() override;

    // For the scheduler.
    long long due() const { return due_; }
    void Fire();

private:
    void Schedule();
    int mode_ = ModeMultiple;
    int period_ = 1000;
    long long due_ = -1;
    bool opened_ = false, closed_ = false;
};

namespace LayerClock {
// Milliseconds since the layer started (or virtual time in tests).
long long Now();
// Tests: time stands still until AdvanceTime moves it, firing due timers in order.
void UseVirtualTime();
void AdvanceTime(long long milliseconds);
} // namespace LayerClock
