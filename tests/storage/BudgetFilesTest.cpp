/*
 * Exercises the files that the budget window reads and writes through BudgetFixture's main window:
 * the budget list, each budget's category and expense data, its links, its notes and the window
 * frame. Each test fills the window's lists or writes files directly, calls a save or load method
 * on the window, then compares the file text or the rows read back. Fields in these files are
 * joined by @@@, link rows are each ended by ###, and a file's name is the budget's list row, with
 * its two leading spaces, followed by a suffix such as CategoryData.
 */
#include "BudgetFixture.h"
#include "ScriptedResponder.h"

#include "platform/Timer.h"
#include "shell/Pictures.h"

#include <filesystem>

namespace fs = std::filesystem;

using BudgetFiles = BudgetFixture;

TEST_F(BudgetFiles, BudgetListSkipsTheHeader) {
    main->saveBooks();
    // With no budgets the file is still written, and it is empty.
    EXPECT_EQ(Read(Support() + "/BookList"), "");
    SelectBudget("Trip");
    SelectBudget("Wedding");
    main->saveBooks();
    EXPECT_EQ(Read(Support() + "/BookList"), "  Trip\n  Wedding\n");
}

TEST_F(BudgetFiles, OpeningABudgetFillsTheCategoriesWithNoneSelected) {
    // Two category records, Totals and Food, with fields split by @@@.
    TestEnv::WriteFile(BookFile("  TripCategoryData"), "@@@Totals@@@0.00@@@@@@@@@@@@\n@@@Food@@@50@@@@@@@@@@@@\n");
    main->openABudget("");
    EXPECT_EQ(main->categoryBox->ListCount(), 0);  // no budget selected: nothing happens
    SelectBudget("Trip");
    // A stray expense row that opening a budget must clear.
    main->expenseBox->AddRow("left over");
    main->openABudget("  Trip");
    EXPECT_EQ(main->categoryBox->ListCount(), 2);
    // -1: rows are loaded with no category selected.
    EXPECT_EQ(main->categoryBox->ListIndex(), -1);
    EXPECT_EQ(main->expenseBox->ListCount(), 0);
}

TEST_F(BudgetFiles, LinksAreOneLineOfRecordsAndReadBackWithTheirPictures) {
    // Needed for the row pictures, among them web16, checked below.
    TestEnv::InstallBuiltResources();
    SelectBudget("Trip");
    // A file name holding @@@ and #, so its saved info must survive a file split on @@@ and ###.
    TestEnv::WriteFile(TestEnv::Root() + "/docs/plan @@@ #1.txt", "plan");
    auto file = New<FolderItem>(TestEnv::Root() + "/docs/plan @@@ #1.txt");
    std::string saved = file->GetSaveInfo(file->Parent());
    main->resourceList->AddRow("   plan.txt");
    main->resourceList->SetCell(0, 1, saved);
    main->resourceList->AddRow("  Airline");
    main->resourceList->SetCell(1, 1, "https://air.example/booking?a=1#x");
    main->resourceList->SetCell(1, 2, "web");
    main->saveresources();
    const std::string path = Support() + "/Resources/  TripResources";
    // Each row is name@@@info@@@kind followed by ###, all rows on one line and ended by a newline;
    // a file row has an empty kind.
    EXPECT_EQ(Read(path), "   plan.txt@@@" + saved + "@@@###  Airline@@@https://air.example/booking?a=1#x@@@web###\n");

    main->resourceList->DeleteAllRows();
    main->getResources();
    // Rows and pictures are checked only after 100 ms of layer time, so loading them needs the
    // clock to move.
    LayerClock::AdvanceTime(100);
    ASSERT_EQ(main->resourceList->ListCount(), 2);
    EXPECT_EQ(main->resourceList->Cell(0, 1), saved);
    EXPECT_TRUE(main->resourceList->RowPicture(0));
    // A file row gets a picture, and not the web one.
    EXPECT_FALSE(main->resourceList->RowPicture(0) == web16());
    EXPECT_TRUE(main->resourceList->RowPicture(1) == web16());

    // The last link removed stays removed.
    main->resourceList->DeleteAllRows();
    main->saveresources();
    // An empty list writes a lone newline, so the old rows do not come back on the next load.
    EXPECT_EQ(Read(path), "\n");
    main->getResources();
    LayerClock::AdvanceTime(100);
    EXPECT_EQ(main->resourceList->ListCount(), 0);
}

TEST_F(BudgetFiles, LinkWhoseFileIsGoneKeepsItsRowWithoutPicture) {
    SelectBudget("Trip");
    auto gone = New<FolderItem>(TestEnv::Root() + "/gone.txt");
    // Saved info for a file that does not exist on disk.
    TestEnv::WriteFile(Support() + "/Resources/  TripResources", "   gone.txt@@@" + gone->GetSaveInfo(nullptr) + "@@@###\n");
    main->getResources();
    LayerClock::AdvanceTime(100);
    ASSERT_EQ(main->resourceList->ListCount(), 1);
    // The row stays, only without a picture.
    EXPECT_FALSE(main->resourceList->RowPicture(0));
}

TEST_F(BudgetFiles, NotesKeepEveryLineAndFollowTheBudgetTheyBelongTo) {
    const std::string notesOfTrip = Support() + "/Notes/  TripNotes";
    main->getNotes("  Trip");
    // Line breaks in the field are \r; the file holds them as @@@ on one line.
    main->notesFld->SetText("first\rsecond\rthird");
    main->saveNotes("  Trip");
    EXPECT_EQ(Read(notesOfTrip), "first@@@second@@@third\n");
    main->notesFld->SetText("");
    main->getNotes("  Trip");
    EXPECT_EQ(main->notesFld->Text(), "first\rsecond\rthird");

    // Every form of line break is kept, never cut to the first line.
    main->notesFld->SetText("a\r\nb\nc\u2028d\u2029e");
    // CRLF, LF, U+2028 and U+2029 each become one separator: five lines give four @@@, and CRLF
    // does not count twice.
    main->saveNotes("  Trip");
    EXPECT_EQ(Read(notesOfTrip), "a@@@b@@@c@@@d@@@e\n");

    // Saved under the budget they were loaded for, whichever is selected by then.
    main->theBudget = "  Wedding";
    main->notesFld->SetText("for the trip");
    // The argument names Wedding, yet the text lands in the Trip file, because Trip's notes were
    // the last loaded.
    main->saveNotes(main->theBudget);
    EXPECT_EQ(Read(notesOfTrip), "for the trip\n");
    EXPECT_FALSE(TestEnv::Exists(Support() + "/Notes/  WeddingNotes"));

    // A file with two lines (not written by the program) gives both.
    TestEnv::WriteFile(notesOfTrip, "one\ntwo\n");
    // Newlines in the file read back as \r in the field.
    main->getNotes("  Trip");
    EXPECT_EQ(main->notesFld->Text(), "one\rtwo");
}

TEST_F(BudgetFiles, NothingIsWrittenUnderAnEmptyKey) {
    main->notesFld->SetText("stray");
    // With an empty key, no Notes or Resources file may be written, and no message may be shown.
    main->saveNotes("");
    main->resourceList->AddRow("  x");
    main->saveresources();
    EXPECT_FALSE(TestEnv::Exists(Support() + "/Notes/Notes"));
    EXPECT_FALSE(TestEnv::Exists(Support() + "/Resources/Resources"));
    EXPECT_TRUE(Script().messages.empty());
}

TEST_F(BudgetFiles, NotesWithTheSeparatorAreRefusedAndTheStoredNotesKept) {
    main->getNotes("  Trip");
    main->notesFld->SetText("good");
    main->saveNotes("  Trip");
    main->notesFld->SetText("bad @@@ text");
    // The text holds the separator: the save is refused with one message and the file keeps
    // "good".
    main->saveNotes("  Trip");
    EXPECT_EQ(Read(Support() + "/Notes/  TripNotes"), "good\n");
    EXPECT_EQ(Script().messages.size(), 1u);
}

TEST_F(BudgetFiles, ClosingTheWindowSavesListsNotesAndFrame) {
    SelectBudget("Trip");
    main->getNotes("  Trip");
    main->notesFld->SetText("pack light");
    AddCategory({"", "Totals", "0.00", "", "", "", ""});
    // The frame is written one number per line as top, left, width, height: bounds 100, 40, 971,
    // 676 give 40, 100, 971, 676.
    main->SetBounds(100, 40, 971, 676);
    main->Close();
    EXPECT_EQ(Read(BookFile("  TripCategoryData")), "@@@Totals@@@0.00@@@@@@@@@@@@@@@\n");
    // No category was on show: no items to write.
    EXPECT_FALSE(TestEnv::Exists(BookFile("  TripExpenseData")));
    EXPECT_EQ(Read(Support() + "/Notes/  TripNotes"), "pack light\n");
    EXPECT_EQ(Read(BookFile("WindowData")), "40\n100\n971\n676\n");
}

TEST_F(BudgetFiles, NoListFileIsWrittenWhileNoBudgetIsOpen) {
    // A blank budget row (a blank line of the budget list) clicked, then a recalculation and
    // the quit: the empty key must not name the files "CategoryData" and "ExpenseData".
    main->budgetList->AddRow("");
    // Selects the blank row, so the budget key is empty.
    main->budgetList->SetListIndex(main->budgetList->LastIndex());
    AddCategory({"", "Totals", "0.00", "", "", "", ""});
    AddCategory({"", "Food", "10.00", "", "", "", ""});
    AddExpense({"Bread", "2.00", "3.00", "", ""});
    // Recalculating with an empty key must not write any list file either.
    main->getDiff(0);
    main->Close();
    std::vector<std::string> written;
    // WindowData is the only file in the books folder.
    for (const auto& entry : fs::directory_iterator(Books())) written.push_back(entry.path().filename());
    EXPECT_EQ(written, std::vector<std::string>{"WindowData"});
}

TEST_F(BudgetFiles, RemovingABudgetDeletesOnlyItsOwnFiles) {
    // Each file holds one line unless other text is given.
    auto write = [&](const std::string& name, const std::string& text = "x\n") { TestEnv::WriteFile(BookFile(name), text); };
    // "Trip", "Trip2" (a key that begins with the same text), "trip" (other letter case),
    // and "A" / "AB" whose category and key name the same expense file "  ABCExpenseData".
    for (const char* name : {"Trip", "Trip2", "trip", "A", "AB"}) main->budgetList->AddRow(std::string("  ") + name);
    // Trip's categories are Totals and Food, giving the category-named expense files below, along
    // with a plain TripExpenseData.
    write("  TripCategoryData", "@@@Totals@@@@@@@@@@@@@@@@@@\n@@@Food@@@@@@@@@@@@@@@@@@\n");
    write("  TripFoodExpenseData");
    write("  TripTotalsExpenseData");
    write("  TripExpenseData");
    write("  Trip2CategoryData", "@@@Totals@@@@@@@@@@@@@@@@@@\n@@@Food@@@@@@@@@@@@@@@@@@\n");
    write("  Trip2FoodExpenseData");
    write("  tripCategoryData", "@@@Totals@@@@@@@@@@@@@@@@@@\n@@@Food@@@@@@@@@@@@@@@@@@\n");
    write("  tripFoodExpenseData");
    write("  ACategoryData", "@@@Totals@@@@@@@@@@@@@@@@@@\n@@@BC@@@@@@@@@@@@@@@@@@\n");
    write("  ABCategoryData", "@@@Totals@@@@@@@@@@@@@@@@@@\n@@@C@@@@@@@@@@@@@@@@@@\n");
    write("  ABCExpenseData");

    // Removes the key's category, per-category expense and plain expense files; Trip2 and trip are
    // kept, so matching is exact and case-sensitive, never by prefix.
    main->removeFiles("  Trip");
    for (const char* gone : {"  TripCategoryData", "  TripFoodExpenseData", "  TripTotalsExpenseData", "  TripExpenseData"})
        EXPECT_FALSE(TestEnv::Exists(BookFile(gone))) << gone;
    for (const char* kept : {"  Trip2CategoryData", "  Trip2FoodExpenseData", "  tripCategoryData", "  tripFoodExpenseData"})
        EXPECT_TRUE(TestEnv::Exists(BookFile(kept))) << kept;

    // Budget A's category BC names ABCExpenseData, just as AB with category C does.
    main->removeFiles("  A");
    EXPECT_FALSE(TestEnv::Exists(BookFile("  ACategoryData")));
    EXPECT_TRUE(TestEnv::Exists(BookFile("  ABCExpenseData")));  // budget AB still names it

    // An empty key removes nothing.
    main->removeFiles("");
    EXPECT_TRUE(TestEnv::Exists(BookFile("  Trip2CategoryData")));
}
