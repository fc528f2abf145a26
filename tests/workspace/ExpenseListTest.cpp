#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "platform/Application.h"
#include "platform/Graphics.h"
#include "platform/Picture.h"
#include "platform/Testing.h"
#include "platform/Text.h"

#include <cerrno>

namespace {
using Rows = std::vector<std::string>;

const std::string kTab = Chr(9);

// Trip open with Food (allotted 300, five items, one with a memo) on show, and Rent
// (allotted 500, 400 spent) beside it.
class ExpenseList : public WorkspaceFixture {
  protected:
    const std::string food =
        Line({"Hotel", "100.00", "80.00", "20.00", "room 12"}) +
        Line({"Taxi", "20.00", "25.00", "-5.00", ""}) + Line({"Museum", "15.00", "15.00", "0.00", ""}) +
        Line({"Dinner", "60.00", "100.00", "-40.00", ""}) + Line({"Snacks", "10.00", "5.00", "5.00", ""});

    void SetUp() override {
        WorkspaceFixture::SetUp();
        TestEnv::WriteFile(BookFile("  TripFoodExpenseData"), food);
        OpenTrip(Line({" ", "Totals", "800.00", "605.00", "625.00", "175.00", ""}) +
                 Line({" ", "Food", "300.00", "205.00", "225.00", "75.00", ""}) +
                 Line({" ", "Rent", "500.00", "400.00", "400.00", "100.00", ""}));
        Click(main->categoryBox, 1);
    }

    Rows Item(int row) const {
        Rows cells;
        for (int column = 0; column < 5; ++column)
            cells.push_back(main->expenseBox->Cell(row, column));
        return cells;
    }
    Rows Category(int row) const {
        Rows cells;
        for (int column = 1; column < 6; ++column)
            cells.push_back(main->categoryBox->Cell(row, column));
        return cells;
    }
    // Types into the cell being edited, as a person does.
    void Type(const std::string& text) {
        ASSERT_TRUE(main->expenseBox->Editing());
        main->expenseBox->UserEditText(text);
    }
};
} // namespace

TEST_F(ExpenseList, ColumnsAsDesignedWithTheMemoOutOfSight) {
    auto list = main->expenseBox;
    EXPECT_EQ(list->Heading(-1), "Expense Item\tEstimate \tSpent\tDifference \t");
    for (int column : {1, 2, 3})
        EXPECT_EQ(list->ColumnAlignment(column), Listbox::AlignRight) << column;
    for (int column : {0, 1, 2})
        EXPECT_TRUE(list->CellEditable(0, column)) << column;
    for (int column : {3, 4})
        EXPECT_FALSE(list->CellEditable(0, column)) << column;
    EXPECT_EQ(list->Column(4).WidthActual, 0);
    EXPECT_EQ(Item(0), (Rows{"Hotel", "100.00", "80.00", "20.00", "room 12"}));
}

TEST_F(ExpenseList, NewItemTypedInPlaceWithTabIsRecalculatedAndSaved) {
    // Hotel stays selected: Tab follows the row being edited, not the selection.
    Click(main->expenseBox, 0);
    Press(*main->addtransbtn);
    auto list = main->expenseBox;
    ASSERT_EQ(list->ListCount(), 6);
    EXPECT_EQ(Item(5), (Rows{"", "", "", "", ""}));
    EXPECT_EQ(list->EditRow(), 5);
    EXPECT_EQ(list->EditColumn(), 0);
    // Nothing reaches the file until the next save.
    EXPECT_EQ(Read(BookFile("  TripFoodExpenseData")), food);

    const std::string categoriesBefore = Read(BookFile("  TripCategoryData"));
    Type("Lunch");
    list->UserKey(kTab);
    EXPECT_EQ(list->EditRow(), 5);
    EXPECT_EQ(list->EditColumn(), 1);
    // Leaving the description saves the item as it stands, and recalculates nothing.
    EXPECT_EQ(Read(BookFile("  TripFoodExpenseData")), food + Line({"Lunch", "", "", "", ""}));
    EXPECT_EQ(Read(BookFile("  TripCategoryData")), categoriesBefore);
    Type("30");
    list->UserKey(kTab);
    EXPECT_EQ(list->EditRow(), 5);
    EXPECT_EQ(list->EditColumn(), 2);
    // Leaving the estimate with no amount spent: the difference is 0.00.
    EXPECT_EQ(Item(5), (Rows{"Lunch", "30.00", "0.00", "0.00", ""}));
    Type("100");
    list->UserKey(kTab);
    EXPECT_FALSE(list->Editing());

    EXPECT_EQ(Item(5), (Rows{"Lunch", "30.00", "100.00", "-70.00", ""}));
    EXPECT_EQ(Item(0), (Rows{"Hotel", "100.00", "80.00", "20.00", "room 12"}));
    EXPECT_EQ(Category(1), (Rows{"Food", "300.00", "235.00", "325.00", "-25.00"}));
    EXPECT_EQ(Category(0), (Rows{"Totals", "800.00", "635.00", "725.00", "75.00"}));
    EXPECT_EQ(Read(BookFile("  TripFoodExpenseData")),
              food + Line({"Lunch", "30.00", "100.00", "-70.00", ""}));
    const std::string categories = Read(BookFile("  TripCategoryData"));
    EXPECT_NE(categories.find(Line({" ", "Totals", "800.00", "635.00", "725.00", "75.00", ""})),
              std::string::npos);
    EXPECT_NE(categories.find(Line({" ", "Food", "300.00", "235.00", "325.00", "-25.00", ""})),
              std::string::npos);
}

TEST_F(ExpenseList, DifferenceOfAnEditedAmount) {
    struct Case {
        std::string estimate, spent;
        Rows amounts;
    };
    for (const Case& c :
         {Case{"100", "30", {"100.00", "30.00", "70.00"}}, Case{"30", "100", {"30.00", "100.00", "-70.00"}},
          Case{"100", "", {"100.00", "0.00", "0.00"}},
          // Refused: the estimate keeps its amount.
          Case{"abc", "30", {"100.00", "30.00", "70.00"}}}) {
        main->expenseBox->SimulateClick(1, 1);
        main->expenseBox->SimulateClick(1, 1);
        Type(c.estimate);
        main->expenseBox->UserKey(kTab);
        Type(c.spent);
        main->expenseBox->UserKey(Chr(13));
        EXPECT_EQ(Item(1), (Rows{"Taxi", c.amounts[0], c.amounts[1], c.amounts[2], ""}))
            << c.estimate << c.spent;
        EXPECT_NE(Read(BookFile("  TripFoodExpenseData")).find(Line(Item(1))), std::string::npos);
    }
}

// A description typed in place is on disk once its edit ends, with the row's other cells
// as they stand, though the list keeps the focus (a click in its empty part) and nothing
// else is saved; so is a new item that has a description alone.
TEST_F(ExpenseList, ADescriptionReachesTheFileWhenItsEditEnds) {
    auto list = main->expenseBox;
    list->SimulateClick(0, 0);
    list->SimulateClick(0, 0);
    Type("Hostel");
    list->UserKey(Chr(13));
    Click(list, -1);
    const std::string edited = Line({"Hostel", "100.00", "80.00", "20.00", "room 12"}) +
                               food.substr(Line({"Hotel", "100.00", "80.00", "20.00", "room 12"}).size());
    EXPECT_EQ(Read(BookFile("  TripFoodExpenseData")), edited);

    Press(*main->addtransbtn);
    Type("Gloves");
    list->UserKey(Chr(13));
    Click(list, -1);
    EXPECT_EQ(Read(BookFile("  TripFoodExpenseData")), edited + Line({"Gloves", "", "", "", ""}));
}

// A save that is refused is told by the action that made the change, each action anew
// however soon the next one comes, and once however often that action saves: no edit is
// shown as made without a word while it is not on disk.
TEST_F(ExpenseList, EachEditWhoseSaveIsRefusedIsToldAsItIsRefused) {
    LayerTesting::FailRenamesWith(
        [](const std::string& path) { return path.ends_with("/  TripFoodExpenseData") ? EROFS : 0; });
    auto list = main->expenseBox;
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        Script().messages.clear();
        list->SimulateDoubleClick(row, row == 0 ? 0 : 1);
        Type(row == 0 ? "Hostel" : "7");
        list->UserKey(Chr(13));
        ASSERT_EQ(Script().messages.size(), 1u);
        EXPECT_NE(Script().messages[0].message.find("TripFoodExpenseData"), std::string::npos);
    }
    LayerTesting::FailRenamesWith(nullptr);
}

// A click on the strip over the category headings, which selects the Totals row, is a
// command like any other: a description still being typed is taken first, never dropped
// with the items it belongs to.
TEST_F(ExpenseList, ADescriptionBeingTypedIsTakenBeforeTheHeadingStripActs) {
    auto list = main->expenseBox;
    list->SimulateClick(0, 0);
    list->SimulateClick(0, 0);
    Type("Hostel");
    main->Canvas12->SimulateMouseDown(300, 16);
    main->Canvas12->SimulateMouseUp(300, 16);
    EXPECT_TRUE(main->categoryBox->Selected(0));
    EXPECT_EQ(Read(BookFile("  TripFoodExpenseData")).substr(0, 7), "Hostel@");
}

// An amount that cannot be stored is refused and the old one kept. A description stays in
// its cell for the user to correct, its edit open again, and Escape there puts back the
// description it had.
TEST_F(ExpenseList, TypedTextThatCannotBeStoredIsRefused) {
    struct Case {
        int column;
        std::string typed;
    };
    for (const Case& c : {Case{0, "Hotel@@@Spa"}, Case{0, "Hotel@"}, Case{0, std::string(4097, 'x')},
                          Case{1, "100###"}, Case{2, "8\r0"}}) {
        SCOPED_TRACE(c.typed.substr(0, 12));
        Script().messages.clear();
        main->expenseBox->SimulateClick(0, c.column);
        main->expenseBox->SimulateClick(0, c.column);
        Type(c.typed);
        main->expenseBox->UserKey(Chr(13));
        LayerTesting::ProcessEvents();
        ASSERT_EQ(Script().messages.size(), 1u);
        if (c.column == 0) {
            EXPECT_EQ(Script().messages[0].message.find("previous text"), std::string::npos);
            EXPECT_NE(Script().messages[0].message.find("try again."), std::string::npos);
            ASSERT_TRUE(main->expenseBox->Editing());
            EXPECT_EQ(main->expenseBox->EditRow(), 0);
            EXPECT_EQ(main->expenseBox->EditColumn(), 0);
            EXPECT_EQ(main->expenseBox->EditText(), c.typed);
            main->expenseBox->UserKey(Chr(27));
            EXPECT_FALSE(main->expenseBox->Editing());
            EXPECT_EQ(Script().messages.size(), 1u);
        }
        EXPECT_EQ(Item(0), (Rows{"Hotel", "100.00", "80.00", "20.00", "room 12"}));
    }
    EXPECT_EQ(Read(BookFile("  TripFoodExpenseData")), food);
}

// A new item's name refused as the user tabs on to its amounts stays with the item, to be
// corrected once the amounts are in; no line of the file is an item without a name.
TEST_F(ExpenseList, RefusedNameOfANewItemStaysForCorrectionAndNoItemIsSavedWithoutOne) {
    auto namelessLines = [&] {
        int count = 0;
        for (const auto& line : Split(Read(BookFile("  TripFoodExpenseData")), "\n"))
            count += line.rfind("@@@", 0) == 0;
        return count;
    };
    Press(*main->addtransbtn);
    Type("Paint ### tin");
    main->expenseBox->UserKey(kTab);
    ASSERT_EQ(Script().messages.size(), 1u);
    EXPECT_EQ(Script().messages[0].message.find("previous text"), std::string::npos);
    Type("12");
    main->expenseBox->UserKey(Chr(13));
    EXPECT_EQ(namelessLines(), 0);

    LayerTesting::ProcessEvents();
    ASSERT_TRUE(main->expenseBox->Editing());
    EXPECT_EQ(main->expenseBox->EditRow(), 5);
    EXPECT_EQ(main->expenseBox->EditColumn(), 0);
    EXPECT_EQ(main->expenseBox->EditText(), "Paint ### tin");
    Type("Paint tin");
    main->expenseBox->UserKey(Chr(13));
    main->expenseBox->UserFocusOut();
    LayerTesting::ProcessEvents();
    EXPECT_FALSE(main->expenseBox->Editing());
    EXPECT_EQ(Script().messages.size(), 1u);
    EXPECT_EQ(Read(BookFile("  TripFoodExpenseData")),
              food + Line({"Paint tin", "12.00", "0.00", "0.00", ""}));
    EXPECT_EQ(namelessLines(), 0);
}

TEST_F(ExpenseList, AddingWithoutACategoryOnShowIsRefused) {
    for (int row : {-1, 0}) {
        Script().messages.clear();
        Click(main->categoryBox, row);
        ASSERT_EQ(main->theCategory, "");
        Press(*main->addtransbtn);
        EXPECT_EQ(Script().MessageTexts(), (Rows{"No category selected."}));
        EXPECT_EQ(main->expenseBox->ListCount(), 0);
        main->expenseBox->UserFocusOut();
    }
    // Nothing was saved where no category reads it.
    EXPECT_FALSE(TestEnv::Exists(BookFile("  TripExpenseData")));
    EXPECT_EQ(Read(BookFile("  TripFoodExpenseData")), food);
}

TEST_F(ExpenseList, DeletingAsksAndRemovesExactlyTheSelectedItems) {
    Press(*main->deltransbtn);
    EXPECT_EQ(Script().MessageTexts(), (Rows{"No expense item selected."}));

    Click(main->expenseBox, 1);
    main->expenseBox->SimulateClick(3, 0, Listbox::CommandKey);
    ASSERT_EQ(main->expenseBox->SelCount(), 2);
    Script().messages.clear();
    Script().answers = {1};
    Press(*main->deltransbtn);
    ASSERT_EQ(Script().messages.size(), 1u);
    const MessageRequest& asked = Script().messages[0];
    EXPECT_EQ(asked.message, "Are you sure you want to delete the selected expense(s)?");
    EXPECT_EQ(asked.explanation, "This action cannot be undone.");
    EXPECT_EQ(asked.buttons, (Rows{"Delete", "Cancel"}));
    EXPECT_EQ(asked.cancelIndex, 1);
    EXPECT_EQ(Column(main->expenseBox), (Rows{"Hotel", "Taxi", "Museum", "Dinner", "Snacks"}));
    EXPECT_EQ(Read(BookFile("  TripFoodExpenseData")), food);

    Script().answers = {0};
    Press(*main->deltransbtn);
    EXPECT_EQ(Column(main->expenseBox), (Rows{"Hotel", "Museum", "Snacks"}));
    EXPECT_EQ(Category(1), (Rows{"Food", "300.00", "125.00", "100.00", "200.00"}));
    EXPECT_EQ(Category(0), (Rows{"Totals", "800.00", "525.00", "500.00", "300.00"}));
    EXPECT_EQ(Read(BookFile("  TripFoodExpenseData")),
              Line({"Hotel", "100.00", "80.00", "20.00", "room 12"}) +
                  Line({"Museum", "15.00", "15.00", "0.00", ""}) +
                  Line({"Snacks", "10.00", "5.00", "5.00", ""}));
    EXPECT_NE(Read(BookFile("  TripCategoryData"))
                  .find(Line({" ", "Food", "300.00", "125.00", "100.00", "200.00", ""})),
              std::string::npos);
}

TEST_F(ExpenseList, LeavingACellOfARowThatIsGoneChangesNothing) {
    main->expenseBox_CellLostFocus(7, 1);
    main->expenseBox_CellLostFocus(-1, 2);
    EXPECT_EQ(main->expenseBox->ListCount(), 5);
    EXPECT_TRUE(Script().messages.empty());
    EXPECT_EQ(Read(BookFile("  TripFoodExpenseData")), food);
}

TEST_F(ExpenseList, SpentSortsByAmountAndTurnsRoundOtherHeadingsSortAsText) {
    auto list = main->expenseBox;
    list->UserHeaderPress(2);
    EXPECT_EQ(Column(list, 2), (Rows{"5.00", "15.00", "25.00", "80.00", "100.00"}));
    list->UserHeaderPress(2);
    EXPECT_EQ(Column(list, 2), (Rows{"100.00", "80.00", "25.00", "15.00", "5.00"}));
    list->UserHeaderPress(1);
    // As text, "100.00" comes before "15.00".
    EXPECT_EQ(Column(list, 1), (Rows{"10.00", "100.00", "15.00", "20.00", "60.00"}));
    list->UserHeaderPress(2);
    EXPECT_EQ(Column(list, 2), (Rows{"5.00", "15.00", "25.00", "80.00", "100.00"}));
    // Equal amounts keep their order either way.
    list->SetCell(0, 2, "15");
    list->UserHeaderPress(2);
    list->UserHeaderPress(2);
    EXPECT_EQ(Column(list), (Rows{"Snacks", "Museum", "Taxi", "Hotel", "Dinner"}));
    // The memo goes with its row.
    EXPECT_EQ(list->Cell(3, 4), "room 12");
    // The new order is stored at the next save.
    list->UserFocusIn();
    list->UserFocusOut();
    EXPECT_EQ(Read(BookFile("  TripFoodExpenseData")).substr(0, 7), "Snacks@");
}

TEST_F(ExpenseList, ContextualClickIsTakenExceptOnTheEstimate) {
    auto list = main->expenseBox;
    list->SimulateClick(2, 0, Listbox::ContextualButton);
    list->SimulateClick(2, 2, Listbox::ContextualButton);
    EXPECT_EQ(list->ListIndex(), -1);
    list->SimulateClick(2, 1, Listbox::ContextualButton);
    EXPECT_EQ(list->ListIndex(), 2);
    EXPECT_FALSE(list->PendingContextualMenu());
}

TEST_F(ExpenseList, RowsAreBandedBlueAndWhite) {
    for (int row = 0; row < 5; ++row) {
        auto picture = NewPicture(40, 18, 32);
        auto g = picture->Graphics();
        EXPECT_FALSE(main->expenseBox->CellBackgroundPaint(*g, row, row % 3));
        EXPECT_EQ(g->Pixel(20, 9), row % 2 == 0 ? RGB(217, 233, 255) : RGB(255, 255, 255)) << row;
    }
}

// A text refused as its edit ends is never in the row: while the notice says so, the cell
// shows and holds the text taken before, and whatever saves at that instant (a save of the
// lists, the end of the session) writes that; so does a kill then, and the next start reads
// it. A new item refused is held back, or gone before the notice, so nothing stores it empty.
TEST_F(ExpenseList, ARefusedTextIsNeverInTheRowWhileItsNoticeShows) {
    struct Case {
        const char* what;
        int column;
        bool newItem, byReturn, quit;
    };
    const Case cases[] = {
        {"estimate", 1, false, false, false},           {"estimate with Return", 1, false, true, false},
        {"description", 0, false, false, false},        {"new item", 0, true, false, false},
        {"new item with Return", 0, true, true, false}, {"estimate, the session ends", 1, false, false, true},
    };
    auto list = main->expenseBox;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script().messages.clear();
        Click(main->categoryBox, 1);
        const int row = c.newItem ? 5 : 0;
        if (c.newItem) {
            Press(*main->addtransbtn);
        } else {
            Click(list, row);
            list->SimulateClick(row, c.column);
        }
        Type(c.column == 0 ? "Hotel@@@Spa" : "abc");
        std::vector<std::string> shown;
        Script().whileShown = [&](const MessageRequest&) {
            shown = {Str(list->ListCount()), row < list->ListCount() ? list->Cell(row, c.column) : "gone"};
            if (c.quit)
                Quit();
            else
                main->saveBudgetLists();
            EXPECT_EQ(Read(BookFile("  TripFoodExpenseData")), food) << "what a kill now would leave";
        };
        if (c.byReturn) {
            list->UserKey(Chr(13));
        } else {
            list->UserFocusOut();
            Click(main->categoryBox, 2);
        }
        Script().whileShown = nullptr;
        ASSERT_EQ(Script().messages.size(), 1u);
        if (c.newItem)
            EXPECT_EQ(shown, (std::vector<std::string>{c.byReturn ? "6" : "5", c.byReturn ? "" : "gone"}));
        else
            EXPECT_EQ(shown, (std::vector<std::string>{"5", c.column == 0 ? "Hotel" : "100.00"}));
        LayerTesting::ProcessEvents();
        EXPECT_EQ(Read(BookFile("  TripFoodExpenseData")), food);
        if (c.quit) break;
        // Escape gives up a text opened again; the row keeps its text from before.
        if (list->Editing()) list->UserKey(Chr(27));
        LayerTesting::ProcessEvents();
        list->UserFocusOut();
        Click(main->categoryBox, 1);
        EXPECT_EQ(list->ListCount(), 5);
        EXPECT_EQ(Item(0), (Rows{"Hotel", "100.00", "80.00", "20.00", "room 12"}));
    }
    ASSERT_TRUE(main->IsClosed());
    Start();
    Click(main->budgetList, 1);
    Click(main->categoryBox, 1);
    EXPECT_EQ(Item(0), (Rows{"Hotel", "100.00", "80.00", "20.00", "room 12"}));
    EXPECT_EQ(Category(1), (Rows{"Food", "300.00", "205.00", "225.00", "75.00"}));
}

// A description refused as its edit ends never reaches the file: the file keeps the one
// last taken, whatever ends the edit (a click on another category, quitting), and the list
// shows it back there once the refused one is given up.
TEST_F(ExpenseList, RefusedDescriptionNeverReachesTheFile) {
    struct Case {
        std::string typed;
        bool quit;
    };
    for (const Case& c :
         {Case{"Hotel@@@Spa", false}, Case{std::string(5000, 'h'), false}, Case{"Hotel@@@Spa", true}}) {
        SCOPED_TRACE(c.typed.substr(0, 12) + (c.quit ? " quit" : ""));
        Script().messages.clear();
        Click(main->categoryBox, 1);
        Click(main->expenseBox, 0);
        main->expenseBox->SimulateClick(0, 0);
        Type(c.typed);
        if (c.quit) {
            Quit();
            ASSERT_TRUE(main->IsClosed());
        } else {
            // The click on another list takes the focus from this one first.
            main->expenseBox->UserFocusOut();
            Click(main->categoryBox, 2);
        }
        ASSERT_EQ(Script().messages.size(), 1u);
        EXPECT_NE(Script().messages[0].message.find("The field \"Expense Item\" "), std::string::npos);
        EXPECT_EQ(Read(BookFile("  TripFoodExpenseData")), food);
        if (c.quit) break;
        LayerTesting::ProcessEvents();
        EXPECT_FALSE(main->expenseBox->Editing());
        Click(main->categoryBox, 1);
        EXPECT_EQ(Item(0), (Rows{"Hotel", "100.00", "80.00", "20.00", "room 12"}));
    }
}

// A refused description belongs to its own row. Ended with Return it opens again there for
// correction, and Escape keeps the description from before; ended by a click on another
// item (before or after that) it is given up, the click goes on, and the user is told that
// the previous text was kept. Nothing reaches the file meanwhile.
TEST_F(ExpenseList, RefusedDescriptionIsSettledOnItsOwnRow) {
    auto list = main->expenseBox;
    for (const bool returnFirst : {false, true}) {
        SCOPED_TRACE(returnFirst ? "Return, then a click" : "a click");
        Script().messages.clear();
        Click(list, 0);
        list->SimulateClick(0, 0);
        Type("Hotel@@@Spa");
        EXPECT_EQ(list->Cell(0, 0), "Hotel") << "typed text is the editor's until the edit ends";
        if (returnFirst) {
            list->UserKey(Chr(13));
            LayerTesting::ProcessEvents();
            ASSERT_TRUE(list->Editing());
            EXPECT_EQ(list->EditRow(), 0);
            EXPECT_EQ(list->EditText(), "Hotel@@@Spa");
            EXPECT_EQ(list->Cell(0, 0), "Hotel");
        }
        Click(list, 3);
        LayerTesting::ProcessEvents();
        EXPECT_FALSE(list->Editing());
        EXPECT_EQ(list->ListIndex(), 3);
        ASSERT_EQ(Script().messages.size(), returnFirst ? 2u : 1u);
        EXPECT_NE(Script().messages.back().message.find("The previous text was kept."), std::string::npos)
            << Script().messages.back().message;
        list->UserFocusOut();
        EXPECT_EQ(Item(0), (Rows{"Hotel", "100.00", "80.00", "20.00", "room 12"}));
        EXPECT_EQ(Read(BookFile("  TripFoodExpenseData")), food);
    }
    // Escape in the edit opened again keeps the text before, without a further word.
    Script().messages.clear();
    Click(list, 0);
    list->SimulateClick(0, 0);
    Type("Hotel@@@Spa");
    list->UserKey(Chr(13));
    LayerTesting::ProcessEvents();
    ASSERT_TRUE(list->Editing());
    list->UserKey(Chr(27));
    list->UserFocusOut();
    EXPECT_EQ(Script().messages.size(), 1u);
    EXPECT_EQ(Item(0), (Rows{"Hotel", "100.00", "80.00", "20.00", "room 12"}));
    EXPECT_EQ(Read(BookFile("  TripFoodExpenseData")), food);
}

// A new item whose description is refused (Return), then "+" again or a click on a heading
// that sorts: the refused row is the list's to hold, by itself, wherever rows move. The
// command settles it (the new row was not added, and the user is told), and after Escape
// no item with every field empty is on show or on disk.
TEST_F(ExpenseList, ARefusedNewItemIsSettledByTheNextCommandAndNoEmptyItemIsSaved) {
    auto list = main->expenseBox;
    for (const bool heading : {false, true})
        for (const bool reopened : {true, false}) {
            SCOPED_TRACE(std::string(heading ? "heading" : "+") + (reopened ? ", reopened" : ""));
            Script().messages.clear();
            Press(*main->addtransbtn);
            Type("Hotel@@@Spa");
            list->UserKey(Chr(13));
            ASSERT_EQ(Script().messages.size(), 1u);
            EXPECT_EQ(list->HeldBackRow(), 5);
            if (reopened) {
                LayerTesting::ProcessEvents();
                ASSERT_TRUE(list->Editing());
            }
            if (heading)
                list->UserHeaderPress(0);
            else
                Press(*main->addtransbtn);
            ASSERT_EQ(Script().messages.size(), 2u);
            EXPECT_NE(Script().messages[1].message.find("The new row was not added."), std::string::npos)
                << Script().messages[1].message;
            EXPECT_EQ(list->HeldBackRow(), -1);
            list->UserKey(Chr(27));
            LayerTesting::ProcessEvents();
            EXPECT_FALSE(list->Editing());
            list->UserFocusOut();
            EXPECT_EQ(list->ListCount(), 5);
            for (int row = 0; row < list->ListCount(); ++row)
                EXPECT_FALSE(list->Cell(row, 0).empty()) << row;
            EXPECT_EQ(Read(BookFile("  TripFoodExpenseData")).find("\n@@@"), std::string::npos);
            EXPECT_NE(Read(BookFile("  TripFoodExpenseData")).rfind("@@@", 0), 0u);
        }
}
