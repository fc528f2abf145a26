/*
 * Drives the new-budget dialog through the main window's add-budget button. It checks when "OK" is
 * enabled, what confirming or cancelling does to the budget list, the list file and the data
 * files, and which names are refused. The fixture writes a budget list of Trip and Home, plus
 * Trip's category file and Food expense file, before the main window starts, so each test begins
 * with those two budgets. Open presses the button and fetches the dialog as its class's implicit
 * instance. IsOpen asks whether such an instance still exists.
 */
#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "dialogs/newBudgetWindow.h"
#include "platform/Text.h"
#include "platform/Timer.h"
#include "platform/WidgetTesting.h"
#include "shell/Pictures.h"

namespace {
using Rows = std::vector<std::string>;

class NewBudget : public WorkspaceFixture {
  protected:
    void SetUp() override {
        WorkspaceFixture::SetUp();
        // Keys carry two leading spaces, as the budget list rows show them, and each data file
        // name begins with that same spaced key.
        TestEnv::WriteFile(Support() + "/BookList", "  Trip\n  Home\n");
        TestEnv::WriteFile(BookFile("  TripCategoryData"), Categories({{"Food", "300.00"}}));
        TestEnv::WriteFile(BookFile("  TripFoodExpenseData"),
                           Line({"Hotel", "100.00", "80.00", "20.00", ""}));
        // Start follows the writes so the started program finds these files.
        Start();
    }
    // The dialog as the add-budget button opens it.
    Ref<class newBudgetWindow> Open() {
        Press(*main->addgroupbutton);
        // Pressing the button leaves the dialog as the implicit instance of its class; a missing
        // one fails the expectation but is still returned.
        auto dialog = ExistingImplicitInstance(typeid(class newBudgetWindow)).As<class newBudgetWindow>();
        EXPECT_TRUE(dialog);
        return dialog;
    }
    // False once the dialog is closed, because its implicit instance no longer exists.
    static bool IsOpen() { return ExistingImplicitInstance(typeid(class newBudgetWindow)) != nullptr; }
};
} // namespace

TEST_F(NewBudget, OkFollowsTheNameAsItStandsAfterEachKey) {
    auto dialog = Open();
    EXPECT_EQ(dialog->Title(), "New Budget");
    EXPECT_TRUE(dialog->IsModalFrame());
    EXPECT_TRUE(dialog->Visible());
    EXPECT_EQ(dialog->StaticText1->Text(), "New Budget Name:");
    EXPECT_EQ(dialog->EditField11->Text(), "0.00");
    EXPECT_TRUE(dialog->PushButton1->Default());
    EXPECT_TRUE(dialog->PushButton2->Cancel());
    // "OK" starts disabled because the name field is empty.
    EXPECT_FALSE(dialog->PushButton1->Enabled());

    LayerTesting::TypeText(*dialog->EditField1, "W");
    EXPECT_TRUE(dialog->PushButton1->Enabled());
    // Chr(8) is Backspace; removing the only character must disable "OK" again.
    LayerTesting::SendKey(*dialog->EditField1, Chr(8));
    EXPECT_EQ(dialog->EditField1->Text(), "");
    EXPECT_FALSE(dialog->PushButton1->Enabled());
    // A name of spaces alone counts as no name.
    LayerTesting::TypeText(*dialog->EditField1, "  ");
    EXPECT_FALSE(dialog->PushButton1->Enabled());
    // A key in the hidden amount field does not enable it either.
    LayerTesting::TypeText(*dialog->EditField11, "5");
    EXPECT_FALSE(dialog->PushButton1->Enabled());
    // Return with "OK" disabled confirms nothing.
    LayerTesting::SendKey(*dialog->EditField1, Chr(13));
    EXPECT_TRUE(IsOpen());
    // The list file is unchanged, so nothing was stored.
    EXPECT_EQ(Read(Support() + "/BookList"), "  Trip\n  Home\n");

    // Cancel leaves everything as it was, and the next opening starts afresh.
    dialog->PushButton2->Push();
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Column(main->budgetList), (Rows{"BUDGETS", "  Trip", "  Home"}));
    EXPECT_EQ(Open()->EditField1->Text(), "");
}

TEST_F(NewBudget, OkSavesTheOpenBudgetThenOpensTheNewOneWithItsTotalsRow) {
    // Row 1 of the budget list is Trip, under the BUDGETS header at row 0; the Tips row is added
    // unsaved to Food's expenses.
    Click(main->budgetList, 1);
    Click(main->categoryBox, 1);
    main->expenseBox->AddRow(std::vector<std::string>{"Tips", "5.00", "5.00", "0.00", ""});
    auto dialog = Open();
    LayerTesting::TypeText(*dialog->EditField1, "Wedding");
    LayerTesting::SendKey(*dialog->EditField1, Chr(13));

    EXPECT_FALSE(IsOpen());
    // Tips in Trip's Food file shows the open budget was saved before the switch.
    EXPECT_NE(Read(BookFile("  TripFoodExpenseData")).find("Tips"), std::string::npos);
    EXPECT_EQ(Column(main->budgetList), (Rows{"BUDGETS", "  Trip", "  Home", "  Wedding"}));
    // Row 3 is the new budget: header 0, Trip 1, Home 2, Wedding 3.
    EXPECT_EQ(main->budgetList->ListIndex(), 3);
    EXPECT_EQ(main->budgetList->RowIndent(3), 1);
    EXPECT_TRUE(main->budgetList->RowPicture(3) == chart20());
    EXPECT_EQ(main->theBudget, "  Wedding");
    EXPECT_EQ(main->StaticText2->Text(), "Wedding Categories");
    // The new budget has no categories but its Totals row, which starts at 0.00.
    EXPECT_EQ(Column(main->categoryBox, 1), (Rows{"Totals"}));
    EXPECT_EQ(main->categoryBox->Cell(0, 2), "0.00");
    EXPECT_TRUE(main->categoryBox->RowPicture(0) == chart20());
    EXPECT_EQ(main->expenseBox->ListCount(), 0);
    // The new budget's category file exists at once, holding only the Totals row.
    EXPECT_EQ(Read(BookFile("  WeddingCategoryData")), "   @@@Totals@@@0.00@@@@@@@@@@@@@@@\n");
    EXPECT_EQ(Read(Support() + "/BookList"), "  Trip\n  Home\n  Wedding\n");
}

TEST_F(NewBudget, NameInUseOrUnstorableIsRefusedAndTheDialogStaysOpen) {
    // "home" and "TRIP" differ only in case from existing budgets, so the in-use check ignores
    // case; the other three are names the test treats as unstorable, one of them 300 characters
    // long.
    for (const std::string& name : Rows{"home", "TRIP", "a@@@b", "x###", std::string(300, 'n')}) {
        // Cleared each round so the count below is this name's messages alone.
        Script().messages.clear();
        auto dialog = Open();
        LayerTesting::TypeText(*dialog->EditField1, name);
        dialog->PushButton1->Push();
        ASSERT_EQ(Script().messages.size(), 1u) << name;
        if (name == "home") {
            EXPECT_EQ(Script().messages[0].message,
                      "That budget name is already in use. Please enter a different name.");
        }
        EXPECT_TRUE(IsOpen()) << name;
        EXPECT_EQ(dialog->EditField1->Text(), name);
        EXPECT_EQ(Column(main->budgetList), (Rows{"BUDGETS", "  Trip", "  Home"})) << name;
        EXPECT_EQ(Read(Support() + "/BookList"), "  Trip\n  Home\n");
        // No data file was made for a refused name.
        EXPECT_EQ(DataFiles(), (std::set<std::string>{"  TripCategoryData", "  TripFoodExpenseData"}));
        // Closed so the next round's Open gets a new dialog.
        dialog->Close();
    }
}

// A budget deleted and made again under its name starts without its links and notes.
TEST_F(NewBudget, BudgetMadeUnderADeletedOnesNameStartsWithoutItsLinksOrNotes) {
    // Trip's notes and links exist on disk before it is deleted.
    TestEnv::WriteFile(Support() + "/Notes/  TripNotes", "pack light\n");
    TestEnv::WriteFile(Support() + "/Resources/  TripResources",
                       "  Airline@@@https://air.example@@@web###\n");
    Click(main->budgetList, 1);
    // The scripted answer 0 is given to the question the delete button asks.
    Script().answers = {0};
    Press(*main->deletegroupbutton);
    auto dialog = Open();
    LayerTesting::TypeText(*dialog->EditField1, "Trip");
    dialog->PushButton1->Push();
    // Time is advanced so timed work started by opening the new budget runs before the checks.
    LayerClock::AdvanceTime(100);
    EXPECT_EQ(main->resourceList->ListCount(), 0);
    EXPECT_EQ(main->notesFld->Text(), "");
    EXPECT_EQ(Column(main->categoryBox, 1), (Rows{"Totals"}));
}
