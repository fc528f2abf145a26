// The print shortcuts pressed on the keyboard of the main window: each press asks its
// dialog once, also when the dialog leaves the window without a focused control, as the
// window system's own print and page setup dialogs do.
#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "platform/Testing.h"
#include "platform/WidgetTesting.h"
#include "shell/Globals.h"

namespace {
// Answers as the scripted responder does (a cancel), after taking the keyboard focus away.
class FocusTakingDialogs : public ScriptedResponder {
  public:
    bool PageSetup(PageLayout& layout) override {
        LayerTesting::LoseKeyboardFocus();
        return ScriptedResponder::PageSetup(layout);
    }
    std::optional<PrintDestination> Print(const PageLayout& layout,
                                          const std::string& documentName) override {
        LayerTesting::LoseKeyboardFocus();
        return ScriptedResponder::Print(layout, documentName);
    }
};

class PrintKeys : public WorkspaceFixture {
  protected:
    std::shared_ptr<FocusTakingDialogs> dialogs = std::make_shared<FocusTakingDialogs>();

    void SetUp() override {
        WorkspaceFixture::SetUp();
        Globals::ps.clear();
        TestEnv::WriteFile(Support() + "/BookList", "  Trip\n");
        TestEnv::WriteFile(BookFile("  TripCategoryData"), Categories({{"Food", "300.00"}}));
        TestEnv::WriteFile(BookFile("  TripFoodExpenseData"),
                           Line({"Hotel", "100.00", "80.00", "20.00", ""}));
        Start();
        InstallResponder(dialogs);
    }
    void TearDown() override { Globals::ps.clear(); }
};
} // namespace

TEST_F(PrintKeys, OnePressAsksItsDialogOnce) {
    Click(main->budgetList, 1);
    Click(main->categoryBox, 1);
    struct Case {
        const char* keys;
        size_t (*asked)(const ScriptedResponder&);
    };
    const Case cases[] = {
        {"Ctrl+P", [](const ScriptedResponder& r) { return r.printDialogs.size(); }},
        {"Ctrl+Shift+P", [](const ScriptedResponder& r) { return r.pageSetups.size(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        main->expenseBox->SetFocus();
        LayerTesting::ProcessEvents();
        ASSERT_EQ(main->Focus(), main->expenseBox);
        LayerTesting::SendKeyPress(*main, c.keys);
        EXPECT_EQ(c.asked(*dialogs), 1u);
    }
    EXPECT_TRUE(dialogs->messages.empty());
}
