// Window titles as the window system receives them: the text a window was given, to
// the letter, and nothing at all for a window without one.

#include "ScriptedResponder.h"

#include "platform/Testing.h"
#include "platform/Text.h"
#include "platform/Window.h"

#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>

namespace {

class TitledWindow : public Window {
  public:
    std::string title;

  protected:
    void Layout() override {
        if (!title.empty()) SetTitle(title);
        SetDesignSize(200, 100);
    }
};

// The title the window system is handed for the window.
std::string HandedTitle(const Window& window) {
    QWindow* handle = window.topLevel()->windowHandle();
    return handle ? handle->title().toStdString() : "(no window)";
}

TEST(WindowTitle, TheWindowSystemShowsTheTitleExactlyAsGiven) {
    for (const char* title : {"Budget Category Allotments", "Draft [*]", "[*]", "a[*][*]b[*]", "[*"}) {
        SCOPED_TRACE(title);
        auto window = New<TitledWindow>();
        window->title = title;
        window->Construct();
        EXPECT_EQ(HandedTitle(*window), title);
        // Qt would put its "modified" mark in the place.
        if (QString(title).contains("[*]")) {
            window->topLevel()->setWindowModified(true);
            EXPECT_EQ(HandedTitle(*window), title);
        }
        // Set later, too.
        window->SetTitle(std::string(title) + " [*]");
        EXPECT_EQ(HandedTitle(*window), std::string(title) + " [*]");
        EXPECT_EQ(window->Title(), std::string(title) + " [*]");
        window->Close();
    }
}

TEST(WindowTitle, AWindowWithoutATitleShowsNone) {
    auto window = New<TitledWindow>();
    window->Construct();
    EXPECT_EQ(window->Title(), "");
    // Handed an empty title, the window system shows the program's name instead.
    const std::string handed = HandedTitle(*window);
    EXPECT_FALSE(handed.empty());
    EXPECT_EQ(Trim(handed), "") << handed;

    window->SetTitle("Named");
    EXPECT_EQ(HandedTitle(*window), "Named");
    window->SetTitle("");
    EXPECT_FALSE(HandedTitle(*window).empty());
    EXPECT_EQ(Trim(HandedTitle(*window)), "");
}

} // namespace
