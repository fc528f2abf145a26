// Keys as a person presses them on the main window and the windows it opens: Tab among the
// main window's parts, Return and Escape on the budget summary and the about box.

#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "platform/Interaction.h"
#include "platform/Testing.h"
#include "platform/Text.h"
#include "platform/WidgetTesting.h"
#include "reports/BudgetSummaryWindow.h"
#include "shell/aboutWindow.h"

namespace {
using Names = std::vector<std::string>;

class Keyboard : public WorkspaceFixture {
  protected:
    void SetUp() override {
        WorkspaceFixture::SetUp();
        OpenTrip(Categories({{"Food", "300.00"}}));
        Click(main->categoryBox, 1);
    }
    // Presses the keys in turn and names the control that has the focus after each; every
    // one of them must be on show.
    Names Walk(const std::string& keys, int presses) {
        Names names;
        for (int i = 0; i < presses; ++i) {
            LayerTesting::SendKeyPress(*main, keys);
            LayerTesting::ProcessEvents();
            auto focus = main->Focus();
            names.push_back(focus ? focus->Name : "(none)");
            if (focus) {
                EXPECT_TRUE(focus->ShownOnScreen()) << focus->Name;
            }
        }
        return names;
    }
};
} // namespace

// Tab goes round the main window's lists and notes as they lie on screen: the budgets on the
// left, the categories above, then the page below (the expense items, or the links left of
// the notes); Shift+Tab goes back the same way. The page not on show is passed over.
TEST_F(Keyboard, TabGoesRoundThePartsInTheirOrderOnScreen) {
    struct Page {
        const char* name;
        Ref<BevelButton> show;
        Names order; // from the budget list on
    };
    const Page pages[] = {
        {"Expenses", main->BevelButton2, {"budgetList", "categoryBox", "expenseBox"}},
        {"Links/Notes", main->BevelButton1, {"budgetList", "categoryBox", "resourceList", "notesFld"}},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.name);
        page.show->Push();
        main->budgetList->SetFocus();
        LayerTesting::ProcessEvents();
        ASSERT_EQ(main->Focus(), main->budgetList);
        const size_t n = page.order.size();
        Names forward, backward;
        for (size_t i = 1; i <= 2 * n; ++i) {
            forward.push_back(page.order[i % n]);
            backward.push_back(page.order[(2 * n - i) % n]);
        }
        EXPECT_EQ(Walk("Tab", static_cast<int>(2 * n)), forward);
        EXPECT_EQ(Walk("Shift+Tab", static_cast<int>(2 * n)), backward);
    }
}

// The summary's one button takes Return and Escape, whatever part of it has the focus.
TEST_F(Keyboard, ReturnAndEscapeCloseTheBudgetSummary) {
    for (const std::string& key : {Chr(13), Chr(27)}) {
        main->openBudgetSummary();
        auto summary = BudgetSummaryWindow();
        ASSERT_TRUE(summary->Visible());
        LayerTesting::SendKey(*summary->Budgetbox, key);
        EXPECT_TRUE(summary->IsClosed()) << static_cast<int>(key[0]);
    }
    main->openBudgetSummary();
    auto summary = BudgetSummaryWindow();
    LayerTesting::LoseKeyboardFocus();
    LayerTesting::SendKeyPress(*summary, "Esc");
    EXPECT_TRUE(summary->IsClosed());
}

// The about box has no button: Escape closes it; other keys leave it open.
TEST_F(Keyboard, EscapeClosesTheAboutBox) {
    auto about = aboutWindow();
    ASSERT_TRUE(about->Visible());
    LayerTesting::LoseKeyboardFocus();
    for (const char* keys : {"Return", "A", "Tab"}) {
        LayerTesting::SendKeyPress(*about, keys);
        EXPECT_FALSE(about->IsClosed()) << keys;
    }
    LayerTesting::SendKeyPress(*about, "Esc");
    EXPECT_TRUE(about->IsClosed());
}
