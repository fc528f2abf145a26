// Texts of the budget files longer than the window shows whole (a list cell of more than
// 4 KiB, a notes line of more than 64 KiB): shown shortened, and written whole whenever
// their file is written for another change, by whichever way that change was made. Text
// the user types beyond those lengths is refused where it is typed.
#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "dialogs/CategoryWindow.h"
#include "dialogs/ExpensesWindow.h"
#include "dialogs/newBudgetWindow.h"
#include "dialogs/webAddressWindow.h"
#include "platform/MenuBar.h"
#include "platform/Testing.h"
#include "platform/Text.h"
#include "platform/Timer.h"
#include "platform/WidgetTesting.h"
#include "storage/StoredText.h"

#include <functional>

namespace {
// A text of `bytes` bytes that begins with `start`; a "€" now and then, so that a cut in
// the middle of a character would show.
std::string Long(const std::string& start, size_t bytes) {
    std::string text = start;
    while (text.size() < bytes)
        text += text.size() % 97 == 0 ? "\u20AC" : "x";
    return text.substr(0, bytes);
}

// Budget Trip, open: a Totals row and category Travel with notes of 5,000 bytes, Food with
// a memo of 5,000 bytes (which holds a "###", as files written by hand may) and a
// description of 5,000 bytes, notes with two lines of 70,000 bytes, a web link of 5,000
// bytes, and a budget whose key is 5,000 bytes long.
class ShortenedText : public WorkspaceFixture {
  protected:
    const std::string totalsNote = Long("All told ", 5000), travelNote = Long("Train ", 5000),
                      memo = Long("Rye ### ", 5000), flour = Long("Flour ", 5000),
                      notesLine = Long("Garden: ", 70000), otherNotesLine = Long("Shed: ", 70000),
                      address = Long("https://a.example/", 5000), longKey = Long("  Long ", 5000);
    std::string categories, food, notes, links;

    void SetUp() override {
        WorkspaceFixture::SetUp();
        categories = Line({" ", "Totals", "500.00", "", "", "", totalsNote}) +
                     Line({" ", "Food", "300.00", "", "", "", ""}) +
                     Line({" ", "Travel", "200.00", "", "", "", travelNote});
        food = Line({"Bread", "4.00", "3.00", "1.00", memo}) + Line({flour, "2.00", "2.00", "0.00", ""});
        notes = "Shopping list@@@" + notesLine + "@@@" + otherNotesLine;
        links = "  Long@@@" + address + "@@@web###\n";
        TestEnv::WriteFile(Support() + "/BookList", "  Trip\n" + longKey + "\n");
        TestEnv::WriteFile(BookFile("  TripFoodExpenseData"), food);
        TestEnv::WriteFile(NotesFile(), notes);
        TestEnv::WriteFile(LinksFile(), links);
        TestEnv::WriteFile(BookFile("  TripCategoryData"), categories);
        Start();
        Click(main->budgetList, 1);
        LayerClock::AdvanceTime(100);
        // Each file with a line shown shortened was told about.
        EXPECT_EQ(Script().messages.size(), 4u);
        for (const auto& message : Script().MessageTexts())
            EXPECT_NE(message.find("is too long to show whole"), std::string::npos) << message.substr(0, 200);
        Script().messages.clear();
    }

    static std::string NotesFile() { return Support() + "/Notes/  TripNotes"; }
    static std::string LinksFile() { return Support() + "/Resources/  TripResources"; }
    static bool Holds(const std::string& path, const std::string& text) {
        return Read(path).find(text) != std::string::npos;
    }
    void Type(const std::string& text) {
        ASSERT_TRUE(main->expenseBox->Editing());
        main->expenseBox->UserEditText(text);
    }
};
} // namespace

// The check of a new user: an item added, a word typed in the notes, a link and a budget
// added; every long text read is whole on disk, also where its own row was rebuilt.
TEST_F(ShortenedText, EveryTextShownShortenedIsWrittenWholeWhenItsFileChanges) {
    ASSERT_LT(main->categoryBox->Cell(2, 6).size(), travelNote.size()) << "shown shortened";
    Click(main->categoryBox, 1);
    ASSERT_LT(main->expenseBox->Cell(0, 4).size(), memo.size());
    Press(*main->addtransbtn);
    Type("Rake");
    main->expenseBox->UserKey(Chr(9));
    Type("15");
    main->expenseBox->UserKey(Chr(13));
    main->expenseBox->UserFocusOut();
    EXPECT_TRUE(Holds(BookFile("  TripFoodExpenseData"), food + "Rake@@@15.00@@@"));
    const std::string written = Read(BookFile("  TripCategoryData"));
    EXPECT_NE(written, categories) << "the totals changed";
    EXPECT_NE(written.find("@@@" + totalsNote + "@@@\n"), std::string::npos);
    EXPECT_NE(written.find("Travel@@@"), std::string::npos);
    EXPECT_NE(written.find("@@@" + travelNote + "@@@\n"), std::string::npos);

    // A word typed on the first line of the notes; the last line shortened by the user.
    std::vector<std::string> lines = Split(main->notesFld->Text(), "\r");
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_LT(lines[1].size(), notesLine.size());
    lines[0] += " rake";
    lines[2].pop_back();
    main->notesFld->SetText(lines[0] + "\r" + lines[1] + "\r" + lines[2]);
    main->notesFld->LostFocus();
    EXPECT_EQ(Read(NotesFile()), "Shopping list rake@@@" + notesLine + "@@@" + lines[2] + "\n");

    Script().popUpAnswers.push_back("File");
    Script().fileAnswers.push_back(BookFile("  TripFoodExpenseData"));
    Press(*main->addResButton);
    EXPECT_EQ(Read(LinksFile()).rfind(links.substr(0, links.size() - 1), 0), 0u);
    EXPECT_GT(Read(LinksFile()).size(), links.size());

    Press(*main->addgroupbutton);
    auto dialog = ExistingImplicitInstance(typeid(class newBudgetWindow)).As<class newBudgetWindow>();
    ASSERT_TRUE(dialog);
    LayerTesting::TypeText(*dialog->EditField1, "Home");
    dialog->PushButton1->Push();
    EXPECT_TRUE(Read(Support() + "/BookList") == "  Trip\n" + longKey + "\n  Home\n")
        << Read(Support() + "/BookList").substr(0, 100);
}

// The in-place editor and the dialogs show a shortened text as the list shows it; left so,
// it goes back whole when another field of its row is changed.
TEST_F(ShortenedText, EditorAndDialogsPutTheWholeTextBackWhereTheShortenedOneWasLeft) {
    Click(main->categoryBox, 1);
    ASSERT_EQ(Script().messages.size(), 1u) << "the items' file has lines shown shortened";
    Script().messages.clear();
    main->expenseBox->SimulateClick(1, 0);
    main->expenseBox->SimulateClick(1, 0);
    ASSERT_TRUE(main->expenseBox->Editing());
    main->expenseBox->UserKey(Chr(9));
    Type("2.50");
    main->expenseBox->UserKey(Chr(13));
    LayerTesting::ProcessEvents();
    for (const auto& message : Script().MessageTexts())
        ADD_FAILURE() << message.substr(0, 300);
    EXPECT_TRUE(Holds(BookFile("  TripFoodExpenseData"), flour + "@@@2.50@@@"));

    Click(main->expenseBox, 0);
    main->editTransaction();
    auto expense = ExistingImplicitInstance(typeid(class ExpensesWindow)).As<class ExpensesWindow>();
    ASSERT_TRUE(expense);
    expense->estField->SetText("5");
    expense->PushButton1->Push();
    EXPECT_FALSE(ExistingImplicitInstance(typeid(class ExpensesWindow)));
    EXPECT_TRUE(Holds(BookFile("  TripFoodExpenseData"), "Bread@@@5.00@@@3.00@@@2.00@@@" + memo + "@@@\n"));

    for (int row : {0, 2}) {
        SCOPED_TRACE(row);
        Click(main->categoryBox, row);
        main->editAccount();
        auto category = ExistingImplicitInstance(typeid(class CategoryWindow)).As<class CategoryWindow>();
        ASSERT_TRUE(category);
        if (row == 2) category->EditField3->SetText("250");
        category->PushButton1->Push();
        EXPECT_FALSE(ExistingImplicitInstance(typeid(class CategoryWindow)));
    }
    EXPECT_TRUE(Holds(BookFile("  TripCategoryData"), "@@@" + totalsNote + "@@@\n"));
    EXPECT_TRUE(Holds(BookFile("  TripCategoryData"), "Travel@@@250.00@@@"));
    EXPECT_TRUE(Holds(BookFile("  TripCategoryData"), "@@@" + travelNote + "@@@\n"));
    for (const auto& message : Script().MessageTexts())
        ADD_FAILURE() << message.substr(0, 300);
}

// A link shown shortened opens with its whole address.
TEST_F(ShortenedText, ALinkShownShortenedOpensWhole) {
    ASSERT_LT(main->resourceList->Cell(0, 1).size(), address.size());
    main->resourceList->SimulateDoubleClick(0, 0);
    ASSERT_EQ(Script().urls.size(), 1u);
    EXPECT_EQ(Script().urls[0], address);
}

// Longer than the window would show whole: refused where it is typed, with the field
// keeping the text for the user to shorten, and nothing written.
TEST_F(ShortenedText, TypedTextLongerThanTheWindowShowsWholeIsRefusedWhereItIsTyped) {
    Click(main->categoryBox, 1);
    const std::string before = Read(BookFile("  TripFoodExpenseData"));
    // Refused one byte beyond the limit, taken at the limit.
    // The message names the field by its label, and the limit.
    auto refused = [&](auto& field, const std::string& start, const std::function<void()>& ok,
                       const std::string& label) {
        const std::string tooLong = Long(start, kShownCellBytes + 1);
        Script().messages.clear();
        field.SetText(tooLong);
        ok();
        ASSERT_EQ(Script().messages.size(), 1u);
        EXPECT_EQ(
            Script().messages[0].message.rfind("The field \"" + label + "\" is longer than 4096 bytes", 0),
            0u)
            << Script().messages[0].message;
        EXPECT_NE(Script().messages[0].message.find("Please shorten it and try again."), std::string::npos);
        EXPECT_EQ(field.Text(), tooLong);
        field.SetText(tooLong.substr(0, kShownCellBytes));
        ok();
        EXPECT_EQ(Script().messages.size(), 1u);
    };
    const std::string fits = Long("Typed ", kShownCellBytes);

    ASSERT_TRUE(ChooseMenuItem(*main->MenuBar, "FileNewTransaction"));
    auto expense = ExistingImplicitInstance(typeid(class ExpensesWindow)).As<class ExpensesWindow>();
    ASSERT_TRUE(expense);
    expense->EditField3->SetText("Seeds");
    refused(
        *expense->EditField6, "Typed ", [&] { expense->PushButton1->Push(); }, "Memo");
    EXPECT_FALSE(ExistingImplicitInstance(typeid(class ExpensesWindow)));
    EXPECT_EQ(main->expenseBox->Cell(2, 4), fits);

    Click(main->categoryBox, 2);
    main->editAccount();
    auto category = ExistingImplicitInstance(typeid(class CategoryWindow)).As<class CategoryWindow>();
    ASSERT_TRUE(category);
    refused(
        *category->EditField4, "Typed ", [&] { category->PushButton1->Push(); }, "Notes");
    EXPECT_EQ(main->categoryBox->Cell(2, 6), fits);

    Script().popUpAnswers.push_back("Web Address");
    Press(*main->addResButton);
    auto web = ExistingImplicitInstance(typeid(class webAddressWindow)).As<class webAddressWindow>();
    ASSERT_TRUE(web);
    web->TextField1->SetText("Shop");
    refused(
        *web->TextField2, "https://shop.example/", [&] { web->PushButton1->Push(); }, "Website Address");
    EXPECT_EQ(main->resourceList->Cell(1, 1), Long("https://shop.example/", kShownCellBytes));

    // A line of the notes, where it is typed.
    Script().messages.clear();
    const std::string notesBefore = Read(NotesFile());
    main->notesFld->SetText("Bulbs\r" + Long("Typed ", kShownNotesLineBytes + 1));
    main->notesFld->LostFocus();
    ASSERT_EQ(Script().messages.size(), 1u);
    EXPECT_NE(Script().messages[0].message.find("longer than 65536 bytes"), std::string::npos);
    EXPECT_EQ(Read(NotesFile()), notesBefore);
    EXPECT_NE(Read(BookFile("  TripFoodExpenseData")), before) << "the accepted item was saved";
}

namespace {
// Characters, as the notes field counts its selection.
int Chars(const std::string& text) {
    int count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

// Replaces the characters [from, from + length) of the notes field as a person does with a
// selection: cut (nothing typed) or paste.
void Replace(TextArea& field, int from, int length, const std::string& typed) {
    field.SetSelStart(from);
    field.SetSelLength(length);
    field.SetSelText(typed);
}
} // namespace

// A line pasted into the notes that is longer than they keep whole is refused at once: the
// field gets back what it held, the window stays on the notes, and the message names the
// notes and their limit. Nothing reaches the file.
TEST_F(ShortenedText, NotesLineLongerThanTheLimitIsRefusedWherePasted) {
    const std::string before = main->notesFld->Text(), onDisk = Read(NotesFile());
    const int page = main->PagePanel1->Value();
    Replace(*main->notesFld, Chars("Shopping list"), 0, " " + Long("Pasted ", kShownNotesLineBytes));
    ASSERT_EQ(Script().messages.size(), 1u);
    EXPECT_EQ(
        Script().messages[0].message.rfind(
            "A line of the budget's notes is longer than 65536 bytes, the most that Pennyloft keeps", 0),
        0u);
    EXPECT_EQ(main->notesFld->Text(), before);
    EXPECT_EQ(main->PagePanel1->Value(), page);
    main->notesFld->LostFocus();
    EXPECT_EQ(Read(NotesFile()), onDisk);
    EXPECT_EQ(Script().messages.size(), 1u);
    // At the limit the line is taken.
    Replace(*main->notesFld, Chars("Shopping list"), 0, Long(" Pasted ", kShownNotesLineBytes - 13));
    main->notesFld->LostFocus();
    EXPECT_EQ(Script().messages.size(), 1u);
    EXPECT_TRUE(Holds(NotesFile(), "Shopping list Pasted "));
}

namespace {
// What the notes field shows of a line of the file.
std::string Shown(const std::string& line) {
    bool shortened = false;
    return std::string(ShownPart(line, kShownNotesLineBytes, shortened));
}

// The notes field in a person's hands: a selection made, then the keys that delete, cut,
// copy and paste it, as the field itself takes them. Lines are counted from 0 in the
// field's text as it is when asked.
class NotesHand {
  public:
    explicit NotesHand(const Ref<class MainWindow>& main) : main_(main) {
        main_->BevelButton1->Push();
        main_->notesFld->SetFocus();
        LayerTesting::ProcessEvents();
    }
    const Ref<TextArea>& Field() const { return main_->notesFld; }
    int Start(size_t line) const {
        const std::vector<std::string> lines = Split(main_->notesFld->Text(), "\r");
        int at = 0;
        for (size_t i = 0; i < line; ++i)
            at += Chars(lines[i]) + 1;
        return at;
    }
    int End(size_t line) const { return Start(line) + Chars(Split(main_->notesFld->Text(), "\r")[line]); }
    // The line with the break after it.
    NotesHand& SelectLine(size_t line) { return Select(Start(line), End(line) + 1 - Start(line)); }
    NotesHand& Select(int from, int length) {
        main_->notesFld->SetSelStart(from);
        main_->notesFld->SetSelLength(length);
        return *this;
    }
    NotesHand& Press(const std::string& keys) {
        LayerTesting::SendKeyPress(*main_, keys);
        LayerTesting::ProcessEvents();
        return *this;
    }

  private:
    Ref<class MainWindow> main_;
};
} // namespace

// Each line of the notes as long as a line shown shortened goes back whole from its own
// line of the file, wherever lines were moved, deleted or typed around it. A line that
// lost its place (cut, deleted, pasted) is written whole only where exactly one line of the
// file shows as it does, one that lost its place too; else as it is shown. A deleted line
// never comes back in another's stead.
TEST_F(ShortenedText, EachNotesLineIsWrittenFromItsOwnWholeLine) {
    const std::string shared = Long("Shared: ", 70000);
    const std::string first = shared + " first", second = shared + " second";
    const std::string firstPart = Shown(notesLine);
    ASSERT_LT(firstPart.size(), notesLine.size());
    struct Case {
        std::string what, onDisk;
        std::function<void(NotesHand&)> edit;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"the last line moved above the one before it",
         "Shopping list@@@" + notesLine + "@@@" + otherNotesLine,
         [](NotesHand& hand) {
             hand.Select(hand.End(1), hand.End(2) - hand.End(1)).Press("Ctrl+X");
             hand.Select(hand.End(0), 0).Press("Ctrl+V");
         },
         "Shopping list@@@" + otherNotesLine + "@@@" + notesLine + "\n"},
        {"the first of two alike deleted", "Shopping list@@@" + first + "@@@" + second,
         [](NotesHand& hand) { hand.SelectLine(1).Press("Del"); }, "Shopping list@@@" + second + "\n"},
        {"the second of two alike deleted", "Shopping list@@@" + first + "@@@" + second,
         [](NotesHand& hand) { hand.Select(hand.End(1), hand.End(2) - hand.End(1)).Press("Del"); },
         "Shopping list@@@" + first + "\n"},
        {"a line typed above both", "Shopping list@@@" + first + "@@@" + second,
         [](NotesHand& hand) {
             hand.Select(0, 0);
             LayerTesting::TypeText(*hand.Field(), "Seeds\r");
         },
         "Seeds@@@Shopping list@@@" + first + "@@@" + second + "\n"},
        {"a long line deleted beside a line of just what it shows",
         "Shopping list@@@" + notesLine + "@@@" + firstPart,
         [](NotesHand& hand) { hand.SelectLine(1).Press("Del"); }, "Shopping list@@@" + firstPart + "\n"},
        {"of two alike, the first deleted and the other cut and pasted",
         "Shopping list@@@" + first + "@@@" + second + "@@@Seeds",
         [](NotesHand& hand) {
             hand.SelectLine(1).Press("Del");
             hand.SelectLine(1).Press("Ctrl+X");
             hand.Select(0, 0).Press("Ctrl+V");
         },
         Shown(second) + "@@@Shopping list@@@Seeds\n"},
        {"of two alike, the first cut and pasted while the other stays",
         "Shopping list@@@" + first + "@@@" + second,
         [](NotesHand& hand) {
             hand.SelectLine(1).Press("Ctrl+X");
             hand.Select(0, 0).Press("Ctrl+V");
         },
         Shown(first) + "@@@Shopping list@@@" + second + "\n"},
        {"a copy pasted above a long first line", notesLine + "@@@Shopping list@@@" + otherNotesLine,
         [](NotesHand& hand) {
             hand.SelectLine(0).Press("Ctrl+C");
             hand.Select(0, 0).Press("Ctrl+V");
         },
         firstPart + "@@@" + notesLine + "@@@Shopping list@@@" + otherNotesLine + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestEnv::WriteFile(NotesFile(), c.onDisk);
        // The notes are read again as the budget opens again.
        Click(main->budgetList, 2);
        Click(main->budgetList, 1);
        Script().messages.clear();
        NotesHand hand(main);
        c.edit(hand);
        main->notesFld->LostFocus();
        EXPECT_TRUE(Script().messages.empty()) << Script().messages[0].message.substr(0, 200);
        const std::string written = Read(NotesFile());
        EXPECT_TRUE(written == c.expected)
            << written.substr(0, 40) << " ... " << written.size() << " bytes, not " << c.expected.size();
    }
}
