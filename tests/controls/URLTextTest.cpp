/*
 * Tests URLText, a label that opens an address. LinkWindow designs one with its own text, colour,
 * alignment and size, and sets theURL and theCaption. The tests check that opening replaces that
 * look, that a press and release hand theURL to the scripted responder's urls, and which pointer
 * shows while the mouse is over the label. OpenLinkWindow sets the address and caption before
 * Construct, because CreateControls copies them into the label then.
 */
#include "controls/URLText.h"

#include "ScriptedResponder.h"

#include "platform/Testing.h"
#include "platform/WidgetTesting.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A window with one link label, designed with a look of its own that the link replaces.
class LinkWindow : public Window {
  public:
    Ref<URLText> link;
    // Defaults only; OpenLinkWindow overwrites both before Construct.
    std::string url = "https://www.pennyloft.example/support.html", caption = "Visit us";
    int windowMouseDowns = 0;

    // Counts the presses that reach the window. The click test expects none, since the label keeps
    // its press.
    bool Event_MouseDown(int, int) override {
        ++windowMouseDowns;
        return false;
    }

  protected:
    void Layout() override { SetDesignSize(300, 100); }
    void CreateControls() override {
        link = AddControl(New<URLText>());
        link->Name = "link";
        link->SetBounds(20, 30, 200, 20);
        link->SetText("designed text");
        link->SetTextColor(RGB(200, 0, 0));
        link->SetTextAlign(StaticText::AlignRight);
        link->SetTextSize(14);
        link->theURL = url;
        link->theCaption = caption;
    }
};

Ref<LinkWindow> OpenLinkWindow(const std::string& url, const std::string& caption) {
    auto w = New<LinkWindow>();
    w->url = url;
    w->caption = caption;
    w->Construct();
    // Lets the events queued while opening run before the tests read the label.
    LayerTesting::ProcessEvents();
    return w;
}

TEST(URLTextTest, OpensWithTheCaptionBlueUnderlinedAndCentredWhateverTheDesignSaid) {
    // An empty caption also replaces "designed text", leaving the label empty.
    for (std::string caption : {std::string("Visit us"), std::string()}) {
        auto w = OpenLinkWindow("https://x.example/", caption);
        EXPECT_EQ(w->link->Text(), caption);
        EXPECT_EQ(w->link->TextColor(), RGB(0, 0, 225));
        EXPECT_TRUE(w->link->Underline());
        EXPECT_EQ(w->link->TextAlign(), StaticText::AlignCenter);
        EXPECT_EQ(w->link->TextSize(), 14) << "the designed type size stays";
        // A later caption does not change what is shown.
        w->link->theCaption = "changed";
        EXPECT_EQ(w->link->Text(), caption);
    }
}

TEST(URLTextTest, AClickOpensTheAddressOnceAlsoWhenReleasedOutsideAndTheWindowGetsNoPress) {
    auto w = OpenLinkWindow("https://www.pennyloft.example/support.html", "Support");
    LayerTesting::SendMousePress(*w->link, 10, 5);
    EXPECT_TRUE(Script().urls.empty()) << "the address goes on the release";
    LayerTesting::SendMouseRelease(*w->link, 10, 5);
    EXPECT_EQ(Script().urls, std::vector<std::string>{"https://www.pennyloft.example/support.html"});

    // Pressed on the label, released far outside it.
    w->link->theURL = "https://other.example/";
    LayerTesting::SendMousePress(*w->link, 10, 5);
    // Released at (250, 90), outside the 200 by 20 label, and the address still opens.
    LayerTesting::SendMouseRelease(*w->link, 250, 90);
    ASSERT_EQ(Script().urls.size(), 2u);
    EXPECT_EQ(Script().urls[1], "https://other.example/");

    // An empty address is handed on as it is.
    w->link->theURL = "";
    LayerTesting::SendMousePress(*w->link, 10, 5);
    LayerTesting::SendMouseRelease(*w->link, 10, 5);
    ASSERT_EQ(Script().urls.size(), 3u);
    EXPECT_EQ(Script().urls[2], "");
    EXPECT_EQ(w->windowMouseDowns, 0);
}

TEST(URLTextTest, ShowsTheHandWhileTheMouseIsOverIt) {
    auto w = OpenLinkWindow("https://x.example/", "x");
    EXPECT_EQ(w->link->MouseCursor(), StandardPointer);
    LayerTesting::SendMouseEnter(*w->link, 5, 5);
    EXPECT_EQ(w->link->MouseCursor(), FingerPointer);
    LayerTesting::SendMouseLeave(*w->link);
    EXPECT_EQ(w->link->MouseCursor(), StandardPointer);
}

} // namespace
