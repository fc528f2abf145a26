/*
 * Tests how ListboxManager stores the category, expense and link lists, with the stored-text check
 * that decides what may be written. saveListBox writes each row as one line of cells, each
 * followed by "@@@". loadListBox clears the Listbox and reads such a file back, and the check
 * functions refuse text that would break that layout. Every test runs on BudgetFixture, whose
 * Books folder is ProgramDataFolder, and reads the shown notices from Script(). Failure tests put
 * a plain file where the Books folder was, or cap the file size with RLIMIT_FSIZE. They then check
 * that old files survive and that notices come once per failing file.
 */
#include "BudgetFixture.h"
#include "ScriptedResponder.h"

#include "platform/Timer.h"
#include "shell/Pictures.h"
#include "storage/StoredText.h"

#include <csignal>
#include <filesystem>
#include <set>
#include <sys/resource.h>

namespace fs = std::filesystem;

using ListFiles = BudgetFixture;
using Row = std::vector<std::string>;

TEST_F(ListFiles, CategoryRowIsStoredCellByCellAndReadBack) {
    AddCategory({"", "Food", "120.00", "80.00", "75.50", "44.50", ""});
    ListboxManager::saveListBox(main->categoryBox, "  TripCategoryData");
    // Seven cells give seven "@@@", so the empty first and last cells still hold their places in
    // the line.
    EXPECT_EQ(Read(BookFile("  TripCategoryData")), "@@@Food@@@120.00@@@80.00@@@75.50@@@44.50@@@@@@\n");

    ListboxManager::loadListBox(main->categoryBox, "  TripCategoryData");
    ASSERT_EQ(main->categoryBox->ListCount(), 1);
    // The empty first cell comes back as a single blank, and the row picture comes from loading
    // rather than from the file.
    EXPECT_EQ(RowOf(main->categoryBox, 0), (Row{" ", "Food", "120.00", "80.00", "75.50", "44.50", ""}));
}

TEST_F(ListFiles, ExpenseListRoundTripsAndAnEmptyListLeavesAnEmptyFile) {
    AddExpense({"Tickets", "40.00", "100.00", "-60.00", "memo"});
    // An all-empty row is still a line of separators, not an empty line, so it survives the round
    // trip and the count stays 3.
    AddExpense({"", "", "", "", ""});
    AddExpense({"Hotel", "200.00", "0.00", "0.00", ""});
    ListboxManager::saveListBox(main->expenseBox, "  TripFoodExpenseData");
    ListboxManager::loadListBox(main->expenseBox, "  TripFoodExpenseData");
    ASSERT_EQ(main->expenseBox->ListCount(), 3);
    EXPECT_EQ(RowOf(main->expenseBox, 0), (Row{"Tickets", "40.00", "100.00", "-60.00", "memo"}));
    EXPECT_EQ(RowOf(main->expenseBox, 2), (Row{"Hotel", "200.00", "0.00", "0.00", ""}));

    main->expenseBox->DeleteAllRows();
    ListboxManager::saveListBox(main->expenseBox, "  TripFoodExpenseData");
    // An empty list writes a file of zero bytes rather than skipping the save, so the old rows are
    // gone from disk.
    EXPECT_EQ(Read(BookFile("  TripFoodExpenseData")), "");
    AddExpense({"x", "1", "2", "3", ""});
    ListboxManager::loadListBox(main->expenseBox, "  TripFoodExpenseData");
    // Loading the empty file clears the row added just before, so a load never merges with what
    // the list held.
    EXPECT_EQ(main->expenseBox->ListCount(), 0);
}

TEST_F(ListFiles, ReaderTakesEveryLineEndSkipsEmptyLinesAndFillsShortLines) {
    const std::string lines[] = {"x@@@Totals@@@600@@@@@@@@@@@@@@@", "", "x@@@Rent@@@500",
                                 "x@@@Fun@@@1@@@2@@@3@@@4@@@n@@@extra@@@"};
    // The same four lines are read with each of the three line ends. In every pass the empty
    // second line makes no row, so 4 lines give 3 rows.
    for (const char* end : {"\n", "\r\n", "\r"}) {
        std::string text;
        for (const auto& line : lines)
            text += line + end;
        TestEnv::WriteFile(BookFile("  TripCategoryData"), text);
        ListboxManager::loadListBox(main->categoryBox, "  TripCategoryData");
        ASSERT_EQ(main->categoryBox->ListCount(), 3) << "line end " << int(end[0]);
        // "x@@@Rent@@@500" has three cells, and the missing four are filled with "". Its first
        // cell "x" still reads back as " ".
        EXPECT_EQ(RowOf(main->categoryBox, 1), (Row{" ", "Rent", "500", "", "", "", ""}));
        // The line has nine cells, so "extra" beyond the seventh is dropped.
        EXPECT_EQ(RowOf(main->categoryBox, 2), (Row{" ", "Fun", "1", "2", "3", "4", "n"}));
    }
}

TEST_F(ListFiles, CategoryRowsGetTheTotalsPictureAndTheirChips) {
    TestEnv::InstallBuiltResources();
    // The file holds 1 Totals row plus 24 named rows: 26 lines, but with the empty one skipped the
    // list expects 25 rows.
    std::string text = "@@@Totals@@@@@@@@@@@@@@@@@@\n\n"; // the empty line is no row
    for (int i = 1; i <= 24; ++i)
        text += "@@@C" + std::to_string(i) + "@@@@@@@@@@@@@@@@@@\n";
    TestEnv::WriteFile(BookFile("  TripCategoryData"), text);
    ListboxManager::loadListBox(main->categoryBox, "  TripCategoryData");
    ASSERT_EQ(main->categoryBox->ListCount(), 25);
    EXPECT_TRUE(main->categoryBox->RowPicture(0) == chart20());
    // Rows 1 and 5 swap chips 5 and 1, and every other row from 2 to 20 gets the chip of its own
    // number. Index 0 is never read.
    const int chip[] = {0, 5, 2, 3, 4, 1, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    for (int row = 1; row <= 20; ++row)
        EXPECT_TRUE(main->categoryBox->RowPicture(row) == ColourChip(chip[row])) << row;
    for (int row = 21; row < 25; ++row)
        EXPECT_FALSE(main->categoryBox->RowPicture(row)) << row;
    // getRowPic gives a picture only for rows 1 to 20: row 0, a negative row and row 21 give none.
    for (int row : {0, -1, 21})
        EXPECT_FALSE(ListboxManager::getRowPic(row));
}

TEST_F(ListFiles, MissingFileFallsBackToTheNameWithoutLeadingBlanks) {
    TestEnv::WriteFile(BookFile("TripCategoryData"), "@@@Totals@@@0.00@@@@@@@@@@@@\n");
    // Only "TripCategoryData", without the two leading blanks, exists, and its one row is still
    // loaded.
    ListboxManager::loadListBox(main->categoryBox, "  TripCategoryData");
    EXPECT_EQ(main->categoryBox->ListCount(), 1);
    ListboxManager::loadListBox(main->categoryBox, "  GoneCategoryData");
    // With neither name on disk the list ends empty, and the row from the previous load is not
    // kept.
    EXPECT_EQ(main->categoryBox->ListCount(), 0);
}

TEST_F(ListFiles, OtherListsAreEmptiedAndNotRead) {
    TestEnv::WriteFile(BookFile("  TripCategoryData"), "@@@Totals@@@@@@@@@@@@@@@@@@\n");
    main->resourceList->AddRow("x");
    // resourceList is not a list loadListBox fills from a list file: its own row is removed and
    // the file's Totals row is not added.
    ListboxManager::loadListBox(main->resourceList, "  TripCategoryData");
    EXPECT_EQ(main->resourceList->ListCount(), 0);
}

TEST_F(ListFiles, SeparatorThatSlipsIntoACellCannotShiftTheFields) {
    // Each cell holds something the writer must break up: a "@@@", a CR LF, and a U+2028.
    AddExpense({"a@@@b", "1\r\n2", "", "", "line\u2028break"});
    ListboxManager::saveListBox(main->expenseBox, "  TripExpenseData");
    ListboxManager::loadListBox(main->expenseBox, "  TripExpenseData");
    ASSERT_EQ(main->expenseBox->ListCount(), 1);
    // The "@@@" is split by a blank and the CR LF becomes one blank, so the row keeps five cells
    // in their places. U+2028 is written as it is.
    EXPECT_EQ(RowOf(main->expenseBox, 0), (Row{"a@@ @b", "1 2", "", "", "line\u2028break"}));
}

TEST_F(ListFiles, FailedSaveIsReportedOncePerFileAndNeverTakenForSuccess) {
    TestEnv::WriteFile(BookFile("  TripCategoryData"), "old\n");
    // A plain file where the data folder should be: nothing can be created in it.
    fs::remove_all(Books());
    // A plain file named like the folder means neither the file nor a temporary beside it can be
    // created.
    TestEnv::WriteFile(Books(), "");
    AddCategory({"", "Totals", "0.00", "", "", "", ""});
    ListboxManager::saveListBox(main->categoryBox, "  TripCategoryData");
    ListboxManager::saveListBox(main->categoryBox, "  TripCategoryData");
    ListboxManager::saveListBox(main->expenseBox, "  TripExpenseData");
    // Two failed saves of TripCategoryData give one notice. The empty expense list still fails on
    // its own file and gets the second notice.
    ASSERT_EQ(Script().messages.size(), 2u);
    EXPECT_NE(Script().messages[0].message.find("TripCategoryData"), std::string::npos);
    EXPECT_NE(Script().messages[1].message.find("TripExpenseData"), std::string::npos);
    // A direct write also reports false, so a failure is never counted as a save.
    EXPECT_FALSE(ListboxManager::WriteTextFile(ListboxManager::ProgramDataFolder, "  TripCategoryData",
                                               std::vector<std::string>{"x"}));
}

TEST_F(ListFiles, FailureIsToldAgainOnceTheFileWasWrittenWellInBetween) {
    auto breakFolder = [&] {
        fs::remove_all(Books());
        TestEnv::WriteFile(Books(), "");
    };
    auto mendFolder = [&] {
        fs::remove(Books());
        fs::create_directories(Books());
    };
    AddCategory({"", "Totals", "0.00", "", "", "", ""});
    breakFolder();
    ListboxManager::saveListBox(main->categoryBox, "  TripCategoryData");
    ListboxManager::saveListBox(main->categoryBox, "  TripCategoryData");
    // The repeated failure of the same file stays silent.
    EXPECT_EQ(Script().messages.size(), 1u);
    mendFolder();
    ListboxManager::saveListBox(main->categoryBox, "  TripCategoryData");
    EXPECT_TRUE(TestEnv::Exists(BookFile("  TripCategoryData")));
    // The good write adds no notice but resets the file's state, so the next break is told again.
    EXPECT_EQ(Script().messages.size(), 1u);
    breakFolder();
    ListboxManager::saveListBox(main->categoryBox, "  TripCategoryData");
    ASSERT_EQ(Script().messages.size(), 2u);
    EXPECT_NE(Script().messages[1].message.find("TripCategoryData"), std::string::npos);
}

TEST(StoredTextCheck, RefusesWhatWouldBreakAFile) {
    struct Case {
        std::string text;
        StoredTextKind kind;
        bool accepted;
    } cases[] = {
        {"Food & drink", StoredTextKind::Cell, true},
        {"12.50", StoredTextKind::Cell, true},
        {"a@@@b", StoredTextKind::Cell, false},
        {"a###b", StoredTextKind::Cell, false},
        {"two\rlines", StoredTextKind::Cell, false},
        {"two\nlines", StoredTextKind::Cell, false},
        {"two\u2028lines", StoredTextKind::Cell, false},
        {"two\u2029lines", StoredTextKind::Cell, false},
        {"three\rline\rnote", StoredTextKind::Note, true},
        {"a###b", StoredTextKind::Note, true},
        {"a@@@b", StoredTextKind::Note, false},
        // a cell that ends in the first character of the separator after it
        {"Tips @", StoredTextKind::Cell, false},
        {"Room #", StoredTextKind::Cell, true},
        {"web#", StoredTextKind::LinkField, false},
        {"Tips @", StoredTextKind::LinkField, false},
        {"@ first # and @@ inside ## too", StoredTextKind::Cell, true},
        {"\uFEFFmarked", StoredTextKind::Cell, true},
        // an "@" at the end of a line of notes runs into the "@@@" of its break
        {"mail me @\rsoon", StoredTextKind::Note, false},
        {"mail me @\nsoon", StoredTextKind::Note, false},
        {"line\r@start and end @", StoredTextKind::Note, true},
        // no longer than the window shows whole: a cell or field, a line of the notes
        {std::string(kShownCellBytes, 'x'), StoredTextKind::Cell, true},
        {std::string(kShownCellBytes + 1, 'x'), StoredTextKind::Cell, false},
        {std::string(kShownCellBytes + 1, 'x'), StoredTextKind::LinkField, false},
        {std::string(kShownNotesLineBytes, 'x') + "\r" + std::string(kShownNotesLineBytes, 'x'),
         StoredTextKind::Note, true},
        {"short\r" + std::string(kShownNotesLineBytes + 1, 'x'), StoredTextKind::Note, false},
    };
    // A case counts as accepted exactly when StoredTextRefusal returns an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(StoredTextRefusal(c.text, c.kind).empty(), c.accepted) << c.text;

    std::string longName(250, 'x');
    EXPECT_EQ(StoredNameRefusal("Trip", {"  TripCategoryData"}), "");
    // A 250-character budget name is refused, while "Trip" with its CategoryData file name is
    // accepted.
    EXPECT_NE(StoredNameRefusal(longName, {"  " + longName + "CategoryData"}), "");
    EXPECT_FALSE(AcceptStoredText("a@@@b"));
    // AcceptStoredText shows the refusal as one notice besides returning false.
    EXPECT_EQ(Script().messages.size(), 1u);
}

// A recalculation saves the category totals and the items they sum as one change: a
// writer that fails on the second file (the file size limit stands in for a full disk)
// leaves both old files, and the notice names both.
TEST_F(ListFiles, RecalculationSavesBothFilesOrNeither) {
    SelectBudget("Trip");
    AddCategory({" ", "Totals", "0.00", "", "", "", ""});
    AddCategory({" ", "Food", "100.00", "", "", "", ""});
    main->categoryBox->SetListIndex(1);
    main->theCategory = "Food";
    const std::string oldCategories = "old categories\n", oldItems = "old items\n";
    TestEnv::WriteFile(BookFile("  TripCategoryData"), oldCategories);
    TestEnv::WriteFile(BookFile("  TripFoodExpenseData"), oldItems);
    // Each saved item line is about 34 bytes, as in "Item 0@@@1.00@@@2.00@@@0.00@@@@@@\n". 200 of
    // them make about 6800 bytes, more than the 4096-byte cap set below, so the items file cannot
    // be written whole.
    for (int i = 0; i < 200; ++i)
        AddExpense({"Item " + std::to_string(i), "1", "2", "", ""});
    const auto filesBefore = std::set<std::string>{"  TripCategoryData", "  TripFoodExpenseData"};
    auto filesNow = [&] {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Books()))
            names.insert(entry.path().filename());
        return names;
    };

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Past RLIMIT_FSIZE the process would get SIGXFSZ. Ignoring it makes the oversized write fail
    // with an error the save can report.
    auto savedSignal = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    main->calcAll();
    main->getDiff(3);
    // The limit and the signal are restored before any assertion, so a failing check cannot leave
    // later tests capped.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedSignal);

    EXPECT_EQ(Read(BookFile("  TripCategoryData")), oldCategories);
    EXPECT_EQ(Read(BookFile("  TripFoodExpenseData")), oldItems);
    // No temporary file or leftover beside the two old files remains after the failed change.
    EXPECT_EQ(filesNow(), filesBefore);
    ASSERT_EQ(Script().messages.size(), 1u);
    const std::string notice = Script().messages[0].message;
    EXPECT_NE(notice.find("\"TripCategoryData\" and \"TripFoodExpenseData\""), std::string::npos) << notice;
    EXPECT_NE(notice.find("not on disk"), std::string::npos) << notice;
    // What is shown was recalculated all the same, and the next save writes it.
    EXPECT_EQ(main->categoryBox->Cell(1, 4), "400.00");
    main->calcAll();
    const std::string categories = Read(BookFile("  TripCategoryData"));
    EXPECT_EQ(categories.substr(0, categories.find('\n')),
              " @@@Totals@@@100.00@@@200.00@@@400.00@@@-300.00@@@@@@");
    EXPECT_EQ(
        Read(BookFile("  TripFoodExpenseData")).rfind("Item 0@@@1.00@@@2.00@@@0.00@@@@@@\nItem 1@@@", 0), 0u);
    // The successful save after the failure adds no second notice.
    EXPECT_EQ(Script().messages.size(), 1u);
}
