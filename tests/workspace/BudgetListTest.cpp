/*
 * Exercises the budget list pane of the main window against budget files that each test writes
 * under the fixture's support folder before calling Start. Tests drive the list through simulated
 * clicks, keys, in-place edits and drags, then check both the window's controls and what is left
 * on disk. Budget keys carry two leading spaces, and each budget's files are named by that key
 * plus a suffix such as CategoryData, FoodExpenseData, Notes or Resources. Messages, answers to
 * them and beeps go through the scripted responder, so a test picks a dialog button by queuing its
 * index in answers.
 */
#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "platform/Graphics.h"
#include "platform/Testing.h"
#include "platform/Text.h"
#include "platform/Timer.h"
#include "platform/WidgetTesting.h"
#include "shell/Pictures.h"

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {
using Rows = std::vector<std::string>;

// Two budgets on disk: Trip with Food (two items) and Rent, and Home with Garden; each
// with notes and links.
class BudgetList : public WorkspaceFixture {
  protected:
    // Baseline contents of Trip's Food expense file; save checks compare against this plus any
    // line a test adds to the list.
    const std::string tripFood =
        Line({"Hotel", "100.00", "80.00", "20.00", ""}) + Line({"Taxi", "20.00", "25.00", "-5.00", ""});
    const std::string tripRent = Line({"Deposit", "500.00", "500.00", "0.00", ""});

    // Writes the BookList with the given body and the files the fixture describes; budgets named
    // only in a custom bookList get no files here, so callers write those themselves. Home gets no
    // expense and no resources file, which tests rely on when they list what exists under its key.
    void WriteBudgets(const std::string& bookList = "  Trip\n  Home\n") {
        TestEnv::WriteFile(Support() + "/BookList", bookList);
        TestEnv::WriteFile(BookFile("  TripCategoryData"),
                           Categories({{"Food", "300.00"}, {"Rent", "500.00"}}));
        TestEnv::WriteFile(BookFile("  TripFoodExpenseData"), tripFood);
        TestEnv::WriteFile(BookFile("  TripRentExpenseData"), tripRent);
        TestEnv::WriteFile(BookFile("  HomeCategoryData"), Categories({{"Garden", "50.00"}}));
        TestEnv::WriteFile(Support() + "/Notes/  TripNotes", "pack light\n");
        TestEnv::WriteFile(Support() + "/Notes/  HomeNotes", "fix the fence\n");
        // This single line gives Trip exactly one link, which is why tests expect one row in
        // resourceList once Trip is open.
        TestEnv::WriteFile(Support() + "/Resources/  TripResources",
                           "  Airline@@@https://air.example@@@web###\n");
    }

    // Matches column 0 against the name with two spaces in front, so the BUDGETS header never
    // matches; returns -1 when no budget has that name.
    int Row(const std::string& name) const {
        for (int row = 0; row < main->budgetList->ListCount(); ++row)
            if (main->budgetList->Cell(row, 0) == "  " + name) return row;
        return -1;
    }

    // Opens Trip and shows Food's items, with one item added that no file holds yet.
    void OpenTripFood() {
        // Opening Trip comes first; category row 1 is Food because row 0 of categoryBox is Totals.
        Click(main->budgetList, Row("Trip"));
        Click(main->categoryBox, 1);
        // AddRow only changes the list on show, so Tips reaches Food's file only when something
        // saves that list.
        main->expenseBox->AddRow(std::vector<std::string>{"Tips", "10.00", "10.00", "0.00", ""});
    }

    // Double-clicks the budget and types a new name over it, as a person renames.
    void Rename(const std::string& name, const std::string& typed) {
        // The double-click must start an edit; the ASSERT ends the test there rather than typing
        // into a list that is not editing. Chr(13) then commits the typed text.
        main->budgetList->SimulateDoubleClick(Row(name), 0);
        ASSERT_TRUE(main->budgetList->Editing());
        main->budgetList->UserEditText(typed);
        main->budgetList->UserKey(Chr(13));
    }

    // Gathers data files whose names start with key, so a key such as "  Trip 2" also picks up "
    // Trip 2x" files. Notes and Resources are looked for under the exact key, with both kinds
    // tried in both folders.
    std::set<std::string> FilesOf(const std::string& key) const {
        std::set<std::string> files;
        for (const auto& name : DataFiles())
            if (name.rfind(key, 0) == 0) files.insert(name);
        for (const std::string folder : {"/Notes/", "/Resources/"})
            for (const std::string kind : {"Notes", "Resources"})
                if (TestEnv::Exists(Support() + folder + key + kind)) files.insert(folder + key + kind);
        return files;
    }
};
} // namespace

TEST_F(BudgetList, FillsFromTheBudgetListFileBelowItsHeader) {
    // Lines lacking a two-space indent get two spaces put in front ("Trip" becomes "  Trip", "
    // Car" becomes "   Car"), "  Home" is kept as written, and the blank line gives no row; the
    // list adds BUDGETS as row 0 itself.
    TestEnv::WriteFile(Support() + "/BookList", "Trip\n\n  Home\n Car\n");
    Start();
    EXPECT_EQ(Column(main->budgetList), (Rows{"BUDGETS", "  Trip", "  Home", "   Car"}));
    for (int row = 1; row < 4; ++row) {
        EXPECT_EQ(main->budgetList->RowIndent(row), 1);
        EXPECT_TRUE(main->budgetList->RowPicture(row) == chart20());
    }
    // Nothing is selected after Start, so the delete button and the link list start disabled.
    EXPECT_EQ(main->budgetList->ListIndex(), -1);
    EXPECT_FALSE(main->deletegroupbutton->Enabled());
    EXPECT_FALSE(main->resourceList->Enabled());
}

TEST_F(BudgetList, SelectingABudgetSavesTheOpenOneAndWritesNothingUnderTheNewKey) {
    WriteBudgets();
    Start();
    OpenTripFood();
    EXPECT_EQ(main->theCategory, "Food");
    // Snapshot taken to show that opening Home reads its category file without rewriting it.
    const auto homeBefore = Read(BookFile("  HomeCategoryData"));

    // Switching budgets saves the one open first: Food's list with the added Tips row, and Trip's
    // category file, which still names Food.
    Click(main->budgetList, Row("Home"));
    EXPECT_EQ(Read(BookFile("  TripFoodExpenseData")),
              tripFood + Line({"Tips", "10.00", "10.00", "0.00", ""}));
    EXPECT_NE(Read(BookFile("  TripCategoryData")).find("@@@Food@@@"), std::string::npos);
    // Only Home's two existing files are under its key afterwards: opening a budget creates no
    // expense, resources or other file for it.
    EXPECT_EQ(FilesOf("  Home"), (std::set<std::string>{"  HomeCategoryData", "/Notes/  HomeNotes"}));
    EXPECT_EQ(Read(BookFile("  HomeCategoryData")), homeBefore);
    // Home is open: its categories without a selection, its notes, no links.
    EXPECT_EQ(main->theBudget, "  Home");
    EXPECT_EQ(main->StaticText2->Text(), "Home Categories");
    EXPECT_EQ(Column(main->categoryBox, 1), (Rows{"Totals", "Garden"}));
    EXPECT_EQ(main->categoryBox->ListIndex(), -1);
    EXPECT_EQ(main->expenseBox->ListCount(), 0);
    EXPECT_EQ(main->notesFld->Text(), "fix the fence");
    EXPECT_EQ(main->resourceList->ListCount(), 0);
    EXPECT_TRUE(main->resourceList->Enabled());
    EXPECT_TRUE(main->deletegroupbutton->Enabled());
    EXPECT_TRUE(main->addResButton->Enabled());
}

TEST_F(BudgetList, ClickingTheHeaderClosesTheBudgetAndKeepsTheNotesOnShow) {
    WriteBudgets();
    Start();
    Click(main->budgetList, Row("Trip"));
    // The clock is advanced before the link count is asserted, as in the other tests that expect
    // links on show.
    LayerClock::AdvanceTime(100);
    ASSERT_EQ(main->resourceList->ListCount(), 1);
    // Row 0 is the header: clicking it closes the open budget, yet the notes field keeps Trip's
    // text.
    Click(main->budgetList, 0);
    EXPECT_EQ(main->budgetList->ListIndex(), -1);
    EXPECT_EQ(main->theBudget, "");
    EXPECT_EQ(main->categoryBox->ListCount(), 0);
    EXPECT_EQ(main->resourceList->ListCount(), 0);
    EXPECT_FALSE(main->resourceList->Enabled());
    EXPECT_FALSE(main->deletegroupbutton->Enabled());
    EXPECT_FALSE(main->addResButton->Enabled());
    EXPECT_EQ(main->StaticText2->Text(), "Categories");
    EXPECT_EQ(main->notesFld->Text(), "pack light");
    // The expense list was empty: no expense file of no category.
    EXPECT_FALSE(TestEnv::Exists(BookFile("  TripExpenseData")));
    EXPECT_TRUE(Script().messages.empty());
}

// The keys move among the budgets and stop at both ends: the heading row is never
// selected, so the open budget stays open with its categories on show.
TEST_F(BudgetList, KeysNeverSelectTheHeadingRow) {
    std::string bookList;
    // Forty extra budgets make the list much longer than a page, so Page Up from the bottom can be
    // told apart from a jump to the first budget. Each gets a category file so opening it fills
    // categoryBox, as the loop checks.
    for (int i = 0; i < 40; ++i) {
        bookList += "  B" + Str(i) + "\n";
        TestEnv::WriteFile(BookFile("  B" + Str(i) + "CategoryData"), Categories({{"Gas", "5.00"}}));
    }
    WriteBudgets("  Trip\n  Home\n" + bookList);
    Start();
    main->budgetList->SetFocus();
    // The header plus 42 budgets make 43 rows, so last is 42.
    const int last = main->budgetList->ListCount() - 1;
    struct Step {
        // With -1 the step clicks the header first, which leaves no row selected.
        int from; // the row selected before the key (-1: none)
        std::string key;
        // Row expected after the key; -2 means any row strictly between the first budget and the
        // last.
        int to;
    };
    const Step steps[] = {
        {Row("Home"), Chr(1), 1},  // Home
        {Row("Trip"), Chr(1), 1},  // Home on the first budget
        {Row("Home"), Chr(11), 1}, // Page Up near the top
        {Row("Trip"), Chr(11), 1}, // Page Up on the first budget
        {Row("Trip"), Chr(30), 1}, // Up on the first budget
        {-1, Chr(1), 1},           // Home with nothing selected
        {-1, Chr(30), last},       // Up with nothing selected
        {Row("Home"), Chr(4), last},
        {last, Chr(12), last},
        {last, Chr(11), -2}, // Page Up from the bottom: a page higher, still a budget
    };
    for (const Step& step : steps) {
        // Each step starts from a fresh selection and advances the clock before the key is sent.
        if (step.from >= 0)
            Click(main->budgetList, step.from);
        else
            Click(main->budgetList, 0);
        LayerClock::AdvanceTime(100);
        LayerTesting::SendKey(*main->budgetList, step.key);
        const int row = main->budgetList->ListIndex();
        // Labels any failure in this step with its starting row and the key's code.
        SCOPED_TRACE("from row " + Str(step.from) + ", key " + Str(static_cast<int>(step.key[0])));
        if (step.to == -2) {
            EXPECT_GT(row, 1);
            EXPECT_LT(row, last);
        } else {
            EXPECT_EQ(row, step.to);
        }
        // Stops the loop before Cell would be read at a negative row.
        ASSERT_GE(row, 1);
        EXPECT_EQ(main->theBudget, main->budgetList->Cell(row, 0));
        EXPECT_GT(main->categoryBox->ListCount(), 0);
        EXPECT_TRUE(main->deletegroupbutton->Enabled());
    }
    // Trip stayed open through keys that had nowhere to go: its category chosen before
    // them is still chosen.
    Click(main->budgetList, Row("Trip"));
    // With Food chosen, the keys below all have nowhere to go from the first budget; since Trip is
    // not reopened, the chosen category and Food's items stay on show.
    Click(main->categoryBox, 1);
    for (const std::string& key : {Chr(1), Chr(11), Chr(30)})
        LayerTesting::SendKey(*main->budgetList, key);
    EXPECT_EQ(main->theBudget, "  Trip");
    EXPECT_EQ(main->categoryBox->ListIndex(), 1);
    EXPECT_EQ(Column(main->expenseBox), (Rows{"Hotel", "Taxi"}));
}

TEST_F(BudgetList, RenameCarriesEveryFileToTheNewKeyAndLeavesOtherBudgetsAlone) {
    // "Trip 2x" has a key that starts with the new key "  Trip 2", so the rename must neither move
    // nor overwrite its files.
    WriteBudgets("  Trip\n  Home\n  Trip 2x\n");
    TestEnv::WriteFile(BookFile("  Trip 2xCategoryData"), Categories({{"Food", "1.00"}}));
    // The distinct contents show later that Trip's Food file did not land on this one.
    TestEnv::WriteFile(BookFile("  Trip 2xFoodExpenseData"), "theirs\n");
    Start();
    OpenTripFood();
    // Renaming while Food is open with the unsaved Tips row also carries that row into the moved
    // file.
    Rename("Trip", "Trip 2");

    // The renamed budget keeps its place in the list and in the saved BookList.
    EXPECT_EQ(Column(main->budgetList), (Rows{"BUDGETS", "  Trip 2", "  Home", "  Trip 2x"}));
    EXPECT_EQ(Read(Support() + "/BookList"), "  Trip 2\n  Home\n  Trip 2x\n");
    EXPECT_EQ(main->theBudget, "  Trip 2");
    EXPECT_EQ(main->StaticText2->Text(), "Trip 2 Categories");
    // FilesOf matches by prefix, so the Trip 2x files appear here next to the moved files.
    EXPECT_EQ(
        FilesOf("  Trip 2"),
        (std::set<std::string>{"  Trip 2CategoryData", "  Trip 2FoodExpenseData", "  Trip 2RentExpenseData",
                               "/Notes/  Trip 2Notes", "/Resources/  Trip 2Resources",
                               "  Trip 2xCategoryData", "  Trip 2xFoodExpenseData"}));
    for (const std::string gone : {"  TripCategoryData", "  TripFoodExpenseData", "  TripRentExpenseData"})
        EXPECT_FALSE(TestEnv::Exists(BookFile(gone))) << gone;
    EXPECT_FALSE(TestEnv::Exists(Support() + "/Notes/  TripNotes"));
    EXPECT_FALSE(TestEnv::Exists(Support() + "/Resources/  TripResources"));
    EXPECT_EQ(Read(BookFile("  Trip 2FoodExpenseData")),
              tripFood + Line({"Tips", "10.00", "10.00", "0.00", ""}));
    EXPECT_EQ(Read(BookFile("  Trip 2RentExpenseData")), tripRent);
    EXPECT_EQ(Read(Support() + "/Notes/  Trip 2Notes"), "pack light\n");
    EXPECT_EQ(Read(BookFile("  Trip 2xFoodExpenseData")), "theirs\n");

    // The renamed budget opens again under its new name with everything in it.
    Click(main->budgetList, Row("Home"));
    // Going to Home and back reopens the budget from disk under its new key.
    Click(main->budgetList, Row("Trip 2"));
    EXPECT_EQ(Column(main->categoryBox, 1), (Rows{"Totals", "Food", "Rent"}));
    EXPECT_EQ(main->notesFld->Text(), "pack light");
    LayerClock::AdvanceTime(100);
    EXPECT_EQ(Column(main->resourceList), (Rows{"  Airline"}));
}

TEST_F(BudgetList, CaseOnlyRenameMovesTheFiles) {
    WriteBudgets("  trip\n");
    // The budget is keyed in lower case, so every file is renamed to that spelling; Rent's file is
    // removed, leaving Food as the only expense file.
    fs::rename(BookFile("  TripCategoryData"), BookFile("  tripCategoryData"));
    fs::rename(BookFile("  TripFoodExpenseData"), BookFile("  tripFoodExpenseData"));
    fs::remove(BookFile("  TripRentExpenseData"));
    fs::rename(Support() + "/Notes/  TripNotes", Support() + "/Notes/  tripNotes");
    fs::rename(Support() + "/Resources/  TripResources", Support() + "/Resources/  tripResources");
    Start();
    // Row 1 is the only budget; it is opened before the rename.
    Click(main->budgetList, 1);
    Rename("trip", "Trip");
    EXPECT_EQ(Read(Support() + "/BookList"), "  Trip\n");
    EXPECT_TRUE(TestEnv::Exists(BookFile("  TripCategoryData")));
    EXPECT_EQ(Read(BookFile("  TripFoodExpenseData")), tripFood);
    EXPECT_FALSE(TestEnv::Exists(BookFile("  tripCategoryData")));
    EXPECT_FALSE(TestEnv::Exists(BookFile("  tripFoodExpenseData")));
    EXPECT_EQ(Read(Support() + "/Notes/  TripNotes"), "pack light\n");
    EXPECT_FALSE(TestEnv::Exists(Support() + "/Notes/  tripNotes"));
}

// A refused name stays in the edit, open for correction, while the budget list and every
// file keep the old name; Escape gives the old name back. An emptied name is taken back at once.
TEST_F(BudgetList, RefusedRenameStaysOpenForCorrectionAndTouchesNoFile) {
    // told says whether the refusal is shown as a message; an empty or all-blank name is dropped
    // without one.
    struct Case {
        std::string typed;
        bool told;
    };
    // Each refusal leaves everything as it was for the next one.
    WriteBudgets();
    Start();
    Click(main->budgetList, Row("Trip"));
    // The cases cover a name already used by Home in another case or with the indent typed, names
    // holding the @@@ or ### separators used in the data files, and a 300-byte name.
    for (const Case& c : {Case{"home", true}, Case{"  HOME", true}, Case{"", false}, Case{"   ", false},
                          Case{"a@@@b", true}, Case{"a###b", true}, Case{std::string(300, 'x'), true}}) {
        // Snapshot of the data files, compared after each refusal to show none was created, moved
        // or removed.
        const auto before = DataFiles();
        Script().messages.clear();
        // While the refusal is told, the row holds the name taken, and a save then writes it.
        std::string whileTold;
        // Runs while the message is up: it records row 1's text and forces a save, so the test can
        // show the BookList written then still names Trip.
        Script().whileShown = [&](const MessageRequest&) {
            whileTold = main->budgetList->Cell(1, 0);
            main->saveBooks();
        };
        Rename("Trip", c.typed);
        Script().whileShown = nullptr;
        if (c.told) {
            EXPECT_EQ(whileTold, "  Trip") << c.typed;
        }
        // Lets queued events run before the checks, so any work the list defers has happened.
        LayerTesting::ProcessEvents();
        EXPECT_EQ(main->theBudget, "  Trip") << c.typed;
        EXPECT_EQ(Read(Support() + "/BookList"), "  Trip\n  Home\n") << c.typed;
        EXPECT_EQ(DataFiles(), before) << c.typed;
        EXPECT_EQ(Script().messages.size(), c.told ? 1u : 0u) << c.typed;
        if (c.typed == "home") {
            EXPECT_EQ(Script().messages[0].message,
                      "That budget name is already in use. Please enter a different name.");
        }
        // A name too long for its files says what the limit is.
        if (c.typed.size() == 300) {
            EXPECT_NE(Script().messages[0].message.find("at most 255 bytes"), std::string::npos);
        }
        // Editing stays open only for refusals that were told; Chr(27) cancels it, putting back
        // the old name.
        EXPECT_EQ(main->budgetList->Editing(), c.told) << c.typed;
        if (c.told) {
            EXPECT_EQ(main->budgetList->EditText(), c.typed);
            main->budgetList->UserKey(Chr(27));
            EXPECT_FALSE(main->budgetList->Editing());
        }
        EXPECT_EQ(Column(main->budgetList), (Rows{"BUDGETS", "  Trip", "  Home"})) << c.typed;
        // Editing ended: a plain click on the selected row starts no edit.
        Click(main->budgetList, Row("Trip"));
        EXPECT_FALSE(main->budgetList->Editing());
    }
    // A corrected name is taken.
    Rename("Trip", "home");
    LayerTesting::ProcessEvents();
    ASSERT_TRUE(main->budgetList->Editing());
    // The indent typed here is kept as it is: the BookList line is "  Camp", with no extra spaces.
    main->budgetList->UserEditText("  Camp");
    main->budgetList->UserKey(Chr(13));
    LayerTesting::ProcessEvents();
    EXPECT_FALSE(main->budgetList->Editing());
    EXPECT_EQ(Read(Support() + "/BookList"), "  Camp\n  Home\n");
    EXPECT_EQ(main->theBudget, "  Camp");
}

TEST_F(BudgetList, RenameWhoseNewFilesCannotBeWrittenIsAbandoned) {
    WriteBudgets();
    // A folder where one of the new files would go: that file cannot be written.
    fs::create_directories(BookFile("  CampRentExpenseData"));
    Start();
    Click(main->budgetList, Row("Trip"));
    // Trip's files are snapshotted to show the abandoned rename leaves them all in place.
    const auto tripFiles = FilesOf("  Trip");
    Rename("Trip", "Camp");
    EXPECT_EQ(Column(main->budgetList), (Rows{"BUDGETS", "  Trip", "  Home"}));
    EXPECT_EQ(main->theBudget, "  Trip");
    EXPECT_EQ(Read(Support() + "/BookList"), "  Trip\n  Home\n");
    EXPECT_EQ(FilesOf("  Trip"), tripFiles);
    // The folder made above is the only thing under Camp's key: the new files written before the
    // failure are gone.
    EXPECT_EQ(FilesOf("  Camp"), (std::set<std::string>{"  CampRentExpenseData"}));
    EXPECT_EQ(Read(BookFile("  TripFoodExpenseData")), tripFood);
}

TEST_F(BudgetList, HeaderStaysInRowZeroAndADropElsewhereIsSavedAfterTheMove) {
    WriteBudgets("  Trip\n  Home\n  Car\n");
    Start();
    Click(main->budgetList, Row("Car"));
    // Dropping a budget on row 0 and dragging the header away are both refused, each with a beep.
    main->budgetList->UserDragReorder(3, 0);
    main->budgetList->UserDragReorder(0, 2);
    EXPECT_EQ(Script().beeps, 2);
    // Advancing the clock lets any delayed save run, showing the refused drags changed neither the
    // list nor the file.
    LayerClock::AdvanceTime(200);
    EXPECT_EQ(Column(main->budgetList), (Rows{"BUDGETS", "  Trip", "  Home", "  Car"}));
    EXPECT_EQ(Read(Support() + "/BookList"), "  Trip\n  Home\n  Car\n");

    // A drop among the budgets moves Car, but the BookList is written only after the clock
    // advances.
    main->budgetList->UserDragReorder(3, 1);
    EXPECT_EQ(Read(Support() + "/BookList"), "  Trip\n  Home\n  Car\n");
    LayerClock::AdvanceTime(100);
    EXPECT_EQ(Read(Support() + "/BookList"), "  Car\n  Trip\n  Home\n");
    // The open budget stays selected where it went.
    EXPECT_EQ(main->budgetList->ListIndex(), 1);
    EXPECT_EQ(main->theBudget, "  Car");
}

TEST_F(BudgetList, SelectedBudgetIsDrawnAsABarWithWhiteText) {
    WriteBudgets();
    Start();
    Click(main->budgetList, Row("Home"));
    // Paints one cell into a fresh 173 by 25 picture and reports whether the background paint
    // claimed the cell. ForeColor starts at RGB(1, 2, 3) so a colour set by the text paint is
    // visible afterwards; pixels are sampled at the top line, the line below it and the bottom
    // line.
    auto paint = [&](int row, Color& text, Color& top, Color& below, Color& bottom) {
        auto picture = NewPicture(173, 25, 32);
        auto g = picture->Graphics();
        g->ForeColor = RGB(1, 2, 3);
        bool own = main->budgetList->CellBackgroundPaint(*g, row, 0);
        top = g->Pixel(5, 0);
        below = g->Pixel(5, 1);
        bottom = g->Pixel(5, 24);
        main->budgetList->CellTextPaint(*g, row, 0, 0, 0);
        text = g->ForeColor;
        return own;
    };
    Color text, top, below, bottom;
    EXPECT_TRUE(paint(Row("Home"), text, top, below, bottom));
    EXPECT_EQ(text, RGB(255, 255, 255));
    EXPECT_EQ(top, RGB(145, 160, 192));
    // The selected bar is a gradient: blue near 205 just below the top line falls to near 170 at
    // the bottom.
    EXPECT_NEAR(below.blue, 205, 3);
    EXPECT_NEAR(bottom.blue, 170, 3);
    // The header and an unselected budget leave the background to the list, yet both end with the
    // same dark text colour and the same bottom pixel colour.
    for (int row : {0, Row("Trip")}) {
        EXPECT_FALSE(paint(row, text, top, below, bottom));
        EXPECT_EQ(text, RGB(46, 53, 62));
        EXPECT_EQ(bottom, RGB(214, 221, 232));
    }
}

// --- budget buttons ---------------------------------------------------------------------------

TEST_F(BudgetList, DeletingABudgetAfterConfirmationLeavesNoFileOfItBehind) {
    WriteBudgets();
    Start();
    OpenTripFood();
    // Answer 0 picks Delete, the first button.
    Script().answers = {0};
    Press(*main->deletegroupbutton);

    ASSERT_EQ(Script().messages.size(), 1u);
    const MessageRequest& asked = Script().messages[0];
    EXPECT_EQ(asked.message,
              "Are you sure you want to delete the Budget and all of it's accounts and expenses?");
    EXPECT_EQ(asked.explanation, "This action cannot be undone.");
    EXPECT_EQ(asked.buttons, (Rows{"Delete", "Cancel"}));
    EXPECT_EQ(asked.cancelIndex, 1);

    // Every Trip file goes, including Food's file, and Home's category file is the only data file
    // left.
    EXPECT_EQ(DataFiles(), (std::set<std::string>{"  HomeCategoryData"}));
    EXPECT_EQ(Read(Support() + "/BookList"), "  Home\n");
    EXPECT_FALSE(TestEnv::Exists(Support() + "/Resources/  TripResources"));
    EXPECT_FALSE(TestEnv::Exists(Support() + "/Notes/  TripNotes"));
    // The panes show no budget.
    EXPECT_EQ(Column(main->budgetList), (Rows{"BUDGETS", "  Home"}));
    EXPECT_EQ(main->budgetList->ListIndex(), -1);
    EXPECT_EQ(main->theBudget, "");
    EXPECT_EQ(main->theCategory, "");
    EXPECT_EQ(main->categoryBox->ListCount(), 0);
    EXPECT_EQ(main->expenseBox->ListCount(), 0);
    EXPECT_EQ(main->StaticText2->Text(), "Categories");
    EXPECT_EQ(main->StaticText1->Text(), "Category Expenses");
    EXPECT_FALSE(main->deletegroupbutton->Enabled());
    EXPECT_FALSE(main->resourceList->Enabled());

    // Pressing again has nothing to delete.
    Press(*main->deletegroupbutton);
    // The disabled button's press shows nothing; calling the action directly reaches the case with
    // no budget open, which adds exactly one message.
    main->deletegroupbutton_Action();
    EXPECT_EQ(Script().MessageTexts().back(), "No Budget selected.");
    EXPECT_EQ(Script().messages.size(), 2u);
}

TEST_F(BudgetList, CancelledDeletionChangesNothing) {
    WriteBudgets();
    Start();
    Click(main->budgetList, Row("Trip"));
    LayerClock::AdvanceTime(100);
    const auto files = DataFiles();
    // Answer 1 is Cancel, the message's cancel button.
    Script().answers = {1};
    Press(*main->deletegroupbutton);
    EXPECT_EQ(Script().messages.size(), 1u);
    EXPECT_EQ(DataFiles(), files);
    EXPECT_EQ(Read(Support() + "/BookList"), "  Trip\n  Home\n");
    EXPECT_EQ(main->theBudget, "  Trip");
    // Three rows: Totals, Food and Rent.
    EXPECT_EQ(main->categoryBox->ListCount(), 3);
    EXPECT_EQ(main->resourceList->ListCount(), 1);
}

TEST_F(BudgetList, SpareMenuChoosesWhatToPrint) {
    Start();
    ASSERT_EQ(main->ContextualMenu1->ListCount(), 3);
    EXPECT_EQ(main->ContextualMenu1->List(0), "Print/Save Categories");
    // Each menu item sets printRequest to its own request word.
    for (auto [item, request] : {std::pair{"print/save expenses", "transactions"},
                                 {"Print/Save Both", "all"},
                                 {"Print/Save Categories", "accounts"}}) {
        main->ContextualMenu1_Action(item);
        EXPECT_EQ(main->printRequest, request);
    }
    // An unknown item leaves printRequest at "accounts", the value the loop's last item had
    // already set.
    main->ContextualMenu1_Action("Something else");
    EXPECT_EQ(main->printRequest, "accounts");
}

namespace {
// A responder whose first showing of a message with `text` fails by an error, as a check
// behind it may (the Unicode library, the disk).
struct FailingOnce : ScriptedResponder {
    std::string text;
    // Throws on the first message containing text, then clears text, so every later message goes
    // through the normal scripted path. An empty text matches no message.
    int Message(const MessageRequest& request) override {
        if (!text.empty() && request.message.find(text) != std::string::npos) {
            text.clear();
            throw std::runtime_error("the check failed");
        }
        return ScriptedResponder::Message(request);
    }
};
} // namespace

// A rename whose check fails by an error leaves the old name in the row, so that the budget
// list saved next names no budget without files.
TEST_F(BudgetList, RenameWhoseCheckFailsByAnErrorKeepsTheOldName) {
    WriteBudgets();
    auto failing = std::make_shared<FailingOnce>();
    failing->text = "already in use";
    // The thrown error is reported as a message, which this responder is told to accept.
    failing->errorReportsExpected = true;
    InstallResponder(failing);
    Start();
    Click(main->budgetList, Row("Trip"));
    // "Home" is already used, so the refusal message is the one that throws.
    Rename("Trip", "Home");
    LayerTesting::ProcessEvents();
    EXPECT_EQ(Column(main->budgetList), (Rows{"BUDGETS", "  Trip", "  Home"}));
    EXPECT_FALSE(main->budgetList->Editing());
    // The list saved next names both budgets as their files do.
    EXPECT_TRUE(main->saveBooks());
    EXPECT_EQ(Read(Support() + "/BookList"), "  Trip\n  Home\n");
    // The only message shown is the error report, and it quotes the thrown text.
    ASSERT_EQ(failing->MessageTexts().size(), 1u);
    EXPECT_NE(failing->MessageTexts()[0].find("the check failed"), std::string::npos);
}
