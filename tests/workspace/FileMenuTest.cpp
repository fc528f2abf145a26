// The main window's File menu with the lists live: what the open budget enables, the
// shortcuts that act only then, the page setup that later prints use, and closing or
// quitting that keeps the last edit.
#include "PdfPages.h"
#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "dialogs/CategoryWindow.h"
#include "platform/Application.h"
#include "platform/MenuBar.h"
#include "shell/Globals.h"

namespace {
// Enabled() reports these six File menu items in this order, so the expectations compared with it
// must list them in the same order.
const std::vector<std::string> kSix = {"FileNewAccount",      "FileNewTransaction",    "FilePageSetup",
                                       "FilePirntCategories", "FilePrintTransactions", "FilePrint"};

// One budget, "  Trip", with the categories Food (300.00) and Rent (500.00) and a single Food
// item, Hotel, started with nothing selected.
class FileMenu : public WorkspaceFixture {
  protected:
    void SetUp() override {
        WorkspaceFixture::SetUp();
        // Globals::ps holds the stored page setup. It is cleared before the start and after each
        // test so one test's layout never reaches the next, which would break the expected default
        // page at first.
        Globals::ps.clear();
        TestEnv::WriteFile(Support() + "/BookList", "  Trip\n");
        TestEnv::WriteFile(BookFile("  TripCategoryData"),
                           Categories({{"Food", "300.00"}, {"Rent", "500.00"}}));
        TestEnv::WriteFile(BookFile("  TripFoodExpenseData"),
                           Line({"Hotel", "100.00", "80.00", "20.00", ""}));
        // Start() runs after all files are written, so the launch reads this budget rather than an
        // empty support folder.
        Start();
    }
    void TearDown() override { Globals::ps.clear(); }

    // UpdateEnabling() runs first because each item's Enabled flag is only current after it. The
    // names are then filtered in kSix order.
    std::vector<std::string> Enabled() {
        main->MenuBar->UpdateEnabling();
        std::vector<std::string> enabled;
        for (const std::string& name : kSix)
            if (main->MenuBar->FindItem(name)->Enabled) enabled.push_back(name);
        return enabled;
    }
    // Only orientation and the four margins are set; every other field keeps the PageLayout
    // default, so two calls with the same margin compare equal.
    static PageLayout Landscape(double margin) {
        PageLayout layout;
        layout.landscape = true;
        layout.marginLeft = layout.marginTop = layout.marginRight = layout.marginBottom = margin;
        return layout;
    }
};
} // namespace

TEST_F(FileMenu, TheOpenBudgetAndItsItemsEnableTheCommands) {
    EXPECT_EQ(Enabled(), std::vector<std::string>{});
    Click(main->budgetList, 1);
    // With a budget open but no category on show, both item-printing entries stay disabled.
    EXPECT_EQ(Enabled(), (std::vector<std::string>{"FileNewAccount", "FileNewTransaction", "FilePageSetup",
                                                   "FilePirntCategories"}));
    Click(main->categoryBox, 1);
    EXPECT_EQ(Enabled(), kSix);
    Click(main->budgetList, -1);
    EXPECT_EQ(Enabled(), std::vector<std::string>{});
}

TEST_F(FileMenu, AShortcutActsOnlyWhileItsItemIsEnabled) {
    // With no budget open the shortcut is not taken, and no CategoryWindow instance is created as
    // a side effect.
    EXPECT_FALSE(PressShortcut(*main->MenuBar, "Cmd+1"));
    EXPECT_FALSE(ExistingImplicitInstance(typeid(class CategoryWindow)));
    Click(main->budgetList, 1);
    EXPECT_FALSE(PressShortcut(*main->MenuBar, "Cmd+P")) << "no items on show";
    EXPECT_TRUE(Script().printDialogs.empty());

    EXPECT_TRUE(PressShortcut(*main->MenuBar, "Cmd+1"));
    auto dialog = CategoryWindow();
    EXPECT_TRUE(dialog->Visible());
    EXPECT_TRUE(dialog->nameChanged && dialog->idChanged) << "a new category's name must be free";
    dialog->Close();

    Click(main->categoryBox, 1);
    Script().pdfAnswers = {TestEnv::Root() + "/all.pdf"};
    EXPECT_TRUE(PressShortcut(*main->MenuBar, "Cmd+P"));
    EXPECT_EQ(main->printRequest, "all");
    PdfPages pages(TestEnv::Root() + "/all.pdf");
    EXPECT_TRUE(pages.Shows("Categories") && pages.Shows("Hotel"));
}

TEST_F(FileMenu, TheConfirmedPageSetupIsKeptAndUsedByTheNextPrints) {
    Click(main->budgetList, 1);
    // Two confirmed landscape layouts, then nullopt, which cancels. Each dialog is handed the last
    // confirmed layout, so the recorded requests run default, Landscape(30), Landscape(40).
    Script().pageSetupAnswers = {Landscape(30), Landscape(40), std::nullopt};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(PressShortcut(*main->MenuBar, "Cmd+Shift+P"));
    ASSERT_EQ(Script().pageSetups.size(), 3u);
    EXPECT_EQ(Script().pageSetups[0], PageLayout()) << "the default page at first";
    EXPECT_EQ(Script().pageSetups[1], Landscape(30));
    EXPECT_EQ(Script().pageSetups[2], Landscape(40));
    EXPECT_EQ(Globals::ps, "PageSetup;version=1;paper=Letter;orientation=landscape;margins=40,40,40,40")
        << "the second confirmed, the cancelled one changed nothing";

    Script().pdfAnswers = {TestEnv::Root() + "/categories.pdf"};
    EXPECT_TRUE(ChooseMenuItem(*main->MenuBar, "FilePirntCategories"));
    EXPECT_EQ(Script().printDialogs.at(0), Landscape(40));
    PdfPages pages(TestEnv::Root() + "/categories.pdf");
    // 792 points is eleven inches at 72 per inch, the long side of Letter, so this width shows the
    // landscape setting reached the print.
    EXPECT_EQ(pages.Width(0), 792);
    // Categories only.
    EXPECT_TRUE(pages.Shows("Rent"));
    EXPECT_FALSE(pages.Shows("Expenses"));
}

TEST_F(FileMenu, ClosingEndsTheOpenEditAndSavesNotesAndTheOpenBudget) {
    Click(main->budgetList, 1);
    Click(main->categoryBox, 1);
    main->expenseBox->AddRow(std::vector<std::string>{"Taxi", "20.00", "25.00", "-5.00", ""});
    main->notesFld->SetText("pack light");
    // The budget is being renamed in place when the window closes.
    main->budgetList->SimulateDoubleClick(1, 0);
    ASSERT_TRUE(main->budgetList->Editing());
    main->budgetList->UserEditText("Journey");
    main->Close();

    EXPECT_FALSE(main->budgetList->Editing());
    EXPECT_EQ(Read(Support() + "/BookList"), "  Journey\n");
    // The Taxi row was added straight to the list and never typed, so only the save on close can
    // have written it.
    EXPECT_EQ(Read(BookFile("  JourneyFoodExpenseData")), Line({"Hotel", "100.00", "80.00", "20.00", ""}) +
                                                              Line({"Taxi", "20.00", "25.00", "-5.00", ""}));
    EXPECT_TRUE(TestEnv::Exists(BookFile("  JourneyCategoryData")));
    EXPECT_FALSE(TestEnv::Exists(BookFile("  TripCategoryData")));
    EXPECT_EQ(Read(Support() + "/Notes/  JourneyNotes"), "pack light\n");
    EXPECT_TRUE(TestEnv::Exists(BookFile("WindowData")));
}

TEST_F(FileMenu, QuittingSavesTheOpenBudgetWithNoCategoryOnShow) {
    Click(main->budgetList, 1);
    // Row 2, column 2 is Rent's allotted amount. With no category on show, the quit also writes an
    // empty item file for no category.
    main->categoryBox->SetCell(2, 2, "450.00");
    Quit();
    EXPECT_TRUE(main->IsClosed());
    EXPECT_NE(Read(BookFile("  TripCategoryData")).find("@@@Rent@@@450.00@@@"), std::string::npos);
    EXPECT_EQ(Read(BookFile("  TripExpenseData")), "") << "the items of no category, empty";
}
