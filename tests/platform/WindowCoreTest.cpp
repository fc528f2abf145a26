/*
 * Tests the window layer's life cycle. Construct runs Layout, then CreateControls, then every
 * control's Open, then the window's Open. The tests also cover implicit instances, closing with
 * its deferred release, CancelClose and Quit, and menu commands that go to the front window first.
 * Timers run on LayerClock, so time advances only when a test calls AdvanceTime. Handler failures
 * pass through Dispatch into the Script() responder, which records messages and error reports. A
 * test that expects reports sets errorReportsExpected first. The global trail records handler
 * order, and tests clear it before the steps they check.
 */
#include "ScriptedResponder.h"

#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/Dispatch.h"
#include "platform/Interaction.h"
#include "platform/Listbox.h"
#include "platform/MenuBar.h"
#include "platform/Testing.h"
#include "platform/Timer.h"
#include "platform/Window.h"

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <climits>
#include <stdexcept>

namespace {
// Filled by OrderWindow's and WaitingWindow's handlers.
std::vector<std::string> trail;

// A control with no Qt widget, so its handlers can run without drawing anything.
class Probe : public Control {
public:
    QWidget* MakeWidget(QWidget*) override { return nullptr; }
};

// Records each construction and closing step in trail. Its single-shot ticker fires 100 ms after
// opening and closes the window from inside its own handler.
class OrderWindow : public Window {
public:
    Ref<Probe> first, second;
    Ref<Timer> ticker;
    // Returned by Event_CancelClose; true keeps the window open and stops a quit.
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
        // Checks through ControlNamed that "second" already exists when first's Open runs.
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
        // After Close the handler still reads Title(), so the window object must outlive Close
        // while its handler runs.
        ticker->Action = [this] {
            trail.push_back("tick");
            Close();  // a window may close itself from its own timer
            trail.push_back("after close, still here: " + Title());
        };
    }
    void Event_Open() override {
        // Reports whether the window is already registered as the implicit instance when its Open
        // runs.
        trail.push_back(std::string("Window.Open registered: ") +
                        (ExistingImplicitInstance(typeid(OrderWindow)) ? "yes" : "no"));
    }
    bool Event_CancelClose(bool quitting) override {
        trail.push_back(std::string("CancelClose ") + (quitting ? "quitting" : "closing"));
        return refuseClose;
    }
    void Event_Close() override { trail.push_back("Close"); }
};
// A window whose timer handler waits in a nested loop (`wait`), as a handler that
// shows a message or a modal window does, and then goes on with its window.
std::weak_ptr<Window> watched;

// The 10 ms ticker's handler calls wait, then records whether the window object still exists
// through the global watched pointer.
class WaitingWindow : public Window {
public:
    std::function<void()> wait;
    Ref<Timer> ticker;

protected:
    void Layout() override {
        SetTitle("Waiting");
        SetDesignSize(200, 100);
    }
    void CreateControls() override {
        ticker = AddControl(New<Timer>());
        ticker->Name = "ticker";
        ticker->SetPeriod(10);
        ticker->SetMode(Timer::ModeSingle);
        ticker->Action = [this] {
            wait();
            // Records the release so trail shows it and the test fails on it.
            if (watched.expired()) return trail.push_back("released while its handler ran");
            // The ticker is the only control, so the expected count is 1.
            trail.push_back("after the wait: " + Title() + ", " + std::to_string(ControlCount()));
        };
    }
};

// Opens with the ModalDialog frame, so ShowModal runs a modal loop.
class ModalWindow : public Window {
protected:
    void Layout() override {
        Frame = ModalDialog;
        SetDesignSize(150, 80);
    }
};

// A window whose handlers fail where asked to.
class FailingWindow : public Window {
public:
    // Choose which handler throws.
    bool failCancel = false, failClose = false;

protected:
    bool Event_CancelClose(bool) override {
        if (failCancel) throw std::runtime_error("cannot decide");
        return false;
    }
    void Event_Close() override {
        if (failClose) throw std::runtime_error("cannot save");
    }
};

// Paint handlers that always fail: one canvas, one list of three rows and two columns.
class BadPaintWindow : public Window {
public:
    Ref<Canvas> canvas;
    Ref<Listbox> list;
    // Counts paint calls; each call throws.
    int paints = 0;

protected:
    void Layout() override { SetDesignSize(300, 200); }
    void CreateControls() override {
        canvas = AddControl(New<Canvas>());
        canvas->SetBounds(0, 0, 50, 50);
        canvas->Paint = [this](Graphics&) {
            ++paints;
            throw std::runtime_error("canvas paint");
        };
        list = AddControl(New<Listbox>());
        list->SetBounds(60, 0, 200, 150);
        // Three rows in two columns make six cells, so each full list paint can call CellTextPaint
        // up to six times.
        list->SetColumnCount(2);
        for (const char* row : {"a", "b", "c"}) list->AddRow(row);
        list->CellTextPaint = [this](Graphics&, int, int, int, int) -> bool {
            ++paints;
            throw std::runtime_error("cell paint");
        };
    }
};

// An in-window menu bar with File > Info, used to check bounds arithmetic that adds the bar's
// height.
class MenuBarWindow : public Window {
protected:
    void Layout() override {
        SetDesignSize(300, 200);
        auto file = New<MenuItem>();
        file->Name = "FileMenu";
        file->Text = "File";
        auto item = New<MenuItem>();
        item->Name = "FileInfo";
        item->Text = "Info";
        file->Append(item);
        MenuBar = New<::MenuBar>();
        MenuBar->Append(file);
    }
};
} // namespace

TEST(WindowCore, MakingAWindowRunsItsStepsInOrder) {
    trail.clear();
    // The first call creates, constructs and shows the window.
    auto w = ImplicitInstance<OrderWindow>();
    EXPECT_EQ(trail, (std::vector<std::string>{"Layout", "CreateControls", "first.Open sees second: yes",
                                               "second.Open", "Window.Open registered: yes"}));
    EXPECT_TRUE(w->Visible());
    EXPECT_EQ(w->Width(), 300);
    EXPECT_EQ(w->Height(), 200);
    // One implicit instance: the accessor gives the same window until it closes.
    EXPECT_TRUE(ImplicitInstance<OrderWindow>() == w);
}

// The inner block drops the local Ref, so the test itself keeps only a weak pointer.
TEST(WindowCore, AWindowClosingFromItsOwnTimerIsReleasedAfterwards) {
    trail.clear();
    std::weak_ptr<Window> weak;
    {
        auto w = ImplicitInstance<OrderWindow>();
        weak = w.shared();
    }
    trail.clear();
    // The period is 100 ms: nothing at 99 ms, and the tick at exactly 100 ms.
    LayerClock::AdvanceTime(99);
    EXPECT_TRUE(trail.empty());
    LayerClock::AdvanceTime(1);
    EXPECT_EQ(trail, (std::vector<std::string>{"tick", "CancelClose closing", "Close",
                                               "after close, still here: Order"}));
    // Closing removes the window from the implicit-instance registry.
    EXPECT_FALSE(ExistingImplicitInstance(typeid(OrderWindow)));
    EXPECT_FALSE(weak.expired());  // not while its handler could still run
    // The release waits for the event pass that follows the handler.
    LayerTesting::ProcessEvents();
    EXPECT_TRUE(weak.expired());
    // A closed window's single timer never fires again, and a new instance starts afresh.
    LayerClock::AdvanceTime(1000);
    // Still the four entries from the single tick.
    EXPECT_EQ(trail.size(), 4u);
    // A fresh call makes a new, non-null window.
    EXPECT_FALSE(ImplicitInstance<OrderWindow>() == Ref<Window>());
}

// Close and Quit both ask CancelClose, passing whether it is a quit. A refusal keeps the window
// open and leaves QuitRequested false.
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

// The window system's request to end (a session manager's) ends the session: it ends the
// loop that waits (a message box's), a window's refusal does not stop it, and from then on
// nobody is asked anything and no window is shown.
TEST(WindowCore, TheWindowSystemsQuitEndsTheSessionFromAnyLoop) {
    auto refusing = ImplicitInstance<OrderWindow>();
    refusing->refuseClose = true;
    // Stands in for the nested loop that a message box runs.
    QEventLoop notice;
    // Sends the Quit event to the application from inside the loop, as the window system would.
    QTimer::singleShot(0, [] {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
    });
    // Only were the loop not ended.
    QTimer::singleShot(10000, &notice, [&notice] { notice.exit(1); });
    // exec returns 0 when the quit ends the loop, and 1 only from the 10-second timer.
    EXPECT_EQ(notice.exec(), 0);
    EXPECT_TRUE(QuitRequested());

    Script().messages.clear();
    // Once the session has ended, a message box records nothing and a new window stays hidden.
    MsgBox("Nobody reads this.");
    EXPECT_TRUE(Script().messages.empty());
    auto later = New<OrderWindow>();
    later->Construct();
    EXPECT_FALSE(later->Visible());
}

TEST(WindowCore, ErrorsInHandlersAreReportedAndTheProgramGoesOn) {
    Script().errorReportsExpected = true;
    Ref<Window> nothing;
    // Calling through a null Ref throws inside Dispatch. The error is reported as a
    // NilObjectException message, and the next Dispatch still runs.
    Dispatch([&] { nothing->Show(); });
    bool ranAfterwards = false;
    Dispatch([&] { ranAfterwards = true; });
    ASSERT_EQ(Script().messages.size(), 1u);
    EXPECT_NE(Script().messages[0].message.find("NilObjectException"), std::string::npos);
    EXPECT_TRUE(ranAfterwards);
    EXPECT_EQ(DispatchDepth(), 0);
}

// A 50 ms repeating timer fires at 50, 100 and 150 within 175 ms, giving 3. Single mode fires once
// more, then turns its mode Off, giving 4. Multiple followed at once by Off fires nothing.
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
    // The window handles FilePrint, so the application's FilePrint handler is not called.
    // HelpSupport, which the window lacks, goes to the application, and an unknown command returns
    // false.
    DispatchMenuCommand("FilePrint");
    DispatchMenuCommand("HelpSupport");
    EXPECT_FALSE(DispatchMenuCommand("Nothing"));
    EXPECT_EQ(got, (std::vector<std::string>{"window FilePrint", "app HelpSupport"}));
}

TEST(WindowCore, AWindowClosedWhileItsHandlerWaitsInANestedLoopLivesUntilTheHandlerEnds) {
    struct Case {
        const char* name;
        std::function<void()> wait;
    };
    const std::vector<Case> cases{
        {"message box", [] { MsgBox("A newer version is available."); }},
        {"modal window", [] { New<ModalWindow>()->Construct(), OpenWindows().front()->ShowModal(); }},
    };
    // Qt's own responder: real boxes and real modal loops.
    InstallResponder(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trail.clear();
        auto w = New<WaitingWindow>();
        w->wait = c.wait;
        w->Construct();
        watched = w.shared();
        // QPointer becomes null if the widget is deleted, so the scheduled close skips a gone
        // window.
        QPointer<QWidget> top = w->topLevel();
        // Drops the local strong reference, so only the window layer and the running handler can
        // keep the window.
        w = nullptr;
        // While the handler waits: the window system closes the window, then the box or
        // the modal window is closed.
        QTimer::singleShot(0, [top] {
            if (top) top->close();
            QTimer::singleShot(0, [] {
                if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
            });
        });
        // The tick runs the handler, and the handler runs the whole nested-loop sequence before
        // AdvanceTime returns.
        LayerClock::AdvanceTime(10);
        // After the wait, the handler still sees the title and its one control, though the window
        // has closed.
        EXPECT_EQ(trail, std::vector<std::string>{"after the wait: Waiting, 1"});
        ASSERT_FALSE(watched.expired());
        EXPECT_TRUE(watched.lock()->IsClosed());
        EXPECT_TRUE(OpenWindows().empty());
        // Only the event pass after the handler returned frees the window.
        LayerTesting::ProcessEvents();
        EXPECT_TRUE(watched.expired());
    }
}

// A control and a timer held past their window's release: Window() is null, setters still work on
// the control alone, and the timer stays silent.
TEST(WindowCore, AControlKeptPastItsWindowNoLongerReachesIt) {
    Ref<Probe> kept;
    Ref<Timer> ticker;
    std::weak_ptr<Window> window;
    {
        auto w = ImplicitInstance<OrderWindow>();
        kept = w->first;
        ticker = w->ticker;
        window = w.shared();
        w->Close();
    }
    LayerTesting::ProcessEvents();
    ASSERT_TRUE(window.expired());
    EXPECT_FALSE(kept->Window());
    kept->SetVisible(false);
    kept->SetVisible(true);
    kept->SetBounds(1, 2, 3, 4);
    EXPECT_EQ(kept->Left(), 1);
    // The timer of a gone window never fires.
    trail.clear();
    ticker->SetMode(Timer::ModeMultiple);
    LayerClock::AdvanceTime(1000);
    EXPECT_TRUE(trail.empty());
    // Using the missing window is the usual nil-object error.
    Script().errorReportsExpected = true;
    Dispatch([&] { kept->Window()->Show(); });
    ASSERT_EQ(Script().messages.size(), 1u);
    EXPECT_NE(Script().messages[0].message.find("NilObjectException"), std::string::npos);
}

// A Close handler that throws still lets the window close and hide. During Quit it does not stop
// other windows closing, and each failure yields one report.
TEST(WindowCore, AWindowWhoseCloseHandlerFailsStillGoesAndTheQuitEnds) {
    Script().errorReportsExpected = true;
    auto closing = New<FailingWindow>();
    closing->failClose = true;
    closing->Construct();
    Dispatch([&] { closing->Close(); });
    EXPECT_TRUE(closing->IsClosed());
    EXPECT_FALSE(closing->topLevel()->isVisible());

    auto quitting = New<FailingWindow>();
    quitting->failClose = true;
    quitting->Construct();
    auto other = ImplicitInstance<OrderWindow>();
    Quit();
    EXPECT_TRUE(QuitRequested());
    EXPECT_TRUE(quitting->IsClosed());
    EXPECT_FALSE(quitting->topLevel()->isVisible());
    EXPECT_TRUE(other->IsClosed());
    EXPECT_TRUE(OpenWindows().empty());
    EXPECT_EQ(Script().messages.size(), 2u);  // each failure reported once
}

// A CancelClose that throws counts as a refusal, so the quit stops and the window stays. Once it
// stops throwing, a second Quit succeeds.
TEST(WindowCore, AQuitStoppedByAFailingHandlerCanBeAskedAgain) {
    Script().errorReportsExpected = true;
    auto w = New<FailingWindow>();
    w->failCancel = true;
    w->Construct();
    Quit();
    EXPECT_FALSE(QuitRequested());
    EXPECT_FALSE(w->IsClosed());
    EXPECT_TRUE(w->Visible());
    EXPECT_EQ(Script().messages.size(), 1u);

    w->failCancel = false;
    Quit();
    EXPECT_TRUE(QuitRequested());
    EXPECT_TRUE(w->IsClosed());
}

// Paint failures are held while painting and reported only after the paint. Each control reports
// once, however many of its paints fail.
TEST(WindowCore, PaintErrorsAreReportedOncePerControlAfterThePaint) {
    Script().errorReportsExpected = true;
    auto w = New<BadPaintWindow>();
    w->Construct();
    LayerTesting::ProcessEvents();  // lays the list's rows out
    for (int repaint = 0; repaint < 3; ++repaint) {
        w->canvas->Snapshot();
        w->list->widget()->grab();
        // Never from inside the paint: a box there repaints when it closes.
        EXPECT_TRUE(Script().messages.empty());
    }
    // Three rounds of one canvas paint plus three rows × two cells give at least 21 calls.
    EXPECT_GE(w->paints, 3 * (1 + 3 * 2));
    // This event pass delivers the held reports. The further paint and event pass after it add no
    // third report.
    LayerTesting::ProcessEvents();
    w->canvas->Snapshot();
    w->list->widget()->grab();
    LayerTesting::ProcessEvents();
    ASSERT_EQ(Script().messages.size(), 2u);
    EXPECT_NE(Script().messages[0].message.find("canvas paint"), std::string::npos);
    EXPECT_NE(Script().messages[1].message.find("cell paint"), std::string::npos);
}

// SetBounds clamps the size to the Min/Max limits. Extreme ints must not overflow when the menu
// bar's height is added.
TEST(WindowCore, BoundsBeyondAnyScreenAreHeldWithoutOverflow) {
    auto w = New<MenuBarWindow>();
    w->Construct();
    // Window-frame values as a damaged file may hold them, on a window whose in-window
    // menu bar adds its height to the top and the height.
    w->SetBounds(0, 0, 0, INT_MAX);
    // Width 0 clamps up to MinWidth, and height INT_MAX clamps down to MaxHeight.
    EXPECT_EQ(w->Width(), w->MinWidth);
    EXPECT_EQ(w->Height(), w->MaxHeight);
    w->SetBounds(INT_MIN, INT_MIN, INT_MIN, INT_MIN);
    EXPECT_LT(w->Left(), 0);
    EXPECT_LT(w->Top(), 0);
    EXPECT_EQ(w->Height(), w->MinHeight);
    w->SetBounds(INT_MAX, INT_MAX, INT_MAX, INT_MAX);
    EXPECT_GT(w->Left(), 0);
    EXPECT_GT(w->Top(), 0);
    EXPECT_EQ(w->Width(), w->MaxWidth);
}

TEST(WindowCore, AnUnexpectedErrorReportFailsTheTest) {
    // When reports are not expected, the responder turns an error report into a non-fatal gtest
    // failure.
    EXPECT_NONFATAL_FAILURE(Dispatch([] { throw std::runtime_error("slipped through"); }),
                            "Unexpected error report");
    // A test that expects reports says so, and then they are only recorded.
    Script().errorReportsExpected = true;
    Dispatch([] { throw std::runtime_error("expected"); });
    // Two: the unexpected report was recorded as well as failing, and the expected one was only
    // recorded.
    EXPECT_EQ(Script().messages.size(), 2u);
}
