// Amounts typed into the expense list and read from budget files are taken as meant, and
// an item added with "+" and left empty goes again.

#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "platform/Text.h"

namespace {
using Rows = std::vector<std::string>;

// ASCII Tab (9), Return (13) and Escape (27), passed as the key the list receives.
const std::string kTab = Chr(9), kReturn = Chr(13), kEscape = Chr(27);

// Trip open with Food's items on show; the files are given by each test.
class AmountEntry : public WorkspaceFixture {
  protected:
    // Each item row holds a description, an estimate, the amount spent, the difference (estimate
    // minus spent) and an empty cell: 100 - 80 = 20.00 and 20 - 25 = -5.00.
    const std::string food =
        Line({"Hotel", "100.00", "80.00", "20.00", ""}) + Line({"Taxi", "20.00", "25.00", "-5.00", ""});

    // The item file is written before the window starts. Clicking category row 1 (Food) then shows
    // the items read from "  TripFoodExpenseData".
    void Open(const std::string& categories, const std::string& items) {
        TestEnv::WriteFile(BookFile("  TripFoodExpenseData"), items);
        OpenTrip(categories);
        Click(main->categoryBox, 1);
    }
    void OpenFood() {
        // The sums agree with the rows: Totals 800 = 300 + 500, Food 195 = 300 - 105, and Totals
        // 695 = 800 - 105.
        Open(Line({" ", "Totals", "800.00", "120.00", "105.00", "695.00", ""}) +
                 Line({" ", "Food", "300.00", "120.00", "105.00", "195.00", ""}) +
                 Line({" ", "Rent", "500.00", "0.00", "0.00", "500.00", ""}),
             food);
    }

    static Rows Cells(const Ref<Listbox>& list, int row) {
        Rows cells;
        for (int column = 0; column < list->ColumnCount(); ++column)
            cells.push_back(list->Cell(row, column));
        return cells;
    }
    Rows Item(int row) const { return Cells(main->expenseBox, row); }
    // Opens an expense cell as a person does (a click on the selected row), types and
    // leaves the cell with Return.
    void TypeInto(int row, int column, const std::string& text) {
        // The first click selects the row, and a second click on the selected row opens the cell.
        // ASSERT_TRUE stops the helper if no edit began.
        auto list = main->expenseBox;
        list->SimulateClick(row, column);
        list->SimulateClick(row, column);
        ASSERT_TRUE(list->Editing());
        list->UserEditText(text);
        list->UserKey(kReturn);
    }
    std::string ItemFile() const { return Read(BookFile("  TripFoodExpenseData")); }
};
} // namespace

TEST_F(AmountEntry, TypedAmountsAreTakenAsMeantAndSavedInTheWrittenForm) {
    OpenFood();
    struct Case {
        std::string estimate, spent;
        Rows amounts; // estimate, spent, difference
    };
    // For example, " 12.5 " and "$-3" become 12.50 and -3.00, and their difference is 12.5 - (-3)
    // = 15.50. An empty spent cell reads as 0.00 and leaves a difference of 0.00 rather than the
    // whole estimate.
    for (const Case& c : {Case{"$1,200", "1,250.50", {"1200.00", "1250.50", "-50.50"}},
                          Case{" 12.5 ", "$-3", {"12.50", "-3.00", "15.50"}},
                          Case{"1,500", "", {"1500.00", "0.00", "0.00"}}}) {
        TypeInto(1, 1, c.estimate);
        TypeInto(1, 2, c.spent);
        EXPECT_TRUE(Script().messages.empty()) << c.estimate;
        const Rows expected{"Taxi", c.amounts[0], c.amounts[1], c.amounts[2], ""};
        EXPECT_EQ(Item(1), expected) << c.estimate << " / " << c.spent;
        // After each pair of edits the file holds both rows, written in the formatted form shown.
        EXPECT_EQ(ItemFile(), Line(Item(0)) + Line(expected));
    }
}

TEST_F(AmountEntry, TypedTextThatIsNoAmountIsRefusedByNameAndTheCellKeepsItsAmount) {
    OpenFood();
    // These are a comma used as the decimal point, trailing letters, a number beyond double's
    // range, a 20-digit number and a bare "$". Each is typed into both the estimate and the spent
    // column and must give exactly one notice that quotes the typed text.
    for (const std::string typed : {"abc", "12,50", "12abc", "1e400", "99999999999999999999", "$"}) {
        for (int column : {1, 2}) {
            Script().messages.clear();
            TypeInto(0, column, typed);
            ASSERT_EQ(Script().messages.size(), 1u) << typed;
            EXPECT_NE(Script().messages[0].message.find("\"" + typed + "\""), std::string::npos)
                << Script().messages[0].message;
            EXPECT_EQ(Item(0), (Rows{"Hotel", "100.00", "80.00", "20.00", ""})) << typed;
        }
    }
    // No refusal reaches the file or the category sums: Food's spent stays 80 + 25 = 105.00.
    EXPECT_EQ(ItemFile(), food);
    EXPECT_EQ(main->categoryBox->Cell(1, 4), "105.00");
}

TEST_F(AmountEntry, HandWrittenAmountsInFilesAreReadAsMeant) {
    // The hand-written forms here are "$1,250.50", "1,000", "$200", "$1,000" and "1,200.5", in the
    // category file and the item file.
    Open(Line({" ", "Totals", "0.00", "", "", "", ""}) + Line({" ", "Food", "$1,250.50", "", "", "", ""}) +
             Line({" ", "Rent", "1,000", "", "$200", "", ""}),
         Line({"Hotel", "$1,000", "1,200.5", "", ""}));
    TypeInto(0, 0, "Inn");
    // Typing "$1,000" again leaves the amount as it was, but the edit leads to a recalculation and
    // a save of every row.
    TypeInto(0, 1, "$1,000");
    EXPECT_TRUE(Script().messages.empty());
    EXPECT_EQ(Item(0), (Rows{"Inn", "1000.00", "1200.50", "-200.50", ""}));
    // Food's balance is 1250.50 - 1200.50 = 50.00. The Totals allotment is 1250.50 + 1000 =
    // 2250.50, spent is 1200.50 + 200 = 1400.50, and the balance is 850.00.
    EXPECT_EQ(Cells(main->categoryBox, 1), (Rows{" ", "Food", "1250.50", "1000.00", "1200.50", "50.00", ""}));
    EXPECT_EQ(Cells(main->categoryBox, 0),
              (Rows{" ", "Totals", "2250.50", "1000.00", "1400.50", "850.00", ""}));
    // Rent is written back with its amounts formatted, while its empty estimate and balance cells
    // stay empty.
    EXPECT_EQ(Read(BookFile("  TripCategoryData")), Line(Cells(main->categoryBox, 0)) +
                                                        Line(Cells(main->categoryBox, 1)) +
                                                        Line({" ", "Rent", "1000.00", "", "200.00", "", ""}));
}

// A file's text that is no amount is neither counted as 0 nor written back as 0.00: it stays
// as it stands, out of the sums, and the user hears of it once.
TEST_F(AmountEntry, TextThatIsNoAmountInAFileIsKeptLeftOutOfTheSumsAndToldOnce) {
    Open(Line({" ", "Totals", "0.00", "", "", "", ""}) +
             Line({" ", "Food", "about 300", "", "", "keep", ""}) +
             Line({" ", "Rent", "500.00", "", "12,50", "", ""}),
         Line({"Hotel", "tbd", "80.00", "20.00", ""}) + Line({"Taxi", "20.00", "25.00", "-5.00", ""}));
    // Only Taxi's estimate of 20 counts, since "tbd" is skipped. Food's spent becomes 80 + 30 =
    // 110.00.
    TypeInto(1, 2, "30");
    EXPECT_EQ(Item(0), (Rows{"Hotel", "tbd", "80.00", "20.00", ""}));
    EXPECT_EQ(Item(1), (Rows{"Taxi", "20.00", "30.00", "-10.00", ""}));
    EXPECT_EQ(Cells(main->categoryBox, 1), (Rows{" ", "Food", "about 300", "20.00", "110.00", "keep", ""}));
    EXPECT_EQ(Cells(main->categoryBox, 2), (Rows{" ", "Rent", "500.00", "", "12,50", "", ""}));
    // Totals counts only Rent's 500.00 as allotted, because "about 300" is skipped. "12,50" is
    // left out of spent, so the balance is 500 - 110 = 390.00.
    EXPECT_EQ(Cells(main->categoryBox, 0), (Rows{" ", "Totals", "500.00", "20.00", "110.00", "390.00", ""}));
    EXPECT_EQ(ItemFile(), Line(Item(0)) + Line(Item(1)));
    EXPECT_NE(Read(BookFile("  TripCategoryData")).find(Line(Cells(main->categoryBox, 1))),
              std::string::npos);
    // All three texts are named in one notice rather than one notice each.
    ASSERT_EQ(Script().messages.size(), 1u);
    for (const char* text : {"\"tbd\"", "\"about 300\"", "\"12,50\""})
        EXPECT_NE(Script().messages[0].message.find(text), std::string::npos) << Script().messages[0].message;

    Script().messages.clear();
    // After another edit the spent sum is 80 + 35 = 115.00, and the texts already reported bring
    // no second notice.
    TypeInto(1, 2, "35");
    EXPECT_EQ(Cells(main->categoryBox, 1)[4], "115.00");
    EXPECT_TRUE(Script().messages.empty());
}

// rows is what the list holds after the case: 2 means the empty added row was dropped, and 3 means
// it was kept because something was typed into it.
TEST_F(AmountEntry, ARowAddedWithPlusAndLeftWithoutTextGoesAgainUnsaved) {
    OpenFood();
    auto list = main->expenseBox;
    struct Case {
        const char* how;
        std::function<void()> leave;
        int rows;
    };
    const Case cases[] = {
        {"Escape", [&] { list->UserKey(kEscape); }, 2},
        {"Return", [&] { list->UserKey(kReturn); }, 2},
        {"focus elsewhere", [&] { list->UserFocusOut(); }, 2},
        {"Tab through every cell",
         [&] {
             for (int i = 0; i < 3; ++i)
                 list->UserKey(kTab);
         },
         2},
        {"Tab, then focus elsewhere",
         [&] {
             list->UserKey(kTab);
             list->UserFocusOut();
         },
         2},
        {"a click on another item", [&] { list->SimulateClick(0, 0); }, 2},
        {"typed, then Escape",
         [&] {
             list->UserEditText("Lunch");
             list->UserKey(kEscape);
         },
         2},
        {"typed, then Return",
         [&] {
             list->UserEditText("Lunch");
             list->UserKey(kReturn);
         },
         3},
        {"an estimate typed",
         [&] {
             list->UserKey(kTab);
             list->UserEditText("30");
             list->UserFocusOut();
         },
         3},
    };
    for (const Case& c : cases) {
        Press(*main->addtransbtn);
        // The added row comes after Hotel and Taxi at index 2 and opens for editing at once.
        ASSERT_EQ(list->EditRow(), 2) << c.how;
        c.leave();
        EXPECT_FALSE(list->Editing()) << c.how;
        EXPECT_EQ(list->ListCount(), c.rows) << c.how;
        // Focus leaves the list so that whatever it saves is on disk before the file is checked.
        list->UserFocusOut();
        // A row that was added and left empty must never reach the file as zero amounts.
        EXPECT_EQ(ItemFile().find("@@@0.00@@@0.00@@@0.00"), std::string::npos) << c.how;
        if (c.rows == 2) {
            EXPECT_EQ(ItemFile(), food) << c.how;
        } else {
            EXPECT_NE(list->Cell(2, 0) + list->Cell(2, 1), "") << c.how;
            // Only the list row is removed here, so the next case again adds its row at index 2.
            list->RemoveRow(2);
        }
    }
}

TEST_F(AmountEntry, OneRowPerPressOfPlusAndADoubleClickAddsOne) {
    OpenFood();
    auto list = main->expenseBox;
    Press(*main->addtransbtn);
    // A second press while the new row is still empty and being edited leaves one new row, so the
    // count is 3, not 4.
    Press(*main->addtransbtn);
    EXPECT_EQ(list->ListCount(), 3);
    EXPECT_EQ(list->EditRow(), 2);
    list->UserEditText("Lunch");
    // Once the new row holds "Lunch", a further press keeps it and opens another row at index 3.
    Press(*main->addtransbtn);
    EXPECT_EQ(list->ListCount(), 4);
    EXPECT_EQ(list->EditRow(), 3);
    EXPECT_EQ(list->Cell(2, 0), "Lunch");
}
