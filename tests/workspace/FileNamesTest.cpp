// Budgets and categories whose names make the same file name: a key and a category name
// are joined with nothing between them, "/" is stored as ":", and the list reader falls
// back to the name without the key's two leading blanks. Names are checked as the files
// they make, and no file that another budget names is deleted or overwritten.

#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "dialogs/CategoryWindow.h"
#include "dialogs/newBudgetWindow.h"
#include "platform/Application.h"
#include "platform/MenuBar.h"
#include "platform/Testing.h"
#include "platform/Text.h"
#include "platform/Timer.h"
#include "platform/WidgetTesting.h"
#include "shell/App.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <sys/resource.h>
#include <unistd.h>

namespace {
using Rows = std::vector<std::string>;

bool Says(const std::string& told, const std::string& part) {
    return told.find(part) != std::string::npos;
}

class FileNames : public WorkspaceFixture {
  public:
    using WorkspaceFixture::AddCategory;
    using WorkspaceFixture::NewBudget;
    // A budget on disk: its key in the budget list, its category file and, for each
    // category with items, their expense file.
    struct Category {
        std::string name;
        std::string items; // "" for none (no file)
    };
    void WriteBudget(const std::string& name, const std::vector<Category>& categories) {
        bookList += "  " + name + "\n";
        TestEnv::WriteFile(Support() + "/BookList", bookList);
        std::vector<std::pair<std::string, std::string>> allotted;
        for (const auto& category : categories) {
            allotted.push_back({category.name, "10.00"});
            if (!category.items.empty())
                TestEnv::WriteFile(BookFile(FileName("  " + name + category.name + "ExpenseData")),
                                   category.items);
        }
        TestEnv::WriteFile(BookFile(FileName("  " + name + "CategoryData")), Categories(allotted));
    }
    static std::string FileName(std::string name) {
        for (char& c : name)
            if (c == '/') c = ':';
        return name;
    }
    static std::string Item(const std::string& description) {
        return Line({description, "5.00", "5.00", "0.00", ""});
    }

    int Row(const std::string& name) const {
        for (int row = 1; row < main->budgetList->ListCount(); ++row)
            if (main->budgetList->Cell(row, 0) == "  " + name) return row;
        ADD_FAILURE() << "no budget " << name;
        return -1;
    }
    void Open(const std::string& budget) { Click(main->budgetList, Row(budget)); }
    int CategoryRow(const std::string& name) const {
        for (int row = 1; row < main->categoryBox->ListCount(); ++row)
            if (main->categoryBox->Cell(row, 1) == name) return row;
        ADD_FAILURE() << "no category " << name;
        return -1;
    }

    // The user's actions, each through its dialog or in place, as a person does them.
    void RenameBudget(const std::string& name, const std::string& typed) {
        Open(name);
        RenameBudgetInPlace(Row(name), typed);
    }
    void RenameCategory(const std::string& name, const std::string& newName) {
        RenameCategoryInDialog(CategoryRow(name), newName);
    }

    // Every file of the data, notes and links folders with its text.
    static std::map<std::string, std::string> AllFiles() {
        std::map<std::string, std::string> files;
        for (const std::string folder : {"/Books", "/Notes", "/Resources"}) {
            if (!TestEnv::Exists(Support() + folder)) continue;
            for (const auto& entry : std::filesystem::directory_iterator(Support() + folder))
                files[folder + "/" + entry.path().filename().string()] = Read(entry.path().string());
        }
        files["BookList"] = Read(Support() + "/BookList");
        return files;
    }

    void DeleteSelectedCategory() {
        Script().answers = {0};
        ASSERT_TRUE(main->Toolbar11->Press(main->Toolbar11->Delete));
    }
    void DeleteOpenBudget() {
        Script().answers = {0};
        Press(*main->deletegroupbutton);
    }
    std::vector<std::string> ItemsOf(const std::string& category) {
        Click(main->categoryBox, CategoryRow(category));
        return Column(main->expenseBox);
    }

    // An item typed into a category as a person adds one, and saved.
    void AddItem(const std::string& category, const std::string& name) {
        Click(main->categoryBox, CategoryRow(category));
        Press(*main->addtransbtn);
        auto list = main->expenseBox;
        ASSERT_TRUE(list->Editing());
        for (const std::string& text : {name, std::string("5"), std::string("5")}) {
            list->UserEditText(text);
            list->UserKey(Chr(9));
        }
    }

    // What the user was told since the last start.
    std::vector<std::string> Told() const {
        return responder ? responder->MessageTexts() : Script().MessageTexts();
    }
    // Entries of the support folder and its folders that are no file of a budget: the
    // program's own records and temporaries.
    static std::vector<std::string> Leftovers() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Support())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(".") && name != ".pennyloft.lock") names.push_back(name);
        }
        return names;
    }

    // Alpha (X: xitem, BX: bxitem) with notes, alone on a fresh disk, and a start over it;
    // `arrange` sets up the data home first.
    void StartOverAlpha(const std::function<void()>& arrange = {}) {
        std::filesystem::remove_all(TestEnv::DataHome());
        if (arrange) arrange();
        bookList.clear();
        WriteBudget("Alpha", {{"X", Item("xitem")}, {"BX", Item("bxitem")}});
        TestEnv::WriteFile(Support() + "/Notes/  AlphaNotes", "pack light\n");
        StartAgain();
    }
    // Alpha (X) and Bravo (Y), and "Bravo" typed into Alpha's row: refused, with one notice.
    void NameRefusedInAlphasRow() {
        WriteBudget("Alpha", {{"X", Item("xitem")}});
        WriteBudget("Bravo", {{"Y", Item("yitem")}});
        Start();
        Open("Alpha");
        RenameBudgetInPlace(Row("Alpha"), "Bravo");
        ASSERT_EQ(Told().size(), 1u);
    }
    // Rename number `failing` (from 0) of the next change fails with an I/O error, once or
    // each time its file is renamed over again; failingPath tells which file it was.
    void FailRenameNumber(int failing, bool once) {
        failingPath.clear();
        LayerTesting::FailRenamesWith(
            [this, failing, once, renames = 0, failures = 0](const std::string& path) mutable {
                if (renames++ == failing) failingPath = path;
                const bool fails = path == failingPath && (!once || failures == 0);
                failures += fails;
                return fails ? EIO : 0;
            });
    }

    std::string bookList;
    std::string failingPath;
};

// A change that would make a file which another budget or category uses.
struct Clash {
    std::string what;
    std::function<void(FileNames&)> setUp; // the budgets on disk
    std::function<void(FileNames&)> act;
    std::string message; // what the user is told
};

void PrintTo(const Clash& clash, std::ostream* out) {
    *out << clash.what;
}

class FileNameClashes : public FileNames, public ::testing::WithParamInterface<Clash> {};
} // namespace

// The change is refused with a message that names, in the user's words, the two budgets or
// categories that would share a file and what to change, and no file changes.
TEST_P(FileNameClashes, AreRefusedAndChangeNoFile) {
    const Clash& c = GetParam();
    c.setUp(*this);
    Start();
    const auto before = AllFiles();
    c.act(*this);
    EXPECT_EQ(Script().MessageTexts(), Rows{c.message});
    CloseDialogs();
    EXPECT_EQ(AllFiles(), before);
}

namespace {
const std::string kNFC = "Caf\u00e9", kNFD = "Cafe\u0301";
std::string OneName(const std::string& mine, const std::string& theirs, const std::string& why,
                    const std::string& what) {
    return mine + " and " + theirs + " would be stored under one name, so one would overwrite the other." +
           why + " Please choose another name for the " + what + ".";
}
const std::string kSlash = " A \"/\" in a name is stored as \":\".";
const std::string kJoined = " A category is stored under its budget's name followed by its own.";
const std::string kFolded = " Names that differ only in capital letters, in how a letter is written (such as "
                            "\"\u00df\" and \"ss\") or in characters that do not show are stored as one.";
} // namespace

INSTANTIATE_TEST_SUITE_P(
    FileNames, FileNameClashes,
    ::testing::Values(
        Clash{"NewBudgetWithColonForSlash",
              [](FileNames& t) {
                  t.WriteBudget("Trip 1/2", {{"Food", FileNames::Item("Hotel")}});
              },
              [](FileNames& t) { t.NewBudget("Trip 1:2"); },
              OneName("The budget \"Trip 1:2\"", "the budget \"Trip 1/2\"", kSlash, "budget")},
        Clash{"RenamedBudgetWithSlashForColon",
              [](FileNames& t) {
                  t.WriteBudget("Trip 1:2", {{"Food", FileNames::Item("Hotel")}});
                  t.WriteBudget("Camp", {});
              },
              [](FileNames& t) { t.RenameBudget("Camp", "Trip 1/2"); },
              OneName("The budget \"Trip 1/2\"", "the budget \"Trip 1:2\"", kSlash, "budget")},
        Clash{"CategoryOfAShorterKey",
              [](FileNames& t) {
                  t.WriteBudget("Summer", {{"Food", FileNames::Item("Ice cream")}});
                  t.WriteBudget("Sum", {});
              },
              [](FileNames& t) {
                  t.Open("Sum");
                  t.AddCategory("merFood");
              },
              OneName("The category \"merFood\" of the budget \"Sum\"",
                      "the category \"Food\" of the budget \"Summer\"", kJoined, "category")},
        Clash{"CategoryOfALongerKey",
              [](FileNames& t) {
                  t.WriteBudget("Sum", {{"merFood", FileNames::Item("Pasta")}});
                  t.WriteBudget("Summer", {});
              },
              [](FileNames& t) {
                  t.Open("Summer");
                  t.AddCategory("Food");
              },
              OneName("The category \"Food\" of the budget \"Summer\"",
                      "the category \"merFood\" of the budget \"Sum\"", kJoined, "category")},
        Clash{"NewBudgetWhoseOwnExpenseFileIsACategorys",
              [](FileNames& t) {
                  t.WriteBudget("Home", {{"Repairs", FileNames::Item("Roof")}});
              },
              [](FileNames& t) { t.NewBudget("HomeRepairs"); },
              OneName("The budget \"HomeRepairs\"", "the category \"Repairs\" of the budget \"Home\"",
                      kJoined, "budget")},
        Clash{"CategoryWhoseFileIsABudgetsOwnExpenseFile",
              [](FileNames& t) {
                  t.WriteBudget("HomeRepairs", {});
                  t.WriteBudget("Home", {});
              },
              [](FileNames& t) {
                  t.Open("Home");
                  t.AddCategory("Repairs");
              },
              OneName("The category \"Repairs\" of the budget \"Home\"", "the budget \"HomeRepairs\"",
                      kJoined, "category")},
        Clash{"RenamedBudgetWhoseCategoryWouldTakeAnothersFile",
              [](FileNames& t) {
                  t.WriteBudget("AB", {{"Food", FileNames::Item("Bread")}});
                  t.WriteBudget("X", {{"BFood", FileNames::Item("Butter")}});
              },
              [](FileNames& t) { t.RenameBudget("X", "A"); },
              OneName("The category \"BFood\" of the budget \"A\"",
                      "the category \"Food\" of the budget \"AB\"", kJoined, "budget")},
        Clash{"RenamedCategoryWithinItsBudget",
              [](FileNames& t) {
                  t.WriteBudget("Trip",
                                {{"Food:Drink", FileNames::Item("Wine")}, {"Rent", FileNames::Item("Room")}});
              },
              [](FileNames& t) {
                  t.Open("Trip");
                  t.RenameCategory("Rent", "Food/Drink");
              },
              OneName("The category \"Food/Drink\" of the budget \"Trip\"",
                      "the category \"Food:Drink\" of the budget \"Trip\"", kSlash, "category")},
        // Its key's older file names would be the other's files: the name is that one.
        Clash{"NameWithBlanksAtItsStart",
              [](FileNames& t) {
                  t.WriteBudget("Trip", {{"Food", FileNames::Item("Hotel")}});
              },
              [](FileNames& t) { t.NewBudget("  Trip"); },
              OneName("The budget \"  Trip\"", "the budget \"Trip\"",
                      " Blanks at the start of a name do not keep it apart from the name without them.",
                      "budget")},
        Clash{"CategoryTwinInCaseOfAnothersCategory",
              [](FileNames& t) {
                  t.WriteBudget("Summer", {{"Food", FileNames::Item("Ice cream")}});
                  t.WriteBudget("Sum", {});
              },
              [](FileNames& t) {
                  t.Open("Sum");
                  t.AddCategory("merfood");
              },
              OneName("The category \"merfood\" of the budget \"Sum\"",
                      "the category \"Food\" of the budget \"Summer\"", kFolded, "category")},
        Clash{"BudgetTwinInNormalisation",
              [](FileNames& t) {
                  t.WriteBudget(kNFC, {{"Food", FileNames::Item("Cake")}});
              },
              [](FileNames& t) { t.NewBudget(kNFD); },
              OneName("The budget \"" + kNFD + "\"", "the budget \"" + kNFC + "\"", kFolded, "budget")},
        Clash{"RenamedBudgetTwinInNormalisationAndCase",
              [](FileNames& t) {
                  t.WriteBudget(kNFD, {});
                  t.WriteBudget("Home", {{"Rent", FileNames::Item("Room")}});
              },
              [](FileNames& t) { t.RenameBudget("Home", "CAF\u00c9"); },
              OneName("The budget \"CAF\u00c9\"", "the budget \"" + kNFD + "\"", kFolded, "budget")}),
    [](const ::testing::TestParamInfo<Clash>& info) { return info.param.what; });

// "BFood" of budget "A" and "Food" of budget "AB" share "  ABFoodExpenseData" (written so
// by an older version): renaming or deleting the one leaves the other's items.
TEST_F(FileNames, ChangingACategoryLeavesAFileThatAnotherBudgetNames) {
    WriteBudget("AB", {{"Food", Item("Bread")}});
    WriteBudget("A", {{"BFood", ""}, {"Fish", ""}});
    // Category "Repairs" of "Home" names the file of budget "HomeRepairs"'s own items.
    WriteBudget("Home", {{"Repairs", ""}});
    WriteBudget("HomeRepairs", {});
    TestEnv::WriteFile(BookFile("  HomeRepairsExpenseData"), Item("Paint"));
    Start();
    Open("A");
    RenameCategory("BFood", "Dairy");
    EXPECT_TRUE(Script().messages.empty());
    EXPECT_EQ(Column(main->categoryBox, 1), (Rows{"Totals", "Dairy", "Fish"}));
    EXPECT_EQ(Read(BookFile("  ADairyExpenseData")), Item("Bread"));
    EXPECT_EQ(Read(BookFile("  ABFoodExpenseData")), Item("Bread"));

    Open("Home");
    Click(main->categoryBox, CategoryRow("Repairs"));
    DeleteSelectedCategory();
    EXPECT_EQ(Column(main->categoryBox, 1), (Rows{"Totals"}));
    EXPECT_EQ(Read(BookFile("  HomeRepairsExpenseData")), Item("Paint"));
}

// The reader finds a list under the name without the key's two leading blanks where there is
// none under the full name: a deleted category's items go under both names, so a category
// made later under its name starts empty.
TEST_F(FileNames, DeletedCategoryLeavesNoItemsUnderEitherName) {
    WriteBudget("Trip", {{"Food", ""}, {"Rent", Item("Room")}});
    TestEnv::WriteFile(BookFile("TripFoodExpenseData"), Item("Hotel"));
    Start();
    Open("Trip");
    EXPECT_EQ(ItemsOf("Food"), (Rows{"Hotel"}));
    DeleteSelectedCategory();
    EXPECT_FALSE(TestEnv::Exists(BookFile("TripFoodExpenseData")));
    EXPECT_FALSE(TestEnv::Exists(BookFile("  TripFoodExpenseData")));
    AddCategory("Food");
    EXPECT_EQ(ItemsOf("Food"), Rows{});
    EXPECT_EQ(ItemsOf("Rent"), (Rows{"Room"}));
}

// Renaming carries each file from where the reader finds it, the older names included.
TEST_F(FileNames, RenamedBudgetTakesTheFilesKeptUnderTheOlderNames) {
    TestEnv::WriteFile(Support() + "/BookList", "  Trip\n");
    TestEnv::WriteFile(BookFile("TripCategoryData"), Categories({{"Food", "10.00"}, {"Rent", "20.00"}}));
    TestEnv::WriteFile(BookFile("TripFoodExpenseData"), Item("Hotel"));
    TestEnv::WriteFile(BookFile("  TripRentExpenseData"), Item("Room"));
    TestEnv::WriteFile(BookFile("TripExpenseData"), Item("Map"));
    Start();
    RenameBudget("Trip", "Camp");
    EXPECT_TRUE(Script().messages.empty());
    EXPECT_EQ(Read(Support() + "/BookList"), "  Camp\n");
    EXPECT_EQ(DataFiles(), (std::set<std::string>{"  CampCategoryData", "  CampFoodExpenseData",
                                                  "  CampRentExpenseData", "  CampExpenseData"}));
    EXPECT_EQ(Read(BookFile("  CampExpenseData")), Item("Map"));
    Click(main->budgetList, 0);
    Open("Camp");
    EXPECT_EQ(Column(main->categoryBox, 1), (Rows{"Totals", "Food", "Rent"}));
    EXPECT_EQ(ItemsOf("Food"), (Rows{"Hotel"}));
    EXPECT_EQ(ItemsOf("Rent"), (Rows{"Room"}));
}

// The files a rename wrote hold the lists on show: quitting writes none of them again.
TEST_F(FileNames, QuittingAfterARenameWritesNoListAgain) {
    WriteBudget("Trip", {{"Food", ""}});
    TestEnv::WriteFile(BookFile("  TripFoodExpenseData"), Item("Hotel"));
    Start();
    Open("Trip");
    EXPECT_EQ(ItemsOf("Food"), (Rows{"Hotel"}));
    RenameBudget("Trip", "Camp");
    ASSERT_TRUE(Script().messages.empty());
    std::map<std::string, std::string> stamps;
    for (const std::string name : {"  CampCategoryData", "  CampFoodExpenseData"})
        stamps[name] = FolderItem(BookFile(name)).ContentStamp();
    Quit();
    ASSERT_TRUE(main->IsClosed());
    for (const auto& [name, stamp] : stamps)
        EXPECT_EQ(FolderItem(BookFile(name)).ContentStamp(), stamp) << name << " was written again";
}

// A deleted budget takes its notes and links along, under every name; a budget made again
// under its name starts with none of them, and nothing writes them back meanwhile.
TEST_F(FileNames, DeletedBudgetLeavesNoNotesLinksOrItems) {
    WriteBudget("Trip", {{"Food", ""}});
    WriteBudget("Home", {});
    TestEnv::WriteFile(BookFile("TripFoodExpenseData"), Item("Hotel"));
    TestEnv::WriteFile(Support() + "/Notes/  TripNotes", "pack light\n");
    TestEnv::WriteFile(Support() + "/Resources/  TripResources",
                       "  Airline@@@https://air.example@@@web###\n");
    Start();
    Open("Trip");
    LayerClock::AdvanceTime(100);
    ASSERT_EQ(main->notesFld->Text(), "pack light");
    DeleteOpenBudget();
    EXPECT_EQ(DataFiles(), (std::set<std::string>{"  HomeCategoryData"}));
    EXPECT_FALSE(TestEnv::Exists(Support() + "/Notes/  TripNotes"));
    EXPECT_FALSE(TestEnv::Exists(Support() + "/Resources/  TripResources"));
    EXPECT_EQ(main->notesFld->Text(), "");
    // The notes field losing the focus, or the window closing, writes no notes of it back.
    main->notesFld_LostFocus();
    Open("Home");
    EXPECT_FALSE(TestEnv::Exists(Support() + "/Notes/  TripNotes"));

    NewBudget("Trip");
    LayerClock::AdvanceTime(100);
    EXPECT_EQ(main->theBudget, "  Trip");
    EXPECT_EQ(main->notesFld->Text(), "");
    EXPECT_EQ(main->resourceList->ListCount(), 0);
    AddCategory("Food");
    EXPECT_EQ(ItemsOf("Food"), Rows{});
}

// The header row reads "BUDGETS", but a budget's row holds its key with two leading blanks:
// "Budgets" is a name like any other.
TEST_F(FileNames, BudgetsIsANameLikeAnyOther) {
    WriteBudget("Home", {});
    Start();
    NewBudget("Budgets");
    EXPECT_TRUE(Script().messages.empty());
    EXPECT_EQ(Column(main->budgetList), (Rows{"BUDGETS", "  Home", "  Budgets"}));
    EXPECT_EQ(main->theBudget, "  Budgets");
    AddCategory("Food");
    Open("Home");
    Open("Budgets");
    EXPECT_EQ(main->budgetList->ListIndex(), 2);
    EXPECT_EQ(Column(main->categoryBox, 1), (Rows{"Totals", "Food"}));

    RenameBudget("Budgets", "BUDGETS");
    EXPECT_TRUE(Script().messages.empty());
    EXPECT_EQ(Read(Support() + "/BookList"), "  Home\n  BUDGETS\n");
    EXPECT_EQ(Column(main->categoryBox, 1), (Rows{"Totals", "Food"}));
    // Another budget of that name but for case is one too many.
    RenameBudget("Home", "budgets");
    EXPECT_EQ(Script().MessageTexts(),
              Rows{"That budget name is already in use. Please enter a different name."});
}

namespace {
// A budget renamed where a file of its new name would be the file that another of its own
// lists keeps now: `taker` would take the file of `taken` (as the notice names them), and
// the user is asked to rename the category `toRename` first.
struct Overlap {
    std::string what, from, to;
    std::vector<FileNames::Category> categories;
    std::string ownItems; // the items of no category, "" for no file
    std::string taker, taken, toRename;
};

void PrintTo(const Overlap& overlap, std::ostream* out) {
    *out << overlap.what;
}

class OverlappingRenames : public FileNames, public ::testing::WithParamInterface<Overlap> {};
} // namespace

// The rename is refused in the row before anything is written: the notice says which list
// would take which one's file and what to do. The name corrected to "Zed" then carries each
// list's own items, and no file of the old name is left.
TEST_P(OverlappingRenames, AreRefusedAndTheCorrectedNameKeepsEachListsOwnItems) {
    const Overlap& o = GetParam();
    WriteBudget(o.from, o.categories);
    if (!o.ownItems.empty()) TestEnv::WriteFile(BookFile("  " + o.from + "ExpenseData"), o.ownItems);
    TestEnv::WriteFile(Support() + "/Notes/  " + o.from + "Notes", "pack light\n");
    Start();
    Open(o.from);
    const auto files = AllFiles();
    std::map<std::string, std::string> stamps;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Support()))
        stamps[entry.path().string()] = FolderItem(entry.path().string()).ContentStamp();
    RenameBudgetInPlace(Row(o.from), o.to);
    ASSERT_EQ(Script().MessageTexts().size(), 1u);
    const std::string told = Script().MessageTexts()[0];
    for (const std::string& part :
         {"The budget \"" + o.from + "\" cannot be renamed \"" + o.to + "\": " + o.taker +
              " would be stored under the name of the file that holds " + o.taken + " now",
          "Please rename the category \"" + o.toRename + "\" first, or choose another name for the budget."})
        EXPECT_NE(told.find(part), std::string::npos) << part << " in: " << told;
    EXPECT_EQ(AllFiles(), files);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Support()))
        EXPECT_EQ(FolderItem(entry.path().string()).ContentStamp(), stamps[entry.path().string()])
            << entry.path() << " was written";
    EXPECT_EQ(Column(main->budgetList), (Rows{"BUDGETS", "  " + o.from}));

    LayerTesting::ProcessEvents();
    auto list = main->budgetList;
    ASSERT_TRUE(list->Editing());
    list->UserEditText("Zed");
    list->UserKey(Chr(13));
    EXPECT_EQ(Script().MessageTexts().size(), 1u);
    EXPECT_EQ(Read(Support() + "/BookList"), "  Zed\n");
    std::set<std::string> expected = {"  ZedCategoryData"};
    for (const auto& category : o.categories) {
        expected.insert("  Zed" + category.name + "ExpenseData");
        EXPECT_EQ(Read(BookFile("  Zed" + category.name + "ExpenseData")), category.items) << category.name;
    }
    if (!o.ownItems.empty()) {
        expected.insert("  ZedExpenseData");
        EXPECT_EQ(Read(BookFile("  ZedExpenseData")), o.ownItems);
    }
    EXPECT_EQ(DataFiles(), expected);
    EXPECT_FALSE(TestEnv::Exists(Support() + "/Notes/  " + o.from + "Notes"));
    EXPECT_EQ(Read(Support() + "/Notes/  ZedNotes"), "pack light\n");
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});

    StartAgain();
    Open("Zed");
    for (const auto& category : o.categories)
        EXPECT_EQ(ItemsOf(category.name), Rows{NthField(category.items, "@@@", 1)}) << category.name;
}

INSTANTIATE_TEST_SUITE_P(
    FileNames, OverlappingRenames,
    ::testing::Values(
        // "  AlphaBXExpenseData" would be X's new file; it is BX's now.
        Overlap{"LongerKey",
                "Alpha",
                "AlphaB",
                {{"X", FileNames::Item("xitem")}, {"BX", FileNames::Item("bxitem")}},
                "",
                "the items of its category \"X\"",
                "the items of its category \"BX\"",
                "BX"},
        // The same where names that differ in case are one.
        Overlap{"LongerKeyInAnotherCase",
                "Alpha",
                "alphab",
                {{"X", FileNames::Item("xitem")}, {"BX", FileNames::Item("bxitem")}},
                "",
                "the items of its category \"X\"",
                "the items of its category \"BX\"",
                "BX"},
        // "  AlphaBXExpenseData" would be BX's new file; it is X's now.
        Overlap{"ShorterKey",
                "AlphaB",
                "Alpha",
                {{"BX", FileNames::Item("bxitem")}, {"X", FileNames::Item("xitem")}},
                FileNames::Item("own"),
                "the items of its category \"BX\"",
                "the items of its category \"X\"",
                "X"},
        // "  AlphaBExpenseData" would hold the budget's own items; it is B's now.
        Overlap{"OwnItemsFileIsACategorysFile",
                "Alpha",
                "AlphaB",
                {{"B", FileNames::Item("bitem")}},
                "",
                "its items of no category",
                "the items of its category \"B\"",
                "B"},
        // "  AlphaBExpenseData" would be B's new file; it holds the budget's own items now.
        Overlap{"CategorysFileIsTheOwnItemsFile",
                "AlphaB",
                "Alpha",
                {{"B", FileNames::Item("bitem")}},
                FileNames::Item("own"),
                "the items of its category \"B\"",
                "its items of no category",
                "B"}),
    [](const ::testing::TestParamInfo<Overlap>& info) { return info.param.what; });

namespace {
// Stands in for a file system that takes two names for one file (one that folds case or
// normalises names): as each file is written, the name `twin` gives for it is linked to the
// new file, so both names reach it before and after, as they would there.
void TwinNames(const std::string& folder, std::function<std::string(const std::string&)> twin) {
    LayerTesting::BeforeEachRename([folder, twin](const std::string& finalPath) {
        const std::filesystem::path path(finalPath);
        const std::string other = twin(path.filename().string());
        if (other.empty() || path.parent_path().string() != folder) return;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("." + path.filename().string() + ".tmp-", 0) != 0) continue;
            std::filesystem::remove(folder + "/" + other);
            ASSERT_EQ(::link(entry.path().c_str(), (folder + "/" + other).c_str()), 0);
        }
    });
}

// The name with `from` at its start replaced by `to`; "" for a name without it.
std::function<std::string(const std::string&)> Swapped(const std::string& from, const std::string& to) {
    return [from, to](const std::string& name) {
        const size_t at = name.find(from);
        return at == std::string::npos ? std::string()
                                       : name.substr(0, at) + to + name.substr(at + from.size());
    };
}
} // namespace

// Renaming "Food" to "food" where both names reach one file: the old names are not deleted
// as the files of no budget, for they are the files the budget keeps.
TEST_F(FileNames, BudgetRenamedToItsNameInAnotherCaseLosesNothingWhereNamesFold) {
    WriteBudget("Food", {{"Rent", Item("Room")}, {"Fuel", Item("Gas")}});
    TestEnv::WriteFile(BookFile("  FoodExpenseData"), Item("Map"));
    TestEnv::WriteFile(Support() + "/Notes/  FoodNotes", "pack light\n");
    TestEnv::WriteFile(Support() + "/Resources/  FoodResources",
                       "  Airline@@@https://air.example@@@web###\n");
    for (const std::string& folder : {Books(), Support() + "/Notes", Support() + "/Resources"}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string twin = Swapped("  Food", "  food")(entry.path().filename().string());
            if (!twin.empty()) std::filesystem::create_hard_link(entry.path(), folder + "/" + twin);
        }
    }
    Start();
    TwinNames(Books(), Swapped("  food", "  Food"));
    RenameBudget("Food", "food");
    LayerTesting::BeforeEachRename(nullptr);
    EXPECT_TRUE(Script().messages.empty());
    EXPECT_EQ(Read(Support() + "/BookList"), "  food\n");
    for (const std::string name : {"CategoryData", "RentExpenseData", "FuelExpenseData", "ExpenseData"})
        EXPECT_TRUE(TestEnv::Exists(BookFile("  Food" + name))) << name << " is the file the budget keeps";

    Click(main->budgetList, 0);
    Open("food");
    EXPECT_EQ(Column(main->categoryBox, 1), (Rows{"Totals", "Rent", "Fuel"}));
    EXPECT_EQ(ItemsOf("Rent"), Rows{"Room"});
    EXPECT_EQ(ItemsOf("Fuel"), Rows{"Gas"});
    EXPECT_EQ(Read(BookFile("  foodExpenseData")), Item("Map"));
    EXPECT_EQ(Read(Support() + "/Notes/  foodNotes"), "pack light\n");
    EXPECT_EQ(Read(Support() + "/Resources/  foodResources"), "  Airline@@@https://air.example@@@web###\n");
}

// A category renamed from its name in decomposed form to the composed one: where the two
// names reach one file, the old name is not deleted, for it is the file of the items kept.
TEST_F(FileNames, CategoryRenamedToItsNameInAnotherFormKeepsItsItemsWhereNamesFold) {
    const std::string composed = "Caf\u00e9", decomposed = "Cafe\u0301";
    WriteBudget("Trip", {{decomposed, Item("Cake")}});
    Start();
    Open("Trip");
    TwinNames(Books(), Swapped(composed, decomposed));
    RenameCategory(decomposed, composed);
    LayerTesting::BeforeEachRename(nullptr);
    EXPECT_TRUE(Script().messages.empty());
    EXPECT_TRUE(TestEnv::Exists(BookFile("  Trip" + decomposed + "ExpenseData")));
    EXPECT_EQ(ItemsOf(composed), Rows{"Cake"});
}

// A category renamed to its own name in other capitals is taken: its own row is no clash. On
// a disk that keeps the two names apart its items go under the new name, and the old file
// goes; the next start finds them there. A name of another category in other capitals is
// still in use.
TEST_F(FileNames, CategoryRenamedToItsNameInOtherCapitalsTakesItsItemsAlong) {
    WriteBudget("Trip", {{"Festival fees", Item("Tickets")}, {"Food", Item("Cake")}});
    Start();
    Open("Trip");
    RenameCategory("Festival fees", "Festival Fees");
    EXPECT_EQ(Script().MessageTexts(), Rows{});
    EXPECT_FALSE(CategoryDialog()) << "the dialog closed";
    EXPECT_EQ(Column(main->categoryBox, 1), (Rows{"Totals", "Festival Fees", "Food"}));
    EXPECT_EQ(Read(BookFile("  TripFestival FeesExpenseData")), Item("Tickets"));
    EXPECT_FALSE(TestEnv::Exists(BookFile("  TripFestival feesExpenseData")));
    EXPECT_NE(Read(BookFile("  TripCategoryData")).find("@@@Festival Fees@@@"), std::string::npos);

    RenameCategory("Festival Fees", "FOOD");
    EXPECT_EQ(Script().MessageTexts(),
              (Rows{"That category name is already in use. Please enter a different name."}));
    CloseDialogs();
    EXPECT_EQ(Column(main->categoryBox, 1), (Rows{"Totals", "Festival Fees", "Food"}));

    Quit();
    ASSERT_TRUE(main->IsClosed());
    StartAgain();
    Open("Trip");
    EXPECT_EQ(ItemsOf("Festival Fees"), Rows{"Tickets"});
    EXPECT_EQ(ItemsOf("Food"), Rows{"Cake"});
}

// A start that finds the note of a rename goes by the budget list: the side it names is the
// budget's and the other side goes, but nothing that a budget names; where the list names
// neither key or is missing, nothing goes, and the note stays and is told of.
TEST_F(FileNames, StartSettlesARenameByWhatTheBudgetListSays) {
    struct Case {
        std::string list;
        std::string kept, gone; // "" for none
    } cases[] = {
        {"  Zed\n", "Zed", "Alpha"},
        {"  Alpha\n", "Alpha", "Zed"},
        {"  Other\n", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("budget list \"" + c.list + "\"");
        std::filesystem::remove_all(TestEnv::DataHome());
        for (const std::string key : {"  Alpha", "  Zed"}) {
            TestEnv::WriteFile(BookFile(key + "CategoryData"), Categories({{"X", "10.00"}, {"BX", "10.00"}}));
            TestEnv::WriteFile(BookFile(key + "XExpenseData"), Item(key + " xitem"));
            TestEnv::WriteFile(BookFile(key + "BXExpenseData"), Item(key + " bxitem"));
            TestEnv::WriteFile(Support() + "/Notes/" + key + "Notes", key + " notes\n");
        }
        if (!c.list.empty()) TestEnv::WriteFile(Support() + "/BookList", c.list);
        TestEnv::WriteFile(Support() + "/FormerNames", "  Alpha\n  Zed\nX\nBX\n");
        StartAgain();
        const std::vector<std::string> told = Told();
        std::set<std::string> expected;
        for (const std::string key : {"Alpha", "Zed"})
            if (key != c.gone)
                for (const std::string list : {"CategoryData", "XExpenseData", "BXExpenseData"})
                    expected.insert("  " + key + list);
        EXPECT_EQ(DataFiles(), expected);
        if (!c.gone.empty()) {
            EXPECT_TRUE(told.empty()) << told[0];
            EXPECT_FALSE(TestEnv::Exists(Support() + "/FormerNames"));
            EXPECT_FALSE(TestEnv::Exists(Support() + "/Notes/  " + c.gone + "Notes"));
            EXPECT_EQ(Read(Support() + "/Notes/  " + c.kept + "Notes"), "  " + c.kept + " notes\n");
            Open(c.kept);
            EXPECT_EQ(ItemsOf("BX"), Rows{"  " + c.kept + " bxitem"});
        } else {
            EXPECT_TRUE(TestEnv::Exists(Support() + "/FormerNames"));
            ASSERT_EQ(told.size(), 1u);
            EXPECT_TRUE(Says(told[0], "deletes none") && Says(told[0], Support())) << told[0];
        }
    }
}

// A note whose side to go is known waits while another budget's category list cannot be
// read (its files, which the old names may reach, are not known): nothing goes, the note
// stays and is told; once the list can be read, the next start settles it.
TEST_F(FileNames, StartSettlesNoRenameWhileABudgetsCategoriesCannotBeRead) {
    WriteBudget("Zed", {{"X", Item("zed's")}});
    TestEnv::WriteFile(BookFile("  AlphaXExpenseData"), Item("old"));
    std::filesystem::create_directory(BookFile("  OtherCategoryData"));
    TestEnv::WriteFile(Support() + "/BookList", "  Zed\n  Other\n");
    TestEnv::WriteFile(Support() + "/FormerNames", "  Alpha\n  Zed\nX\n");
    Start();
    EXPECT_TRUE(TestEnv::Exists(BookFile("  AlphaXExpenseData")));
    EXPECT_TRUE(TestEnv::Exists(Support() + "/FormerNames"));
    const std::vector<std::string> told = Told();
    EXPECT_TRUE(std::any_of(told.begin(), told.end(), [](const std::string& t) {
        return Says(t, "waits") && Says(t, "OtherCategoryData");
    })) << ::testing::PrintToString(told);

    std::filesystem::remove(BookFile("  OtherCategoryData"));
    StartAgain();
    EXPECT_FALSE(TestEnv::Exists(BookFile("  AlphaXExpenseData")));
    EXPECT_FALSE(TestEnv::Exists(Support() + "/FormerNames"));
    EXPECT_EQ(Read(BookFile("  ZedXExpenseData")), Item("zed's"));
}

// The note of a rename without its two keys, or with a third, tells nothing: it is no note
// of ours and goes. A budget left under its old name and files under the new one's are kept.
TEST_F(FileNames, ANoteThatNamesNoRenameDeletesNothing) {
    WriteBudget("Alpha", {{"X", Item("xitem")}});
    TestEnv::WriteFile(BookFile("  ZedXExpenseData"), Item("zed's"));
    TestEnv::WriteFile(Support() + "/FormerNames", "  Zed\nX\n");
    Start();
    EXPECT_EQ(DataFiles(),
              (std::set<std::string>{"  AlphaCategoryData", "  AlphaXExpenseData", "  ZedXExpenseData"}));
    EXPECT_FALSE(TestEnv::Exists(Support() + "/FormerNames"));
}

// A rename whose new file cannot be written (a folder stands in its place) changes nothing:
// the budget keeps its name, what the rename had written goes, and the user is told once
// which file could not be saved where, and why.
TEST_F(FileNames, RenameThatCannotBeWrittenChangesNothing) {
    WriteBudget("Alpha", {{"X", Item("xitem")}, {"BX", Item("bxitem")}});
    Start();
    const auto before = AllFiles();
    LayerTesting::BeforeEachRename([&](const std::string& finalPath) {
        if (finalPath == BookFile("  ZedBXExpenseData")) TestEnv::WriteFile(finalPath + "/in the way", "");
    });
    RenameBudget("Alpha", "Zed");
    LayerTesting::BeforeEachRename(nullptr);
    std::filesystem::remove_all(BookFile("  ZedBXExpenseData"));
    auto after = AllFiles();
    after.erase("/Notes/  AlphaNotes"); // the notes on show, saved under the old name first
    EXPECT_EQ(after, before);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    EXPECT_EQ(Column(main->budgetList), (Rows{"BUDGETS", "  Alpha"}));
    ASSERT_EQ(Script().messages.size(), 1u);
    EXPECT_EQ(Script().messages[0].message,
              "Pennyloft could not rename the budget \"Alpha\" to \"Zed\": it could not save "
              "\"ZedBXExpenseData\" in " +
                  Books() + ". The system says: " + std::strerror(EISDIR) +
                  ". The budget keeps its name and every file: nothing of the new name was left.");
    EXPECT_EQ(ItemsOf("X"), Rows{"xitem"});
    EXPECT_EQ(ItemsOf("BX"), Rows{"bxitem"});
}

// Items whose save was refused (the disk would not sync their file) are not on Alpha's
// files: a rename then, which carries those files, is refused, so that the new name neither
// lacks the items nor counts them as saved. Once they are saved, the rename takes them along.
TEST_F(FileNames, RenameWaitsForTheEditsThatCouldNotBeSaved) {
    WriteBudget("Alpha", {{"X", Item("xitem")}, {"Y", Item("yitem")}});
    Start();
    Open("Alpha");
    LayerTesting::FailSyncsWith(
        [&](const std::string& path) { return path == BookFile("  AlphaXExpenseData") ? EIO : 0; });
    AddItem("X", "new");
    ASSERT_FALSE(Told().empty());
    const auto before = AllFiles();
    Script().messages.clear();
    RenameBudgetInPlace(Row("Alpha"), "Zed");
    LayerTesting::FailSyncsWith(nullptr);
    EXPECT_EQ(AllFiles(), before);
    EXPECT_EQ(Column(main->budgetList), (Rows{"BUDGETS", "  Alpha"}));
    ASSERT_FALSE(Told().empty());
    EXPECT_TRUE(Says(Told().back(), "keeps its name: your latest changes")) << Told().back();
    CloseDialogs();

    EXPECT_EQ(ItemsOf("Y"), Rows{"yitem"}); // leaving X saves its items
    RenameBudgetInPlace(Row("Alpha"), "Zed");
    EXPECT_EQ(Column(main->budgetList), (Rows{"BUDGETS", "  Zed"}));
    StartAgain();
    Open("Zed");
    EXPECT_EQ(ItemsOf("X"), (Rows{"xitem", "new"}));
}

// "Alpha" renamed "Zed", stopped at each step in turn (the note, each file of the budget, and
// the budget list last): refused with an I/O error, or killed before that step's file goes in
// place. Refused, the window and the disk keep Alpha with every item, the user is told why
// and that nothing of the new name was left; killed, the next start finds Alpha whole, with
// nothing of the new name and nothing said. Either way the start after is as quiet.
TEST_F(FileNames, RenameStoppedAtAnyStepLeavesTheBudgetWholeUnderItsOldName) {
    struct Killed {};
    auto expectAllUnderAlpha = [&] {
        EXPECT_EQ(Read(Support() + "/BookList"), "  Alpha\n");
        EXPECT_EQ(DataFiles(), (std::set<std::string>{"  AlphaCategoryData", "  AlphaXExpenseData",
                                                      "  AlphaBXExpenseData"}));
        EXPECT_EQ(Read(Support() + "/Notes/  AlphaNotes"), "pack light\n");
        EXPECT_EQ(std::filesystem::directory_iterator(Support() + "/Notes")->path().filename(),
                  "  AlphaNotes");
        EXPECT_FALSE(TestEnv::Exists(Support() + "/FormerNames"));
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    };
    for (const bool killed : {false, true}) {
        std::set<std::string> stopped;
        for (int step = 0;; ++step) {
            SCOPED_TRACE((killed ? "killed at step " : "refused at step ") + std::to_string(step));
            StartOverAlpha();
            std::string stoppedAt;
            int renames = 0;
            auto stopHere = [&](const std::string& path) {
                if (renames++ != step) return false;
                stoppedAt = path;
                return true;
            };
            // The layer reports the kill as an error of the action, which the next start forgets.
            responder->errorReportsExpected = killed;
            if (killed)
                LayerTesting::BeforeEachRename([&](const std::string& path) {
                    if (stopHere(path)) throw Killed();
                });
            else
                LayerTesting::FailRenamesWith(
                    [&](const std::string& path) { return stopHere(path) ? EIO : 0; });
            RenameBudget("Alpha", "Zed");
            LayerTesting::BeforeEachRename(nullptr);
            LayerTesting::FailRenamesWith(nullptr);
            if (stoppedAt.empty()) {
                EXPECT_EQ(Column(main->budgetList), (Rows{"BUDGETS", "  Zed"}));
                break;
            }
            stopped.insert(stoppedAt);
            if (!killed) {
                EXPECT_EQ(Column(main->budgetList), (Rows{"BUDGETS", "  Alpha"}));
                EXPECT_EQ(main->StaticText2->Text(), "Alpha Categories");
                const std::vector<std::string> told = Told();
                ASSERT_EQ(told.size(), 1u);
                EXPECT_TRUE(Says(told[0], std::strerror(EIO)) &&
                            Says(told[0], "The budget keeps its name and every file: nothing of the new name "
                                          "was left."))
                    << told[0];
                expectAllUnderAlpha();
                EXPECT_EQ(ItemsOf("BX"), Rows{"bxitem"});
            }
            StartAgain();
            EXPECT_TRUE(Told().empty()) << Told()[0];
            expectAllUnderAlpha();
            Open("Alpha");
            EXPECT_EQ(ItemsOf("X"), Rows{"xitem"});
            EXPECT_EQ(ItemsOf("BX"), Rows{"bxitem"});
        }
        for (const std::string& path :
             {Support() + "/FormerNames", BookFile("  ZedCategoryData"), BookFile("  ZedBXExpenseData"),
              Support() + "/Notes/  ZedNotes", Support() + "/BookList"})
            EXPECT_TRUE(stopped.contains(path)) << path << " never stopped";
    }
}

namespace {
// What the user does after a rename was refused at the budget list and its note could not be
// removed either: edits on, opens another budget and back, makes a new budget of the name
// refused, quits, or the program is killed.
enum class NextMove { Edit, Switch, NewBudgetOfTheNewName, Quit, Kill };

void PrintTo(NextMove move, std::ostream* out) {
    const char* names[] = {"Edit", "Switch", "NewBudgetOfTheNewName", "Quit", "Kill"};
    *out << names[static_cast<int>(move)];
}

class RenameRefusedAtTheBudgetList : public FileNames, public ::testing::WithParamInterface<NextMove> {};
} // namespace

// The budget list refuses its rename for a moment, and the note, which a folder stands in
// for until then, can be neither read nor removed (a disk or a server that refuses, then
// recovers): the user is told that the budget keeps its name and what stays of the new one;
// whatever the user does next, the next start on a working disk deletes nothing of Alpha's,
// every edit made meanwhile included, and the files of the new name go with the note, unless
// a budget of that name took them.
TEST_P(RenameRefusedAtTheBudgetList, LosesNoEditWhateverTheNextStartFinds) {
    StartOverAlpha();
    const std::string note = Support() + "/FormerNames", aside = TestEnv::Root() + "/note";
    LayerTesting::FailRenamesWith([&](const std::string& path) {
        if (path != Support() + "/BookList") return 0;
        if (!TestEnv::Exists(aside)) {
            std::filesystem::rename(note, aside);
            TestEnv::WriteFile(note + "/in the way", "");
        }
        return EROFS;
    });
    RenameBudget("Alpha", "Zed");
    LayerTesting::FailRenamesWith(nullptr);
    ASSERT_TRUE(TestEnv::Exists(aside));
    EXPECT_EQ(Column(main->budgetList), (Rows{"BUDGETS", "  Alpha"}));
    std::vector<std::string> told = Told();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(Says(told[0], std::strerror(EROFS)) &&
                Says(told[0], "The budget keeps its name and every file.") &&
                Says(told[0], "cannot be read now"))
        << told[0];
    EXPECT_TRUE(TestEnv::Exists(BookFile("  ZedCategoryData")));

    std::vector<std::string> alphaItems = {"xitem"};
    switch (GetParam()) {
    case NextMove::Edit: {
        std::string name = "late";
        AddItem("X", name);
        alphaItems.push_back(name);
        break;
    }
    case NextMove::Switch:
        Click(main->budgetList, 0);
        Open("Alpha");
        break;
    case NextMove::NewBudgetOfTheNewName:
        NewBudget("Zed");
        ASSERT_EQ(main->theBudget, "  Zed");
        EXPECT_EQ(Column(main->categoryBox, 1), (Rows{"Totals", "X", "BX"}));
        break;
    case NextMove::Quit:
        Quit();
        break;
    case NextMove::Kill:
        break;
    }
    StartAgain([&] {
        std::filesystem::remove_all(note);
        std::filesystem::rename(aside, note);
    });
    told = Told();
    EXPECT_TRUE(told.empty()) << told[0];
    EXPECT_FALSE(TestEnv::Exists(note));
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    const bool zedKept = GetParam() == NextMove::NewBudgetOfTheNewName;
    EXPECT_EQ(TestEnv::Exists(BookFile("  ZedBXExpenseData")), zedKept);
    EXPECT_EQ(TestEnv::Exists(Support() + "/Notes/  ZedNotes"), zedKept);
    Open("Alpha");
    EXPECT_EQ(ItemsOf("X"), alphaItems);
    EXPECT_EQ(ItemsOf("BX"), Rows{"bxitem"});
    EXPECT_EQ(Read(Support() + "/Notes/  AlphaNotes"), "pack light\n");
}

INSTANTIATE_TEST_SUITE_P(NextMoves, RenameRefusedAtTheBudgetList,
                         ::testing::Values(NextMove::Edit, NextMove::Switch, NextMove::NewBudgetOfTheNewName,
                                           NextMove::Quit, NextMove::Kill));

// A rename whose new names already reach files that no budget names (the files of a budget
// whose list lost its line) is refused in the user's words, and writes over none of them.
TEST_F(FileNames, RenameOntoFilesThatLieThereIsRefused) {
    WriteBudget("Alpha", {{"X", Item("xitem")}});
    TestEnv::WriteFile(Support() + "/Notes/  ZedNotes", "zed's own\n");
    Start();
    RenameBudget("Alpha", "Zed");
    const std::vector<std::string> told = Told();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0],
              "The budget \"Alpha\" cannot be renamed \"Zed\": the file \"ZedNotes\" already lies in " +
                  Support() +
                  "/Notes, and no budget names it. Pennyloft does not write over a file it "
                  "does not know. A new budget named \"Zed\" takes such files as its own, so "
                  "that you can look at them or delete them. Please choose another name for "
                  "the budget.");
    EXPECT_EQ(Read(Support() + "/Notes/  ZedNotes"), "zed's own\n");
    EXPECT_EQ(Read(Support() + "/BookList"), "  Alpha\n");
    EXPECT_FALSE(TestEnv::Exists(Support() + "/FormerNames"));
}

// The note of a rename deletes nothing that may be a kept budget's file: not while a
// budget's categories cannot be read (a folder stands here in place of the category file,
// which no one can read as a file), when the note stays for a later start; nor when a file
// of its name is larger than any the program writes, which is not read whole and names
// nothing.
TEST_F(FileNames, FormerNamesDeleteNothingOfABudgetWhoseFilesAreNotKnown) {
    struct Case {
        std::string what;
        bool unreadableCategories;
        std::string formerNames;
        std::string kept;
        bool recordStays;
    } cases[] = {
        {"unreadable categories", true, "  Tri\n  Trip\npFood\n", "  TripFoodExpenseData", true},
        {"oversized record", false, "  Gone\nFood\n", "  GoneFoodExpenseData", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(TestEnv::DataHome());
        bookList.clear();
        WriteBudget("Trip", {{"Food", Item("Bread")}});
        TestEnv::WriteFile(BookFile(c.kept), Item("Bread"));
        if (c.unreadableCategories) {
            std::filesystem::remove(BookFile("  TripCategoryData"));
            std::filesystem::create_directory(BookFile("  TripCategoryData"));
        }
        const std::string record = Support() + "/FormerNames";
        TestEnv::WriteFile(record, c.formerNames);
        if (!c.recordStays) std::filesystem::resize_file(record, 20 << 20);
        StartAgain();
        EXPECT_EQ(Read(BookFile(c.kept)), Item("Bread"));
        EXPECT_EQ(TestEnv::Exists(record), c.recordStays);
    }
}

namespace {
// What the user does once a name typed into Alpha's row was refused as Return ended it: gives
// up with Escape, types a name that is free, presses Return again, or clicks another budget.
enum class AfterRefusal { Escape, Corrected, ReturnAgain, ClickElsewhere };

void PrintTo(AfterRefusal then, std::ostream* out) {
    *out << (then == AfterRefusal::Escape        ? "Escape"
             : then == AfterRefusal::Corrected   ? "Corrected"
             : then == AfterRefusal::ReturnAgain ? "ReturnAgain"
                                                 : "ClickElsewhere");
}

class RefusedRename : public FileNames, public ::testing::WithParamInterface<AfterRefusal> {};
} // namespace

// A name refused in Alpha's row belongs to that row: the edit opens again there, and what
// the user does next acts on Alpha alone; a click on another budget gives the name up (the
// user is told that Alpha keeps its name) and opens that budget. After the next start each
// budget still holds its own category and items, under two names.
TEST_P(RefusedRename, BelongsToItsRowWhateverIsClickedMeanwhile) {
    WriteBudget("Alpha", {{"X", Item("xitem")}});
    WriteBudget("Bravo", {{"Y", Item("yitem")}});
    Start();
    Open("Alpha");
    const int alpha = Row("Alpha");
    auto list = main->budgetList;
    list->SimulateDoubleClick(alpha, 0);
    ASSERT_TRUE(list->Editing());
    list->UserEditText("Bravo");
    EXPECT_EQ(Column(list), (Rows{"BUDGETS", "  Alpha", "  Bravo"})) << "the typed name is the editor's";
    list->UserKey(Chr(13));
    EXPECT_EQ(Told(), Rows{"That budget name is already in use. Please enter a different name."});
    // Below it, what becomes of the rename.
    EXPECT_NE(
        Script().messages.back().explanation.find("keeps the name \"Alpha\" until you enter another one"),
        std::string::npos);
    EXPECT_EQ(main->theBudget, "  Alpha");
    EXPECT_EQ(Column(list), (Rows{"BUDGETS", "  Alpha", "  Bravo"}));
    LayerTesting::ProcessEvents();
    ASSERT_TRUE(list->Editing());
    EXPECT_EQ(list->EditRow(), alpha);
    EXPECT_EQ(list->EditText(), "Bravo");
    EXPECT_EQ(Column(list), (Rows{"BUDGETS", "  Alpha", "  Bravo"}));

    switch (GetParam()) {
    case AfterRefusal::Escape:
        list->UserKey(Chr(27));
        break;
    case AfterRefusal::Corrected:
        list->UserEditText("Charlie");
        list->UserKey(Chr(13));
        break;
    case AfterRefusal::ReturnAgain:
        list->UserKey(Chr(13));
        EXPECT_EQ(Told().size(), 2u) << "refused again";
        LayerTesting::ProcessEvents();
        ASSERT_TRUE(list->Editing());
        list->UserKey(Chr(27));
        break;
    case AfterRefusal::ClickElsewhere:
        Click(list, Row("Bravo"));
        ASSERT_EQ(Told().size(), 2u) << "given up, and told";
        EXPECT_NE(
            Script().messages.back().explanation.find("keeps the name \"Alpha\": the new name was given up"),
            std::string::npos)
            << Script().messages.back().explanation;
        EXPECT_EQ(main->theBudget, "  Bravo");
        break;
    }
    LayerTesting::ProcessEvents();
    EXPECT_FALSE(list->Editing());
    const std::string alphaNow = GetParam() == AfterRefusal::Corrected ? "Charlie" : "Alpha";
    EXPECT_EQ(Column(list), (Rows{"BUDGETS", "  " + alphaNow, "  Bravo"}));
    Click(list, Row("Bravo"));
    EXPECT_EQ(main->theBudget, "  Bravo");

    StartAgain();
    EXPECT_EQ(Column(main->budgetList), (Rows{"BUDGETS", "  " + alphaNow, "  Bravo"}));
    Open(alphaNow);
    EXPECT_EQ(Column(main->categoryBox, 1), (Rows{"Totals", "X"}));
    EXPECT_EQ(ItemsOf("X"), Rows{"xitem"});
    Open("Bravo");
    EXPECT_EQ(Column(main->categoryBox, 1), (Rows{"Totals", "Y"}));
    EXPECT_EQ(ItemsOf("Y"), Rows{"yitem"});
}

INSTANTIATE_TEST_SUITE_P(FileNames, RefusedRename,
                         ::testing::Values(AfterRefusal::Escape, AfterRefusal::Corrected,
                                           AfterRefusal::ReturnAgain, AfterRefusal::ClickElsewhere));

// A budget that opens by other means than a click (a new one) while a refused name waits
// in another row gives that name up; the row keeps its name and the user is told.
TEST_F(FileNames, ARefusedRenameIsGivenUpWhenANewBudgetOpens) {
    NameRefusedInAlphasRow();
    NewBudget("Delta");
    LayerTesting::ProcessEvents();
    EXPECT_FALSE(main->budgetList->Editing());
    EXPECT_EQ(main->theBudget, "  Delta");
    EXPECT_EQ(Column(main->budgetList), (Rows{"BUDGETS", "  Alpha", "  Bravo", "  Delta"}));
    ASSERT_EQ(Told().size(), 2u) << ::testing::PrintToString(Told());
    EXPECT_EQ(Script().messages[1].explanation,
              "The budget keeps the name \"Alpha\": the new name was given up.");
    StartAgain();
    Open("Alpha");
    EXPECT_EQ(ItemsOf("X"), Rows{"xitem"});
}

// "Create new Budget" (the "+", which takes no focus) pressed while a name is typed into
// Alpha's row, then the new budget named "Alpha". The typed name was never Alpha's: the press
// settles it first, refused ("Bravo" is in use, and the user is told Alpha keeps its name) or
// taken ("Zed"). There are never two budgets of one name, Alpha's category and items stay
// with it, and a new budget starts empty, with no notes, links or items of the old one.
TEST_F(FileNames, ANewBudgetWhileANameIsTypedSeesOnlyAcceptedNames) {
    for (const std::string typed : {"Bravo", "Zed"}) {
        SCOPED_TRACE(typed);
        std::filesystem::remove_all(Support());
        std::filesystem::create_directories(Books());
        bookList.clear();
        WriteBudget("Alpha", {{"X", Item("xitem")}});
        WriteBudget("Bravo", {{"Y", Item("yitem")}});
        TestEnv::WriteFile(Support() + "/Notes/  AlphaNotes", "alpha notes\n");
        TestEnv::WriteFile(Support() + "/Resources/  AlphaResources",
                           "Site@@@https://example.org/@@@web###\n");
        StartAgain();
        Open("Alpha");
        auto list = main->budgetList;
        list->SimulateDoubleClick(Row("Alpha"), 0);
        ASSERT_TRUE(list->Editing());
        list->UserEditText(typed);
        NewBudget("Alpha");
        const bool renamed = typed == "Zed";
        const std::vector<std::string> told = Told();
        if (renamed) {
            EXPECT_TRUE(told.empty()) << ::testing::PrintToString(told);
            EXPECT_EQ(Column(list), (Rows{"BUDGETS", "  Zed", "  Bravo", "  Alpha"}));
            EXPECT_EQ(main->theBudget, "  Alpha");
            EXPECT_EQ(Column(main->categoryBox, 1), Rows{"Totals"});
            EXPECT_EQ(main->notesFld->Text(), "");
            EXPECT_EQ(main->resourceList->ListCount(), 0);
            AddCategory("X");
            EXPECT_EQ(ItemsOf("X"), Rows{});
        } else {
            ASSERT_EQ(told.size(), 2u) << ::testing::PrintToString(told);
            EXPECT_EQ(told[0], "That budget name is already in use. Please enter a different name.");
            EXPECT_EQ(responder->messages[0].explanation,
                      "The budget keeps the name \"Alpha\": the new name was given up.");
            EXPECT_EQ(told[1], "That budget name is already in use. Please enter a different name.");
            CloseDialogs();
            EXPECT_EQ(Column(list), (Rows{"BUDGETS", "  Alpha", "  Bravo"}));
        }
        LayerTesting::ProcessEvents();
        EXPECT_FALSE(list->Editing());

        StartAgain();
        const std::string oldAlpha = renamed ? "Zed" : "Alpha";
        EXPECT_EQ(Read(Support() + "/BookList"),
                  renamed ? "  Zed\n  Bravo\n  Alpha\n" : "  Alpha\n  Bravo\n");
        Open(oldAlpha);
        EXPECT_EQ(Column(main->categoryBox, 1), (Rows{"Totals", "X"}));
        EXPECT_EQ(ItemsOf("X"), Rows{"xitem"});
        EXPECT_EQ(main->notesFld->Text(), "alpha notes");
        ASSERT_GE(main->resourceList->ListCount(), 1);
        EXPECT_EQ(main->resourceList->Cell(0, 0), "Site");
        if (renamed) {
            Open("Alpha");
            EXPECT_EQ(Column(main->categoryBox, 1), (Rows{"Totals", "X"}));
            EXPECT_EQ(ItemsOf("X"), Rows{});
            EXPECT_EQ(main->notesFld->Text(), "");
        }
    }
}

// Every command settles a name still typed into a budget's row before it acts, as a click
// in the list does: a menu item, a toolbar button, a button that takes no focus, a click on
// a heading, a drag. The rename is then on disk, whatever the command did next.
TEST_F(FileNames, EveryCommandSettlesANameStillTyped) {
    struct Command {
        std::string what;
        std::function<void()> act;
    } commands[] = {
        {"File > New Category", [&] { ChooseMenuItem(*main->MenuBar, "FileNewAccount"); }},
        {"the toolbar's Add", [&] { main->Toolbar11->Press(main->Toolbar11->Add); }},
        {"the items' +", [&] { Press(*main->addtransbtn); }},
        {"a heading of the items", [&] { main->expenseBox->UserHeaderPress(0); }},
        {"a drag in the budget list", [&] { main->budgetList->UserDragReorder(2, 1); }},
    };
    WriteBudget("Alpha", {{"X", Item("xitem")}});
    WriteBudget("Bravo", {{"Y", Item("yitem")}});
    Start();
    std::string name = "Alpha";
    for (const Command& command : commands) {
        SCOPED_TRACE(command.what);
        Open(name);
        ItemsOf("X");
        auto list = main->budgetList;
        list->SimulateDoubleClick(Row(name), 0);
        ASSERT_TRUE(list->Editing());
        const std::string typed = name + "1";
        list->UserEditText(typed);
        command.act();
        CloseDialogs();
        LayerTesting::ProcessEvents();
        EXPECT_FALSE(list->Editing());
        EXPECT_NE(Read(Support() + "/BookList").find("  " + typed + "\n"), std::string::npos)
            << Read(Support() + "/BookList");
        name = typed;
    }
}

// Files that lie under a new budget's or category's names are its own: a budget whose list
// lost its line comes back whole as a new budget of its name, and a new category shows the
// items under its name. Nothing is deleted, and a file that another budget names is never
// touched.
TEST_F(FileNames, ANewBudgetOrCategoryTakesWhatItsNamesFind) {
    WriteBudget("Home", {{"Rent", Item("rent")}});
    // Budget "Gh" with a category "ostY" names the file "  GhostYExpenseData".
    WriteBudget("Gh", {{"ostY", Item("ghost's own")}});
    TestEnv::WriteFile(BookFile("  GhostCategoryData"), Categories({{"X", "10.00"}}));
    TestEnv::WriteFile(BookFile("  GhostXExpenseData"), Item("kept"));
    TestEnv::WriteFile(BookFile("  GhostZExpenseData"), Item("kept too"));
    TestEnv::WriteFile(Support() + "/Notes/  GhostNotes", "ghost notes\n");
    TestEnv::WriteFile(Support() + "/Resources/  GhostResources", "Site@@@https://example.org/@@@web###\n");
    Start();
    NewBudget("Ghost");
    ASSERT_EQ(main->theBudget, "  Ghost");
    EXPECT_EQ(Column(main->categoryBox, 1), (Rows{"Totals", "X"}));
    EXPECT_EQ(main->notesFld->Text(), "ghost notes");
    EXPECT_GT(main->resourceList->ListCount(), 0);
    EXPECT_EQ(ItemsOf("X"), Rows{"kept"});
    AddCategory("Z");
    EXPECT_EQ(ItemsOf("Z"), Rows{"kept too"});
    EXPECT_TRUE(Told().empty()) << ::testing::PrintToString(Told());
    EXPECT_EQ(Read(BookFile("  GhostYExpenseData")), Item("ghost's own"));
    StartAgain();
    Open("Ghost");
    EXPECT_EQ(Column(main->categoryBox, 1), (Rows{"Totals", "X", "Z"}));
    EXPECT_EQ(ItemsOf("X"), Rows{"kept"});
    Open("Gh");
    EXPECT_EQ(ItemsOf("ostY"), Rows{"ghost's own"});
}

// A new budget "AB" beside a budget "A" whose category list cannot be read (a folder stands
// in its place): A's category "B" keeps its items, whose file has AB's names. The name is
// refused, for the clash cannot be seen, and nothing is deleted on its account.
TEST_F(FileNames, ANewBudgetDeletesNoFileOfABudgetWhoseCategoriesCannotBeRead) {
    WriteBudget("A", {{"B", Item("a's b")}});
    std::filesystem::remove(BookFile("  ACategoryData"));
    std::filesystem::create_directory(BookFile("  ACategoryData"));
    Start();
    NewBudget("AB");
    EXPECT_NE(main->theBudget, "  AB");
    const std::vector<std::string> told = Told();
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(Says(told.back(), "ACategoryData")) << told.back();
    CloseDialogs();
    EXPECT_EQ(Read(BookFile("  ABExpenseData")), Item("a's b"));
    StartAgain();
    EXPECT_EQ(Read(BookFile("  ABExpenseData")), Item("a's b"));
}

// Quitting while a refused name waits in Alpha's row says what the quit does with it: the
// budget keeps its name. Nothing is told of waiting for another budget to open.
TEST_F(FileNames, QuittingWithARefusedNameSaysTheBudgetKeepsItsName) {
    NameRefusedInAlphasRow();
    LayerTesting::ProcessEvents();
    ASSERT_TRUE(main->budgetList->Editing());
    Quit();
    ASSERT_TRUE(main->IsClosed());
    ASSERT_EQ(Script().messages.size(), 2u);
    EXPECT_EQ(Script().messages[1].explanation,
              "The budget keeps the name \"Alpha\": the new name was given up.");
    StartAgain();
    EXPECT_EQ(Column(main->budgetList), (Rows{"BUDGETS", "  Alpha", "  Bravo"}));
    Open("Alpha");
    EXPECT_EQ(ItemsOf("X"), Rows{"xitem"});
}

// A description refused as a click on another budget ends its edit: the budget opens, and
// the user is told that the previous text was kept, whether the click took the focus from
// the list first (as on screen) or not. The file keeps the description.
TEST_F(FileNames, ARefusedDescriptionEndedByAClickOnAnotherBudgetSaysThePreviousTextWasKept) {
    WriteBudget("Alpha", {{"X", Item("xitem")}});
    WriteBudget("Bravo", {{"Y", Item("yitem")}});
    for (const bool focusFirst : {true, false}) {
        SCOPED_TRACE(focusFirst ? "focus out first" : "the click alone");
        StartAgain();
        Open("Alpha");
        ItemsOf("X");
        auto items = main->expenseBox;
        Click(items, 0);
        items->SimulateClick(0, 0);
        ASSERT_TRUE(items->Editing());
        items->UserEditText("Hotel@@@Spa");
        if (focusFirst) items->UserFocusOut();
        Open("Bravo");
        EXPECT_EQ(main->theBudget, "  Bravo");
        const std::vector<std::string> told = Told();
        ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
        EXPECT_NE(told[0].find("The previous text was kept."), std::string::npos) << told[0];
        EXPECT_EQ(Read(BookFile("  AlphaXExpenseData")), Item("xitem"));
        LayerTesting::ProcessEvents();
        EXPECT_FALSE(items->Editing());
    }
}

namespace {

// The writer's temporaries and the program's records under the support folder, by path.
std::set<std::string> KeptFiles(const std::string& support) {
    std::set<std::string> kept;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(support)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".") && name != ".pennyloft.lock") kept.insert(entry.path().string());
    }
    return kept;
}
} // namespace

// A save of X's items with the category totals whose second rename, of X's items, fails for
// the rest of the run (a file marked unchangeable) is kept unfinished, with one notice.
// After it, each edit of X that it refuses is told in its own action with the system's
// reason, what is not on disk and what to do. Each start that still cannot finish the
// change says so; the first on a disk that takes it finishes the save.
TEST_F(FileNames, SaveKeptUnfinishedIsToldAtEverySaveItRefusesAndEveryStart) {
    WriteBudget("Alpha", {{"X", Item("xitem")}, {"BX", Item("bxitem")}});
    const std::string items = BookFile("  AlphaXExpenseData");
    const std::string reason = std::strerror(EPERM);
    auto refuseItems = [&] {
        LayerTesting::FailRenamesWith([&](const std::string& path) { return path == items ? EPERM : 0; });
    };
    StartAgain(refuseItems);
    Open("Alpha");
    // The description alone goes first (one file, not replaced), then, in an action of its
    // own, the amount with the totals: that change is the one kept.
    Click(main->categoryBox, CategoryRow("X"));
    Press(*main->addtransbtn);
    main->expenseBox->UserEditText("one");
    main->expenseBox->UserKey(Chr(9));
    LayerTesting::ProcessEvents();
    responder->messages.clear();
    main->expenseBox->UserEditText("5");
    main->expenseBox->UserKey(Chr(9));
    std::vector<std::string> told = Told();
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(Says(told[0], "The change is kept whole") && Says(told[0], reason)) << told[0];

    for (const std::string item : {"two", "three"}) {
        SCOPED_TRACE(item);
        // The event loop runs between two actions of the user.
        LayerTesting::ProcessEvents();
        responder->messages.clear();
        AddItem("X", item);
        told = Told();
        ASSERT_FALSE(told.empty());
        for (const std::string& message : told)
            for (const std::string& part : {std::string("\"AlphaXExpenseData\""), reason,
                                            std::string("not on disk"), std::string("writable again")})
                EXPECT_TRUE(Says(message, part)) << part << " in: " << message;
    }

    for (int start = 0; start < 2; ++start) {
        StartAgain(refuseItems);
        told = Told();
        ASSERT_EQ(told.size(), 1u);
        for (const std::string& part :
             {std::string("budget \"Alpha\""), std::string("\"AlphaXExpenseData\""), reason})
            EXPECT_TRUE(Says(told[0], part)) << part << " in: " << told[0];
    }

    StartAgain();
    EXPECT_TRUE(Told().empty());
    Open("Alpha");
    EXPECT_EQ(ItemsOf("X"), (Rows{"xitem", "one"}));
    EXPECT_EQ(ItemsOf("BX"), Rows{"bxitem"});
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// A save of X's items with the category totals kept unfinished at its second rename, whose
// change then turns void before the next start: its temporaries deleted by hand, its record
// damaged in one byte, or its record unreadable. The start renames nothing more and removes
// nothing: the record is set aside, every temporary that held what the change wrote stays,
// and every start names the budget, the set-aside record and the kept files.
TEST_F(FileNames, SaveThatTurnsVoidIsSetAsideWithEveryFileItWrote) {
    enum class Void { TemporariesDeleted, RecordDamaged, RecordUnreadable };
    for (const Void turn : {Void::TemporariesDeleted, Void::RecordDamaged, Void::RecordUnreadable}) {
        SCOPED_TRACE("turned void by " + std::to_string(static_cast<int>(turn)));
        StartOverAlpha();
        LayerTesting::FailRenamesWith(
            [](const std::string& path) { return path == BookFile("  AlphaXExpenseData") ? EIO : 0; });
        Open("Alpha");
        AddItem("X", "one");
        std::set<std::string> kept = KeptFiles(Support());
        std::string record;
        for (const std::string& path : kept)
            if (Says(path, ".pennyloft-change-")) record = path;
        ASSERT_FALSE(record.empty());
        kept.erase(record);
        ASSERT_FALSE(kept.empty());
        if (turn == Void::TemporariesDeleted)
            for (const std::string& path : kept)
                std::filesystem::remove(path);
        if (turn == Void::RecordDamaged) {
            std::string text = Read(record);
            text[text.size() / 2] ^= 1;
            TestEnv::WriteFile(record, text);
        }

        for (int start = 0; start < 2; ++start) {
            StartAgain([&] {
                if (turn == Void::RecordUnreadable && start == 0) LayerTesting::FailRecordReadsWith(EIO);
            });
            const std::vector<std::string> told = Told();
            ASSERT_EQ(told.size(), 1u);
            EXPECT_TRUE(Says(told[0], "budget \"Alpha") || Says(told[0], "budgets \"Alpha")) << told[0];
            EXPECT_TRUE(Says(told[0], "/.pennyloft-set-aside-change-")) << told[0];
            std::set<std::string> now = KeptFiles(Support());
            EXPECT_FALSE(now.contains(record));
            ASSERT_EQ(
                std::erase_if(
                    now, [](const std::string& path) { return Says(path, "/.pennyloft-set-aside-change-"); }),
                1u);
            if (turn != Void::TemporariesDeleted) {
                EXPECT_EQ(now, kept) << "every temporary stays";
                EXPECT_TRUE(Says(told[0], "keeps what it wrote for it")) << told[0];
            }
        }
        // The new item is in a file still: X's own, or a kept temporary.
        bool oneKept = false;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Support()))
            oneKept |= entry.is_regular_file() && Says(Read(entry.path().string()), "one@@@");
        EXPECT_TRUE(oneKept || turn == Void::TemporariesDeleted);
    }
}

// "Application Support", the support folder "Pennyloft" itself, or "Books" alone is a link
// to a folder elsewhere, as a user may keep the budgets on another disk. A rename of Alpha
// (X, BX) to Zed is made there as in a folder of its own; one killed before any one of its
// renames leaves Alpha whole (the budget list, renamed last, is its commit), and the next
// start there finds each category with its own items and nothing left over, in the folders
// or behind the link.
TEST_F(FileNames, RenameUnderALinkedFolderWorksAndOneCutShortLeavesTheBudgetWhole) {
    struct Killed {};
    const std::string elsewhere = TestEnv::Root() + "/elsewhere";
    for (const std::string linked :
         {"Application Support", "Application Support/Pennyloft", "Application Support/Pennyloft/Books"}) {
        auto link = [&] {
            std::filesystem::remove_all(elsewhere);
            const std::string path = TestEnv::DataHome() + "/pennyloft/" + linked;
            std::filesystem::create_directories(elsewhere + "/Pennyloft/Books");
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::filesystem::remove(path);
            const std::string target = linked.ends_with("Books")       ? elsewhere + "/Pennyloft/Books"
                                       : linked.ends_with("Pennyloft") ? elsewhere + "/Pennyloft"
                                                                       : elsewhere;
            std::filesystem::create_directory_symlink(target, path);
        };
        auto expectWhole = [&](const std::string& kept, const std::string& gone) {
            EXPECT_EQ(Read(Support() + "/BookList"), "  " + kept + "\n");
            Open(kept);
            EXPECT_EQ(ItemsOf("X"), Rows{"xitem"});
            EXPECT_EQ(ItemsOf("BX"), Rows{"bxitem"});
            EXPECT_EQ(Read(Support() + "/Notes/  " + kept + "Notes"), "pack light\n");
            std::vector<std::string> left = Leftovers();
            for (const auto& entry : std::filesystem::recursive_directory_iterator(elsewhere))
                if (const std::string name = entry.path().filename();
                    name.starts_with("  " + gone) || (name.starts_with(".") && name != ".pennyloft.lock"))
                    left.push_back(name);
            EXPECT_EQ(left, std::vector<std::string>{});
            EXPECT_TRUE(Told().empty()) << ::testing::PrintToString(Told());
        };
        SCOPED_TRACE(linked + " linked");
        StartOverAlpha(link);
        RenameBudget("Alpha", "Zed");
        expectWhole("Zed", "Alpha");
        for (int killedBefore = 0;; ++killedBefore) {
            SCOPED_TRACE("killed before rename " + std::to_string(killedBefore));
            StartOverAlpha(link);
            int renames = 0;
            // The kill stops the rename where it stands: nothing after it runs, no stream
            // cleans up. The layer reports it as an error of the action, which the next start
            // forgets.
            responder->errorReportsExpected = true;
            LayerTesting::BeforeEachRename([&](const std::string&) {
                if (renames++ == killedBefore) throw Killed();
            });
            RenameBudget("Alpha", "Zed");
            if (renames <= killedBefore) break;

            StartAgain();
            StartAgain();
            expectWhole("Alpha", "Zed");
        }
    }
}
