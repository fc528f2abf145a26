// The allotment dialog worked from the keyboard: Return ends an allotment being typed,
// and with none being typed presses "Apply".
#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "dialogs/AllotmentWindow.h"
#include "platform/Text.h"
#include "platform/WidgetTesting.h"

namespace {
using Rows = std::vector<std::string>;

class AllotmentKeys : public WorkspaceFixture {
  protected:
    Ref<class AllotmentWindow> dialog;

    void SetUp() override {
        WorkspaceFixture::SetUp();
        // The open budget holds Food at 100.00 and Rent at 500.00.
        OpenTrip(Categories({{"Food", "100.00"}, {"Rent", "500.00"}}));
        ASSERT_TRUE(main->Toolbar11->Press(main->Toolbar11->Allot));
        // The dialog opened by the toolbar press is found as the one existing instance of its
        // class.
        dialog = ExistingImplicitInstance(typeid(class AllotmentWindow)).As<class AllotmentWindow>();
        ASSERT_TRUE(dialog);
    }
    // Keys go to the list, where Return either ends the edit or presses Apply.
    void Key(const std::string& key) { LayerTesting::SendKey(*dialog->Listbox1, key); }
};
} // namespace

TEST_F(AllotmentKeys, ReturnWithARowSelectedApplies) {
    // Selected and edited with the mouse: the row stays selected after the edit.
    dialog->Listbox1->SimulateClick(1, 1);
    // The first click selects row 1 (Rent) and the second starts editing its allotment.
    dialog->Listbox1->SimulateClick(1, 1);
    ASSERT_TRUE(dialog->Listbox1->Editing());
    dialog->Listbox1->UserEditText("450");
    Key(Chr(13));
    EXPECT_FALSE(dialog->Listbox1->Editing());
    EXPECT_FALSE(dialog->IsClosed()) << "the first Return ends the edit";
    ASSERT_EQ(dialog->Listbox1->ListIndex(), 1);

    Key(Chr(13));
    EXPECT_TRUE(dialog->IsClosed());
    // Totals, then Food and Rent: 550.00 is 100.00 + 450.00.
    EXPECT_EQ(Column(main->categoryBox, 2), (Rows{"550.00", "100.00", "450.00"}));
}

TEST_F(AllotmentKeys, TypingOnASelectedRowStartsItsAllotment) {
    dialog->Listbox1->SimulateClick(0, 0);
    ASSERT_FALSE(dialog->Listbox1->Editing());
    // A digit typed on a selected row opens the allotment column, column 1, for editing.
    Key("7");
    ASSERT_TRUE(dialog->Listbox1->Editing());
    EXPECT_EQ(dialog->Listbox1->EditColumn(), 1);
    Key(Chr(13));
    Key(Chr(13));
    EXPECT_TRUE(dialog->IsClosed());
    // Food becomes 7.00, Rent keeps 500.00, and the total is 507.00.
    EXPECT_EQ(Column(main->categoryBox, 2), (Rows{"507.00", "7.00", "500.00"}));
}
