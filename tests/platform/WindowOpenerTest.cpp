// A sheet or movable-modal window knows its opener and is modal while shown; Show returns
// at once, only ShowModal waits (on the responder).
#include "ScriptedResponder.h"

#include "platform/Testing.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

namespace {
// A Window whose frame kind, design size and visibility at start are fixed when it is made, so
// each test picks the kind of window it needs in one call.
class FramedWindow : public Window {
  public:
    FramedWindow(int frame, int width, int height, bool visibleAtStart)
        : frame_(frame), width_(width), height_(height), visibleAtStart_(visibleAtStart) {}

  protected:
    // Copies the constructor's choices into the Window members, then sets the design size from the
    // stored width and height.
    void Layout() override {
        Frame = frame_;
        VisibleAtStart = visibleAtStart_;
        SetDesignSize(width_, height_);
    }

  private:
    int frame_, width_, height_;
    bool visibleAtStart_;
};

// Construct is called before returning, so a window made with visibleAtStart true is already shown
// when Make returns; the dialog made below relies on that.
Ref<FramedWindow> Make(int frame, int width = 400, int height = 200, bool visibleAtStart = false) {
    auto w = New<FramedWindow>(frame, width, height, visibleAtStart);
    w->Construct();
    return w;
}
} // namespace

TEST(WindowOpener, ASheetShownWithShowIsModalOverTheFrontWindowAndDoesNotWait) {
    auto main = Make(Window::DocumentWindow, 800, 600, true);
    main->SetBounds(100, 120, 800, 600);
    int waited = 0;
    // The responder's modal hook counts waits; Show must never reach it, so the count stays at 0.
    Script().modal = [&](Window&) { ++waited; };

    auto sheet = Make(Window::Sheet, 400, 200);
    sheet->Show();
    LayerTesting::ProcessEvents();
    EXPECT_EQ(waited, 0) << "Show returns at once";
    EXPECT_TRUE(sheet->Visible());
    EXPECT_EQ(sheet->Opener(), main);
    EXPECT_EQ(QApplication::activeModalWidget(), sheet->topLevel());
    // The sheet drops from the top of its opener, centred across it.
    EXPECT_EQ(sheet->Top(), main->Top());
    // Worked number: an 800-wide opener and a 400-wide sheet give an offset of 200, so with main's
    // left at 100 the sheet's left is 300.
    EXPECT_EQ(sheet->Left(), main->Left() + (800 - 400) / 2);

    sheet->Close();
    LayerTesting::ProcessEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "modal only while shown";
    EXPECT_EQ(FrontWindow(), main);
    EXPECT_TRUE(main->Opener().IsNil()) << "a document window has no opener";
}

TEST(WindowOpener, TheOpenerIsTheOneGivenOrTheFrontWindowAtTheFirstShow) {
    auto first = Make(Window::DocumentWindow, 300, 300, true);
    auto second = Make(Window::DocumentWindow, 300, 300, true);

    // second was made last and is shown, so it is the front window when the dialog shows itself
    // while being made.
    auto dialog = Make(Window::MovableModal, 200, 100, true); // shown while it is made
    EXPECT_EQ(dialog->Opener(), second);
    EXPECT_EQ(QApplication::activeModalWidget(), dialog->topLevel());
    dialog->Hide();
    // Showing the first window again before the dialog's second showing must not move the dialog's
    // opener to it.
    first->Show();
    dialog->Show();
    EXPECT_EQ(dialog->Opener(), second) << "kept from the first showing";

    auto given = Make(Window::Sheet);
    given->ShowWithin(first);
    EXPECT_EQ(given->Opener(), first);

    // ShowModalWithin waits, through the responder, with its opener set.
    Ref<Window> seenOpener;
    Script().modal = [&](Window& w) { seenOpener = w.Opener(); };
    auto waiting = Make(Window::MovableModal);
    waiting->ShowModalWithin(first);
    EXPECT_EQ(seenOpener, first);
    EXPECT_TRUE(waiting->IsClosed());
}

TEST(WindowOpener, AnOpenerThatGoesAwayIsNotKeptAlive) {
    auto opener = Make(Window::DocumentWindow, 300, 300, true);
    auto sheet = Make(Window::Sheet);
    sheet->Show();
    ASSERT_EQ(sheet->Opener(), opener);
    // The weak_ptr watches the opener without owning it, so once it expires no strong reference to
    // the opener is left anywhere, including in the sheet.
    std::weak_ptr<Window> gone = opener.shared();
    opener->Close();
    // Dropping the test's own Ref leaves only what the sheet or the window system might still
    // hold.
    opener = nullptr;
    LayerTesting::ProcessEvents();
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(sheet->Opener().IsNil());
    EXPECT_TRUE(sheet->Visible());
}
