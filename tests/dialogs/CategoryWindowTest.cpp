/*
 * Tests the category dialog. It is opened by "New Account..." to add a category, or by the edit
 * command or a double-click to change the selected one. The fixture writes Rent's expense file
 * with one item, opens the trip with Food and Rent below the Totals row, and selects Rent, so each
 * test starts with Rent's items on show. The tests check what the dialog shows, what OK adds or
 * rewrites in the category list and the category file, and which names and texts are refused while
 * the dialog stays open.
 */
#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "dialogs/CategoryWindow.h"
#include "platform/Graphics.h"
#include "platform/MenuBar.h"
#include "platform/Picture.h"
#include "platform/Testing.h"
#include "platform/Text.h"
#include "platform/WidgetGrab.h"
#include "platform/WidgetTesting.h"
#include "shell/Pictures.h"
#include "storage/ListboxManager.h"

namespace {
using Rows = std::vector<std::string>;

// Trip open with Food and Rent; Rent's items on show.
class CategoryDialog : public WorkspaceFixture {
  protected:
    // Rent's single item, used to show that renaming moves the file's contents under the new name.
    const std::string rent = Line({"Deposit", "500.00", "500.00", "0.00", ""});

    void SetUp() override {
        WorkspaceFixture::SetUp();
        TestEnv::WriteFile(BookFile("  TripRentExpenseData"), rent);
        OpenTrip(Categories({{"Food", "300.00"}, {"Rent", "500.00"}}));
        // Row 2 is Rent: row 0 is Totals and row 1 is Food.
        Click(main->categoryBox, 2);
    }
    // The dialog as "New Account..." opens it.
    Ref<class CategoryWindow> OpenForAdding() {
        EXPECT_TRUE(ChooseMenuItem(*main->MenuBar, "FileNewAccount"));
        return Dialog();
    }
    static Ref<class CategoryWindow> Dialog() {
        return ExistingImplicitInstance(typeid(class CategoryWindow)).As<class CategoryWindow>();
    }
    // The colour behind a field's text, as a person sees it: at the bottom of the field,
    // inside its frame, away from the text.
    static Color Background(Control& field) {
        auto shot = LayerTesting::Grab(field);
        // Samples the pixel at the middle of the field's width, four pixels above its bottom edge.
        // A failed grab yields a default-constructed Color.
        return shot ? shot->Graphics()->Pixel(shot->Width() / 2, shot->Height() - 4) : Color{};
    }
    static void Fill(class CategoryWindow& dialog, const std::string& name, const std::string& amount,
                     const std::string& note = "") {
        LayerTesting::TypeText(*dialog.EditField1, name);
        LayerTesting::TypeText(*dialog.EditField3, amount);
        LayerTesting::TypeText(*dialog.EditField4, note);
    }
};
} // namespace

TEST_F(CategoryDialog, AddingPutsTheCategoryLastAndKeepsTheItemsOnShow) {
    auto dialog = OpenForAdding();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->Title(), "Account Information");
    EXPECT_TRUE(dialog->IsModalFrame());
    EXPECT_EQ(dialog->StaticText4->Text(), "Allotment:");
    // OK stays disabled on an empty dialog and is enabled once the fields are filled.
    EXPECT_FALSE(dialog->PushButton1->Enabled());
    Fill(*dialog, "Travel", "250", "trains");
    EXPECT_TRUE(dialog->PushButton1->Enabled());
    dialog->PushButton1->Push();

    EXPECT_FALSE(Dialog());
    ASSERT_EQ(main->categoryBox->ListCount(), 4);
    Rows added;
    for (int column = 0; column < 7; ++column)
        added.push_back(main->categoryBox->Cell(3, column));
    // The new row goes last, as row 3. Nothing is spent yet, so the remaining amount in column 5
    // equals the 250.00 allotment.
    EXPECT_EQ(added, (Rows{"   ", "Travel", "250.00", "(0.00)", "0.00", "250.00", "trains"}));
    // The row picture is the one ListboxManager gives for the row's index.
    EXPECT_TRUE(main->categoryBox->RowPicture(3) == ListboxManager::getRowPic(3));
    // The Totals allotment becomes 300 + 500 + 250 = 1050.00.
    EXPECT_EQ(main->categoryBox->Cell(0, 2), "1050.00");
    // Rent stays selected with its items.
    EXPECT_EQ(main->categoryBox->ListIndex(), 2);
    EXPECT_EQ(main->theCategory, "Rent");
    EXPECT_EQ(main->StaticText1->Text(), "Rent Expenses");
    // Adding a category writes no expense file for it.
    EXPECT_FALSE(TestEnv::Exists(BookFile("  TripTravelExpenseData")));
    // The record is the seven cells joined by "@@@", with a closing "@@@" and a line break.
    EXPECT_NE(Read(BookFile("  TripCategoryData"))
                  .find("   @@@Travel@@@250.00@@@(0.00)@@@0.00@@@250.00@@@trains@@@\n"),
              std::string::npos);
}

TEST_F(CategoryDialog, NameInUseOrTextThatCannotBeStoredIsRefused) {
    struct Case {
        std::string name, amount, note;
        std::string message;
    };
    const std::string inUse = "That category name is already in use. Please enter a different name.";
    // "food" and "TOTALS" clash with Food and the Totals row in any capitals. The other cases hold
    // "@@@" or "###", or a name of 300 characters, and each is expected to be refused with some
    // message.
    for (const Case& c :
         {Case{"food", "1", "", inUse}, Case{"TOTALS", "1", "", inUse}, Case{"Fo@@@od", "1", "", ""},
          Case{"Fuel", "1###", "", ""}, Case{std::string(300, 'c'), "1", "", ""}}) {
        Script().messages.clear();
        const std::string before = Read(BookFile("  TripCategoryData"));
        auto dialog = OpenForAdding();
        Fill(*dialog, c.name, c.amount, c.note);
        dialog->PushButton1->Push();
        ASSERT_EQ(Script().messages.size(), 1u) << c.name;
        // Only the in-use message is compared word for word. For the other cases, one message of
        // any text is enough.
        if (!c.message.empty()) {
            EXPECT_EQ(Script().messages[0].message, c.message);
        }
        EXPECT_TRUE(Dialog()) << c.name;
        EXPECT_EQ(dialog->EditField1->Text(), c.name);
        EXPECT_EQ(main->categoryBox->ListCount(), 3);
        // A refused entry leaves the category file exactly as it was.
        EXPECT_EQ(Read(BookFile("  TripCategoryData")), before);
        dialog->PushButton2->Push();
        EXPECT_FALSE(Dialog());
    }
    // A line break pasted into the note.
    auto dialog = OpenForAdding();
    Fill(*dialog, "Fuel", "1");
    // SetText puts a carriage return into the note, which typing cannot do, as the next test
    // shows.
    dialog->EditField4->SetText("two\rlines");
    Script().messages.clear();
    dialog->PushButton1->Push();
    EXPECT_EQ(Script().messages.size(), 1u);
    EXPECT_TRUE(Dialog());
}

TEST_F(CategoryDialog, ReturnInTheNoteBeepsAndAddsNoLineBreak) {
    auto dialog = OpenForAdding();
    LayerTesting::TypeText(*dialog->EditField4, "ab");
    LayerTesting::SendKey(*dialog->EditField4, Chr(13));
    EXPECT_EQ(dialog->EditField4->Text(), "ab");
    // Return in the note is refused with one beep, counted by the scripted responder, and the
    // dialog stays open.
    EXPECT_EQ(Script().beeps, 1);
    EXPECT_TRUE(Dialog());
}

TEST_F(CategoryDialog, RenamingCarriesTheExpenseFileSoTheOldNameStartsEmpty) {
    // Double-clicking Rent's name cell opens the dialog for editing, filled with the row's values.
    main->categoryBox->SimulateDoubleClick(2, 1);
    auto dialog = Dialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->editingOn);
    EXPECT_EQ(dialog->EditField1->Text(), "Rent");
    EXPECT_EQ(dialog->EditField3->Text(), "500.00");
    EXPECT_TRUE(dialog->PushButton1->Enabled());
    EXPECT_FALSE(dialog->nameChanged);
    dialog->EditField1->SetText("Housing");
    dialog->PushButton1->Push();

    EXPECT_FALSE(Dialog());
    EXPECT_EQ(Column(main->categoryBox, 1), (Rows{"Totals", "Food", "Housing"}));
    EXPECT_EQ(main->theCategory, "Housing");
    EXPECT_EQ(main->StaticText1->Text(), "Housing Expenses");
    // Rent's items now sit under Housing's name, and Rent's file is gone.
    EXPECT_EQ(Read(BookFile("  TripHousingExpenseData")), rent);
    EXPECT_FALSE(TestEnv::Exists(BookFile("  TripRentExpenseData")));

    // A new Rent starts with no items.
    auto adding = OpenForAdding();
    Fill(*adding, "Rent", "100");
    adding->PushButton1->Push();
    Click(main->categoryBox, 3);
    EXPECT_EQ(main->theCategory, "Rent");
    // A new category named Rent finds no old file left behind, so it starts with no items.
    EXPECT_EQ(main->expenseBox->ListCount(), 0);
}

TEST_F(CategoryDialog, EditingChecksTheNameOnlyOnceItWasChanged) {
    // Left as it was: no check, although the row's own name is in the list.
    main->editAccount();
    // Only the allotment changes, so the name Rent stays as it was loaded.
    Dialog()->EditField3->SetText("600");
    Dialog()->PushButton1->Push();
    EXPECT_FALSE(Dialog());
    EXPECT_EQ(main->categoryBox->Cell(2, 2), "600.00");
    // Typed over: the name of another row counts as in use, in any capitals.
    Script().messages.clear();
    main->editAccount();
    // "FOOD" matches Food, so the rename is refused and the list keeps its names.
    Dialog()->EditField1->SetText("FOOD");
    Dialog()->PushButton1->Push();
    EXPECT_EQ(Script().MessageTexts(),
              (Rows{"That category name is already in use. Please enter a different name."}));
    EXPECT_EQ(Column(main->categoryBox, 1), (Rows{"Totals", "Food", "Rent"}));
    // Cancel closes the refused dialog before the next edit opens a new one.
    Dialog()->PushButton2->Push();
    // The row's own name in other capitals is no other category's: it is taken.
    Script().messages.clear();
    main->editAccount();
    // Rent's own name in lower case matches only its own row.
    Dialog()->EditField1->SetText("rent");
    Dialog()->PushButton1->Push();
    EXPECT_EQ(Script().MessageTexts(), Rows{});
    EXPECT_FALSE(Dialog());
    EXPECT_EQ(Column(main->categoryBox, 1), (Rows{"Totals", "Food", "rent"}));
}

// Only the Totals row's note is the user's: its name and its amount (a sum the program
// makes) take no typing and look it, on the window's colour instead of a field's white.
TEST_F(CategoryDialog, TotalsRowTakesOnlyItsNoteAndNoSelectionIsRefused) {
    Click(main->categoryBox, 0);
    // The Totals amount is saved before editing, to check afterwards that it did not change.
    const std::string total = main->categoryBox->Cell(0, 2);
    const std::string categories = Read(BookFile("  TripCategoryData"));
    main->editAccount();
    auto dialog = Dialog();
    // For Totals the label reads "Amount:" instead of "Allotment:".
    EXPECT_EQ(dialog->StaticText4->Text(), "Amount:");
    EXPECT_EQ(dialog->EditField1->Text(), "Totals");
    EXPECT_EQ(dialog->EditField3->Text(), total);
    // Lets pending events run so that focus has settled before it is checked.
    LayerTesting::ProcessEvents();
    EXPECT_EQ(dialog->Focus(), dialog->EditField4) << "typing goes to the note";
    const Color white = RGB(255, 255, 255);
    EXPECT_EQ(Background(*dialog->EditField4), white);
    for (const Ref<TextField>& field : {dialog->EditField1, dialog->EditField3}) {
        SCOPED_TRACE(field->Name);
        EXPECT_TRUE(field->ReadOnly());
        EXPECT_NE(Background(*field), white);
        // Typing into a read-only field leaves its text as it was.
        LayerTesting::TypeText(*field, "9");
        EXPECT_EQ(field->Text(), field == dialog->EditField1 ? "Totals" : total);
    }
    LayerTesting::TypeText(*dialog->EditField4, "all of it");
    dialog->PushButton1->Push();
    EXPECT_FALSE(Dialog());
    EXPECT_EQ(main->categoryBox->Cell(0, 6), "all of it");
    // The note is saved, so the category file changes.
    EXPECT_NE(Read(BookFile("  TripCategoryData")), categories);
    // After editing Totals no category is selected: theCategory is empty and the header shows the
    // general title.
    EXPECT_EQ(main->theCategory, "");
    EXPECT_EQ(main->StaticText1->Text(), "Category Expenses");

    // A category's own dialog takes typing in every field again.
    Click(main->categoryBox, 2);
    main->editAccount();
    for (const Ref<TextField>& field : {Dialog()->EditField1, Dialog()->EditField3}) {
        EXPECT_FALSE(field->ReadOnly());
        EXPECT_EQ(Background(*field), white);
    }
    Dialog()->PushButton2->Push();

    // Row -1 clears the selection. Editing then gives a message and opens no dialog.
    Click(main->categoryBox, -1);
    main->editAccount();
    EXPECT_EQ(Script().MessageTexts(), (Rows{"No expense category selected."}));
    EXPECT_FALSE(Dialog());
}
