/*
 * Builds the main window fresh in each test and checks its fixed layout: the minimum size, the
 * splitter's limits, how panes follow their anchors, list headings and columns, page switching,
 * the strip over the category heading, the starting pictures of the buttons, the budget list read
 * from the book list, the one-shot header timer, and which File commands a selection enables. The
 * fixture only prepares folders and resources, so a test that needs a book list writes it before
 * calling MainWindow(), which reads it as the window is made.
 */
#include "ScriptedResponder.h"
#include "TestEnvironment.h"

#include "dialogs/CategoryWindow.h"
#include "platform/MenuBar.h"
#include "platform/Testing.h"
#include "platform/Timer.h"
#include "shell/Pictures.h"
#include "storage/ListboxManager.h"
#include "workspace/MainWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {
// The main window is made by each test, after it has prepared the files it should find.
class MainWindowLayout : public ::testing::Test {
  protected:
    // The Books folder must exist and ListboxManager must point at it before any window is made.
    // The built resources are installed so that the pictures the window shows compare equal to
    // those the picture accessors return.
    void SetUp() override {
        std::filesystem::create_directories(Books());
        ListboxManager::ProgramDataFolder = New<FolderItem>(Books());
        TestEnv::InstallBuiltResources();
    }
    // The book list sits in this support folder, and the per-budget files go in its Books
    // subfolder.
    static std::string Support() { return TestEnv::DataHome() + "/pennyloft/Application Support/Pennyloft"; }
    static std::string Books() { return Support() + "/Books"; }
};

// Copies every heading in column order and as stored, so trailing blanks such as the one in
// "Balance " take part in the comparison.
std::vector<std::string> Headings(const Ref<Listbox>& list) {
    std::vector<std::string> headings;
    for (int c = 0; c < list->ColumnCount(); ++c)
        headings.push_back(list->Heading(c));
    return headings;
}
} // namespace

// A 300 by 200 request is raised to the 835 by 500 minimum. The window is then set to 971 by 676
// so that the splitter limits below are measured against a known size.
TEST_F(MainWindowLayout, WindowKeepsItsMinimumAndTheSplitterItsSides) {
    auto main = MainWindow();
    main->SetBounds(main->Left(), main->Top(), 300, 200);
    EXPECT_EQ(main->Width(), 835);
    EXPECT_EQ(main->Height(), 500);

    main->SetBounds(main->Left(), main->Top(), 971, 676);
    LayerTesting::ProcessEvents();
    auto splitter = main->WindowSplitter1;
    splitter->SetPosition(0);
    // Position 0 is pulled down to 150 pixels below the top of the category pane.
    EXPECT_EQ(splitter->Position(), main->Rectangle8->Top() + 150);
    // Position 5000 is pulled back until 200 pixels of the page panel lie below the splitter's
    // lower edge.
    splitter->SetPosition(5000);
    auto panel = main->PagePanel1;
    EXPECT_EQ(panel->Top() + panel->Height() - (splitter->Position() + splitter->Height()), 200);
    // The category list follows the bottom of its pane, the expense page the top of the panel.
    EXPECT_EQ(main->Rectangle8->Top() + main->Rectangle8->Height() - main->categoryBox->Top() -
                  main->categoryBox->Height(),
              226 - 41 - 165);
    EXPECT_EQ(main->Rectangle1->Top(), panel->Top() + 1);
}

// Grows the window from 971 by 676 by 300 wide and 200 high. Parts anchored at the bottom move
// down by exactly 200, for example the add-group button from 429 to 629. Parts anchored on both
// sides widen by exactly 300, and the rest keep the numbers they had at the starting size.
TEST_F(MainWindowLayout, PanesFollowTheirAnchorsWhenTheWindowGrows) {
    auto main = MainWindow();
    LayerTesting::ProcessEvents();
    main->SetBounds(main->Left(), main->Top(), 971 + 300, 676 + 200);
    LayerTesting::ProcessEvents();
    // The budget pane keeps its width, its list grows, its buttons and chart stay at the bottom.
    EXPECT_EQ(main->Rectangle5->Width(), 199);
    EXPECT_EQ(main->budgetList->Height(), 428 + 200);
    EXPECT_EQ(main->addgroupbutton->Top(), 429 + 200);
    EXPECT_EQ(main->Canvas1->Top(), 449 + 200);
    // The category pane widens but keeps its height, and so does the list inside it.
    EXPECT_EQ(main->Rectangle8->Width(), 772 + 300);
    EXPECT_EQ(main->Rectangle8->Height(), 226);
    EXPECT_EQ(main->categoryBox->Width(), 717 + 300);
    EXPECT_EQ(main->categoryBox->Height(), 165);
    // The shadow stays at 205 because the category pane above it does not grow taller.
    EXPECT_EQ(main->shadowCan1->Top(), 205);
    // The page panel and the expense list take the rest; the bottom strip spans the width.
    EXPECT_EQ(main->PagePanel1->Height(), 413 + 200);
    EXPECT_EQ(main->expenseBox->Height(), 282 + 200);
    EXPECT_EQ(main->BevelButton1->Left(), 838 + 300);
    EXPECT_EQ(main->Canvas10->Width(), 971 + 300);
    EXPECT_EQ(main->Canvas10->Top(), 647 + 200);
}

TEST_F(MainWindowLayout, HeadingsKeepTheirTrailingBlanksAndTheHiddenColumnsHaveNoWidth) {
    auto main = MainWindow();
    EXPECT_EQ(Headings(main->categoryBox),
              (std::vector<std::string>{" ", "Category", "Total Allotted", "Total Estimates", "Total Spent",
                                        "Balance ", ""}));
    EXPECT_EQ(Headings(main->expenseBox),
              (std::vector<std::string>{"Expense Item", "Estimate ", "Spent", "Difference ", ""}));
    // The last column of each list is hidden by having no width, while the column before it stays
    // visible.
    EXPECT_EQ(main->categoryBox->Column(6).WidthActual, 0);
    EXPECT_EQ(main->expenseBox->Column(4).WidthActual, 0);
    EXPECT_GT(main->expenseBox->Column(3).WidthActual, 0);
    EXPECT_EQ(main->expenseBox->SelectionType(), Listbox::SelectionMultiple);
    EXPECT_EQ(main->categoryBox->SelectionType(), Listbox::SelectionSingle);
    // Amounts stand right-aligned, the balance a little in from the edge.
    EXPECT_EQ(main->categoryBox->ColumnAlignment(5), Listbox::AlignRight);
    EXPECT_EQ(main->categoryBox->ColumnAlignmentOffset(5), -5);
    EXPECT_EQ(main->categoryBox->ColumnAlignment(1), Listbox::AlignDefault);
}

TEST_F(MainWindowLayout, BevelButtonsSwitchThePages) {
    auto main = MainWindow();
    EXPECT_EQ(main->PagePanel1->Value(), 0);
    EXPECT_TRUE(main->expenseBox->ShownOnScreen());
    EXPECT_FALSE(main->notesFld->ShownOnScreen());
    main->BevelButton1->Push();
    EXPECT_EQ(main->PagePanel1->Value(), 1);
    EXPECT_FALSE(main->expenseBox->ShownOnScreen());
    EXPECT_TRUE(main->notesFld->ShownOnScreen());
    EXPECT_TRUE(main->BevelButton2->ShownOnScreen());
    main->BevelButton2->Push();
    EXPECT_EQ(main->PagePanel1->Value(), 0);
    EXPECT_TRUE(main->StaticText1->ShownOnScreen());
}

// Canvas12 lies over the category list's heading. A press at y 5 is taken by the strip, so the
// selection stays on row 2 and no column gets sorted. A press at y 16 passes through to the list
// and selects row 0.
TEST_F(MainWindowLayout, ClicksOnTheCategoryHeadingStopAtTheStripOverIt) {
    auto main = MainWindow();
    auto list = main->categoryBox;
    // The empty-list press comes first so that the check on messages at the end also covers it.
    main->Canvas12->SimulateMouseDown(40, 16); // an empty list: nothing to select, no error
    main->Canvas12->SimulateMouseUp(40, 16);
    for (const char* name : {"Totals", "Food", "Travel"})
        list->AddRow(std::vector<std::string>{" ", name});
    list->SetListIndex(2);

    main->Canvas12->SimulateMouseDown(300, 5);
    EXPECT_TRUE(main->Canvas12->TrackingPress()); // taken by the strip
    EXPECT_EQ(list->ListIndex(), 2);
    EXPECT_EQ(list->SortedColumn(), -1);
    main->Canvas12->SimulateMouseUp(300, 5);

    main->Canvas12->SimulateMouseDown(300, 16);
    main->Canvas12->SimulateMouseUp(300, 16);
    EXPECT_EQ(list->SelCount(), 1);
    EXPECT_TRUE(list->Selected(0));
    EXPECT_TRUE(Script().messages.empty());
}

// Both delete buttons start disabled and show their disabled picture as the backdrop. The remove
// button still keeps its enabled picture, ready for when it is enabled.
TEST_F(MainWindowLayout, DeleteButtonsAndLinksStartDisabledWithTheirPictures) {
    auto main = MainWindow();
    for (const Ref<AutoButton>& button : {main->deletegroupbutton, main->deleteResbutton}) {
        EXPECT_FALSE(button->Enabled()) << button->Name;
        ASSERT_TRUE(button->disabledIcon) << button->Name;
        EXPECT_TRUE(button->Backdrop() == button->disabledIcon) << button->Name;
    }
    EXPECT_FALSE(main->resourceList->Enabled());
    EXPECT_TRUE(main->deleteResbutton->enabledIcon == RemoveButton());
    EXPECT_TRUE(main->addResButton->Backdrop() == AddButton());
    EXPECT_TRUE(main->addgroupbutton->Backdrop() == AddGroup());
    EXPECT_TRUE(main->Canvas1->Backdrop() == chartSheild3());
}

// Blank lines are skipped and the carriage return of the Windows line ending is dropped. "Wedding"
// gains the two leading blanks the other keys already have, so three budgets plus the header row
// make four rows.
TEST_F(MainWindowLayout, BudgetListIsFilledFromTheBookList) {
    TestEnv::WriteFile(Support() + "/BookList", "  Trip\n\nWedding\r\n  Home\n\n");
    auto main = MainWindow();
    auto list = main->budgetList;
    ASSERT_EQ(list->ListCount(), 4);
    EXPECT_EQ(list->List(0), "BUDGETS");
    // Only the header row has no indent and no picture.
    EXPECT_EQ(list->RowIndent(0), 0);
    EXPECT_FALSE(list->RowPicture(0));
    const std::vector<std::string> keys{"  Trip", "  Wedding", "  Home"};
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(list->List(row), keys[static_cast<size_t>(row - 1)]);
        EXPECT_EQ(list->RowIndent(row), 1);
        EXPECT_TRUE(list->RowPicture(row) == chart20());
    }
    EXPECT_TRUE(Script().messages.empty());
}

// The header text is restored at exactly 100 ms and not at 99. Renaming it again afterwards and
// waiting 1000 ms leaves "renamed", so the timer fires only once.
TEST_F(MainWindowLayout, HeaderRowReadsBudgetsAfterAHundredMilliseconds) {
    auto main = MainWindow();
    ASSERT_EQ(main->budgetList->ListCount(), 1); // no book list: the header alone
    main->budgetList->SetCell(0, 0, "renamed");
    LayerClock::AdvanceTime(99);
    EXPECT_EQ(main->budgetList->Cell(0, 0), "renamed");
    LayerClock::AdvanceTime(1);
    EXPECT_EQ(main->budgetList->Cell(0, 0), "BUDGETS");
    // It fires once.
    main->budgetList->SetCell(0, 0, "renamed");
    LayerClock::AdvanceTime(1000);
    EXPECT_EQ(main->budgetList->Cell(0, 0), "renamed");
}

// Each File command is checked through ChooseMenuItem's result, which is false when the item is
// disabled. printRequest records which print the command asked for.
TEST_F(MainWindowLayout, FileCommandsNeedASelectedBudget) {
    auto main = MainWindow();
    MenuBar& bar = *main->MenuBar;
    const std::vector<std::string> items{"FileNewAccount", "FileNewTransaction",  "FilePrintTransactions",
                                         "FilePrint",      "FilePirntCategories", "FilePageSetup"};
    for (const auto& item : items)
        EXPECT_FALSE(ChooseMenuItem(bar, item)) << item;
    EXPECT_FALSE(PressShortcut(bar, "Cmd+1"));

    // Adding and selecting a budget row enables the commands that need only a budget. The two
    // expense print commands stay disabled until the expense list has a row.
    main->budgetList->AddRow("  Trip");
    main->budgetList->SetListIndex(1);
    // The print commands for expenses also need expense items to print.
    struct Case {
        std::string item;
        bool enabled;
        std::string printRequest;
    };
    for (const Case& c : std::vector<Case>{{"FileNewAccount", true, ""},
                                           {"FileNewTransaction", true, ""},
                                           {"FilePrintTransactions", false, ""},
                                           {"FilePrint", false, ""},
                                           {"FilePirntCategories", true, "accounts"},
                                           {"FilePageSetup", true, "accounts"}}) {
        EXPECT_EQ(ChooseMenuItem(bar, c.item), c.enabled) << c.item;
        EXPECT_EQ(main->printRequest, c.printRequest) << c.item;
        // "New Account..." opens the category dialog, which is modal while it is shown.
        if (auto dialog = ExistingImplicitInstance(typeid(class CategoryWindow))) dialog->Close();
    }
    main->expenseBox->AddRow("Hotel");
    EXPECT_TRUE(ChooseMenuItem(bar, "FilePrintTransactions"));
    EXPECT_EQ(main->printRequest, "transactions");
    // Cmd+P reaches the item that asks for "all", once an expense row exists.
    EXPECT_TRUE(PressShortcut(bar, "Cmd+P"));
    EXPECT_EQ(main->printRequest, "all");

    // Clearing the selection with -1 disables every command in the list again.
    main->budgetList->SetListIndex(-1);
    for (const auto& item : items)
        EXPECT_FALSE(ChooseMenuItem(bar, item)) << item;
}
