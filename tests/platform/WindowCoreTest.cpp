#include "ScriptedResponder.h"

#include "platform/Application.h"
#include "platform/Dispatch.h"
#include "platform/Testing.h"
#include "platform/Timer.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

namespace {
std::vector<std::string> trail;

class Probe : public Control {
public:
    QWidget* MakeWidget(QWidget*) override { return nullptr; }
};

class OrderWindow : public Window {
public:
    Ref<Probe> first, second;
    Ref<Timer> ticker;
    bool refuseClose = false;

protected:
    void Layout() override {
        trail.push_back("Layout");
        SetTitle("Order");
        SetDesignSize(300, 200);
    }
    void CreateControls() override {
        trail.push_back("CreateControls");
        first = AddControl(New<Probe>());
        first->Name = "first";
        first->Open = [this] {
            // Every control is in place before any Open handler runs.
            trail.push_back(std::string("first.Open sees second: ") + (ControlNamed("second") ? "yes" : "no"));
        };
        second = AddControl(New<Probe>());
        second->Name = "second";
        second->Open = [] { trail.push_back("second.Open"); };
        ticker = AddControl(New<Timer>());
        ticker->Name = "ticker";
        ticker->SetPeriod(100);
        ticker->SetMode(Timer::ModeSingle);
        ticker->Action = [this] {
            trail.push_back("tick");
            Close();  // a window may close itself from its own timer
            trail.push_back("after close, still here: " + Title());
        };
    }
    void Event_Open() override {
        trail.push_back(std::string("Window.Open registered: ") +
                        (ExistingImplicitInstance(typeid(OrderWindow)) ? "yes" : "no"));
    }
    bool Event_CancelClose(bool quitting) override {
        trail.push_back(std::string("CancelClose ") + (quitting ? "quitting" : "closing"));
        return refuseClose;
    }
    void Event_Close() override { trail.push_back("Close"); }
};
} // namespace

TEST(WindowCore, MakingAWindowRunsItsStepsInOrder) {
    trail.clear();
    auto w = ImplicitInstance<OrderWindow>();
    EXPECT_EQ(trail, (std::vector<std::string>{"Layout", "CreateControls", "first.Open sees second: yes",
                                               "second.Open", "Window.Open registered: yes"}));
    EXPECT_TRUE(w->Visible());
    EXPECT_EQ(w->Width(), 300);
    EXPECT_EQ(w->Height(), 200);
    // One implicit instance: the accessor gives the same window until it closes.
    EXPECT_TRUE(ImplicitInstance<OrderWindow>() == w);
}

TEST(WindowCore, AWindowClosingFromItsOwnTimerIsReleasedAfterwards) {
    trail.clear();
    std::weak_ptr<Window> weak;
    {
        auto w = ImplicitInstance<OrderWindow>();
        weak = w.shared();
    }
    trail.clear();
    LayerClock::AdvanceTime(99);
    EXPECT_TRUE(trail.empty());
    LayerClock::AdvanceTime(1);
    EXPECT_EQ(trail, (std::vector<std::string>{"tick", "CancelClose closing", "Close",
                                               "after close, still here: Order"}));
    EXPECT_FALSE(ExistingImplicitInstance(typeid(OrderWindow)));
    EXPECT_FALSE(weak.expired());  // not while its handler could still run
    LayerTesting::ProcessEvents();
    EXPECT_TRUE(weak.expired());
    // A closed window's single timer never fires again, and a new instance starts afresh.
    LayerClock::AdvanceTime(1000);
    EXPECT_EQ(trail.size(), 4u);
    EXPECT_FALSE(ImplicitInstance<OrderWindow>() == Ref<Window>());
}

TEST(WindowCore, CancelCloseKeepsTheWindowAndStopsAQuit) {
    trail.clear();
    auto w = ImplicitInstance<OrderWindow>();
    w->refuseClose = true;
    trail.clear();
    w->Close();
    Quit();
    EXPECT_EQ(trail, (std::vector<std::string>{"CancelClose closing", "CancelClose quitting"}));
    EXPECT_FALSE(w->IsClosed());
    EXPECT_FALSE(QuitRequested());

    w->refuseClose = false;
    Quit();
    EXPECT_TRUE(w->IsClosed());
    EXPECT_TRUE(QuitRequested());
    trail.clear();
    Quit();  // a second Quit does nothing
    EXPECT_TRUE(trail.empty());
}

TEST(WindowCore, ErrorsInHandlersAreReportedAndTheProgramGoesOn) {
    Script().errorReportsExpected = true;
    Ref<Window> nothing;
    Dispatch([&] { nothing->Show(); });
    bool ranAfterwards = false;
    Dispatch([&] { ranAfterwards = true; });
    ASSERT_EQ(Script().messages.size(), 1u);
    EXPECT_NE(Script().messages[0].message.find("NilObjectException"), std::string::npos);
    EXPECT_TRUE(ranAfterwards);
    EXPECT_EQ(DispatchDepth(), 0);
}

TEST(WindowCore, TimerModes) {
    auto timer = New<Timer>();
    int fired = 0;
    timer->Action = [&] { ++fired; };
    timer->SetPeriod(50);
    timer->SetMode(Timer::ModeMultiple);
    LayerClock::AdvanceTime(175);
    EXPECT_EQ(fired, 3);
    timer->SetMode(Timer::ModeSingle);
    LayerClock::AdvanceTime(500);
    EXPECT_EQ(fired, 4);
    EXPECT_EQ(timer->Mode(), Timer::ModeOff);
    timer->SetMode(Timer::ModeMultiple);
    timer->SetMode(Timer::ModeOff);
    LayerClock::AdvanceTime(500);
    EXPECT_EQ(fired, 4);
}

TEST(WindowCore, MenuCommandsGoToTheFrontWindowFirst) {
    class TestApp : public Application {};
    auto app = std::make_shared<TestApp>();
    RegisterApplicationObject(app);
    std::vector<std::string> got;
    app->AddMenuHandler("FilePrint", [&] { got.push_back("app FilePrint"); return true; });
    app->AddMenuHandler("HelpSupport", [&] { got.push_back("app HelpSupport"); return true; });
    auto w = ImplicitInstance<OrderWindow>();
    w->AddMenuHandler("FilePrint", [&] { got.push_back("window FilePrint"); return false; });
    DispatchMenuCommand("FilePrint");
    DispatchMenuCommand("HelpSupport");
    EXPECT_FALSE(DispatchMenuCommand("Nothing"));
    EXPECT_EQ(got, (std::vector<std::string>{"window FilePrint", "app HelpSupport"}));
}
