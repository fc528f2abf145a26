#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "platform/Application.h"
#include "platform/MenuBar.h"
#include "platform/Testing.h"
#include "platform/Timer.h"
#include "platform/Toolbar.h"
#include "platform/WidgetTesting.h"
#include "shell/Toolbar1.h"

#include <functional>

namespace {
using Rows = std::vector<std::string>;

// Budgets Trip (row 1) and Home (row 2), no notes stored yet.
class NotesSafety : public WorkspaceFixture {
  protected:
    void SetUp() override {
        WorkspaceFixture::SetUp();
        TestEnv::WriteFile(Support() + "/BookList", "  Trip\n  Home\n");
        TestEnv::WriteFile(BookFile("  TripCategoryData"), Categories({{"Food", "300.00"}}));
        TestEnv::WriteFile(BookFile("  HomeCategoryData"), Categories({{"Rent", "900.00"}}));
        Start();
    }

    void OpenTrip() {
        Click(main->budgetList, 1);
        LayerClock::AdvanceTime(100);
    }

    static std::string NotesFile(const std::string& key) { return Support() + "/Notes/" + key + "Notes"; }

    // The field as the user leaves it: typed text, then the click elsewhere takes the focus.
    void LeaveNotes(const std::string& text) {
        main->notesFld->SetText(text);
        main->notesFld->LostFocus();
    }
};
} // namespace

// Notes with "@@@" in them cannot be stored. Leaving the field and picking another budget
// (or the header) is one click: one notice, the open budget stays with its text, and the
// switch happens once the text can be stored.
TEST_F(NotesSafety, NotesThatCannotBeStoredKeepTheirBudgetOpenWithOneNotice) {
    OpenTrip();
    for (int clicked : {2, 0}) {
        SCOPED_TRACE(clicked);
        Script().messages.clear();
        LeaveNotes("gate code @@@ 1234");
        Click(main->budgetList, clicked);
        ASSERT_EQ(Script().messages.size(), 1u);
        EXPECT_NE(Script().messages[0].message.find("@@@"), std::string::npos);
        EXPECT_EQ(main->budgetList->ListIndex(), 1);
        EXPECT_EQ(main->theBudget, "  Trip");
        EXPECT_EQ(main->notesFld->Text(), "gate code @@@ 1234");
        EXPECT_EQ(main->categoryBox->Cell(1, 1), "Food");
        EXPECT_FALSE(TestEnv::Exists(NotesFile("  Trip")));
        LayerTesting::ProcessEvents();
    }

    // A later try is told again: each refused switch says why.
    Script().messages.clear();
    Click(main->budgetList, 2);
    EXPECT_EQ(Script().messages.size(), 1u);
    EXPECT_EQ(main->budgetList->ListIndex(), 1);

    LeaveNotes("gate code 1234");
    Click(main->budgetList, 2);
    EXPECT_EQ(main->theBudget, "  Home");
    EXPECT_EQ(Read(NotesFile("  Trip")), "gate code 1234\n");
    EXPECT_EQ(Script().messages.size(), 1u);
}

// Notes typed, then a command given while the focus is still in them (a toolbar button, the
// links' "+", a menu item, a shortcut): the command ends the typing as a click elsewhere
// does, so the notes are on disk before it acts, for a kill at once after it and the next
// start to find.
TEST_F(NotesSafety, EveryCommandStoresTheNotesTypedBeforeIt) {
    OpenTrip();
    Click(main->categoryBox, 1);
    main->PagePanel1->SetValue(1);
    struct Case {
        const char* what;
        std::function<void()> command;
    };
    const Case cases[] = {
        {"Summary", [&] { main->Toolbar11->Press(main->Toolbar11->Budget); }},
        {"links +", [&] { Press(*main->addResButton); }},
        {"File > Print Categories", [&] { ChooseMenuItem(*main->MenuBar, "FilePirntCategories"); }},
        {"Ctrl+1", [&] { LayerTesting::SendKeyPress(*main, "Ctrl+1"); }},
    };
    std::string notes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        main->Show(); // in front again after the window the last command opened
        main->notesFld->SetFocus();
        LayerTesting::ProcessEvents();
        ASSERT_EQ(main->Focus(), main->notesFld);
        notes += std::string(c.what) + ";";
        LayerTesting::TypeText(*main->notesFld, std::string(c.what) + ";");
        ASSERT_EQ(main->notesFld->Text(), notes);
        c.command();
        EXPECT_EQ(Read(NotesFile("  Trip")), notes + "\n");
        for (const auto& window : OpenWindows())
            if (window != main) window->Close();
        LayerTesting::ProcessEvents();
    }
    EXPECT_TRUE(Script().messages.empty());
    Quit();
    ASSERT_TRUE(main->IsClosed());
    Start();
    OpenTrip();
    EXPECT_EQ(main->notesFld->Text(), notes);
}

// Closing or quitting with such notes keeps the window open and the text in the field.
TEST_F(NotesSafety, ClosingWithNotesThatCannotBeStoredKeepsTheWindow) {
    OpenTrip();
    LeaveNotes("a@@@b");
    LayerTesting::ProcessEvents();
    Script().messages.clear();
    main->Close();
    EXPECT_FALSE(main->IsClosed());
    LayerTesting::ProcessEvents();
    Quit();
    EXPECT_FALSE(main->IsClosed());
    EXPECT_EQ(Script().messages.size(), 2u);
    EXPECT_EQ(main->notesFld->Text(), "a@@@b");

    main->notesFld->SetText("a b");
    Quit();
    EXPECT_TRUE(main->IsClosed());
    EXPECT_EQ(Read(NotesFile("  Trip")), "a b\n");
}

// With no budget open (at the start, and after a click on the header) the field takes no
// typing, so nothing typed then can reach the budget that was open before.
TEST_F(NotesSafety, WithNoBudgetOpenTheNotesTakeNoTyping) {
    LayerTesting::TypeText(*main->notesFld, "x");
    EXPECT_EQ(main->notesFld->Text(), "");

    OpenTrip();
    LayerTesting::TypeText(*main->notesFld, "trip notes");
    EXPECT_EQ(main->notesFld->Text(), "trip notes");
    main->notesFld->LostFocus();
    Click(main->budgetList, 0);
    ASSERT_EQ(main->budgetList->ListIndex(), -1);
    LayerTesting::TypeText(*main->notesFld, " and home notes");
    main->notesFld->LostFocus();
    EXPECT_EQ(main->notesFld->Text(), "trip notes");
    main->Close();
    EXPECT_EQ(Read(NotesFile("  Trip")), "trip notes\n");
    EXPECT_TRUE(Script().messages.empty());
}

// A notes file written by hand is shown whole, each of its lines (ended by CR, LF or
// CRLF) and each "@@@" as a line break, and stays as it is while the notes are not
// changed: browsing and quitting write no notes. Bytes that are no text are shown as
// well as they can be (an overlong "@" is no separator), and notes the program could not
// store (a NUL) block nothing until they are edited.
TEST_F(NotesSafety, HandWrittenNotesAreShownWholeAndLeftAsTheyAre) {
    struct Case {
        std::string file, shown;
    };
    const std::vector<Case> cases = {
        {"one\rtwo\rthree", "one\rtwo\rthree"},
        {"first@@@second\nthird\r\n\r\nfifth\n", "first\rsecond\rthird\r\rfifth"},
        {"x@@\xC1\x80y\xFF", "x@@\uFFFD\uFFFDy\uFFFD"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& [file, shown] : cases) {
        SCOPED_TRACE(shown);
        TestEnv::WriteFile(NotesFile("  Trip"), file);
        OpenTrip();
        EXPECT_TRUE(main->notesFld->Text() == shown);
        Click(main->budgetList, 2);
        ASSERT_EQ(main->theBudget, "  Home");
        EXPECT_TRUE(Read(NotesFile("  Trip")) == file);
    }
    OpenTrip();
    Quit();
    EXPECT_TRUE(main->IsClosed());
    EXPECT_TRUE(Read(NotesFile("  Trip")) == cases.back().file);
    EXPECT_FALSE(TestEnv::Exists(NotesFile("  Home")));
    EXPECT_TRUE(Script().messages.empty());
}

// Once edited, the notes are saved as the user saw them; edited notes that cannot be
// stored are refused as typed ones are.
TEST_F(NotesSafety, EditedHandWrittenNotesAreSavedAsShown) {
    TestEnv::WriteFile(NotesFile("  Trip"), "one\rtwo\nthree@@@four");
    OpenTrip();
    LeaveNotes(main->notesFld->Text() + " and five");
    EXPECT_EQ(Read(NotesFile("  Trip")), "one@@@two@@@three@@@four and five\n");

    const std::string nul("a\0b", 3);
    TestEnv::WriteFile(NotesFile("  Home"), nul);
    Click(main->budgetList, 2);
    LeaveNotes(main->notesFld->Text() + "c");
    Click(main->budgetList, 1);
    EXPECT_EQ(main->theBudget, "  Home");
    ASSERT_EQ(Script().messages.size(), 1u);
    EXPECT_NE(Script().messages[0].message.find("NUL"), std::string::npos);
    EXPECT_TRUE(Read(NotesFile("  Home")) == nul);
}
