#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "dialogs/newBudgetWindow.h"
#include "platform/Application.h"
#include "platform/MenuBar.h"
#include "platform/Testing.h"
#include "platform/Text.h"
#include "platform/Timer.h"
#include "platform/WidgetTesting.h"
#include "storage/ListboxManager.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Budgets Trip (category Food with 2,000 items, notes and links) and Alpha (category B),
// started as the program starts: the data folders held, so that no link in them is followed.
class UnreadableFiles : public WorkspaceFixture {
  protected:
    std::string items, notes, links, books;
    std::map<std::string, std::string> files;

    void SetUp() override {
        WorkspaceFixture::SetUp();
        for (int i = 0; i < 2000; ++i)
            items += Line({"Item " + std::to_string(i), "1.00", "1.00", "0.00", ""});
        notes = "gate code 1234";
        links = "   Guide@@@https://a.example@@@web###\n";
        books = "  Trip\n  Alpha\n";
        files = {{Support() + "/BookList", books},
                 {BookFile("  TripCategoryData"), Categories({{"Food", "300.00"}})},
                 {BookFile("  TripFoodExpenseData"), items},
                 {Support() + "/Notes/  TripNotes", notes},
                 {Support() + "/Resources/  TripResources", links},
                 {BookFile("  AlphaCategoryData"), Categories({{"B", "10.00"}})},
                 {BookFile("  AlphaBExpenseData"), Line({"Cake", "5.00", "5.00", "0.00", ""})},
                 {Support() + "/Notes/  AlphaNotes", "alpha notes"}};
        for (const auto& [path, text] : files)
            TestEnv::WriteFile(path, text);
    }

    // Reads of the file at `path` fail with `error`, `times` times (-1: until the test ends).
    static void FailReads(const std::string& path, int error, int times = 1) {
        auto left = std::make_shared<int>(times);
        LayerTesting::FailReadsWith([=](const std::string& read) {
            if (read != path || *left == 0) return 0;
            --*left;
            return error;
        });
    }

    // Every file as the test wrote it, but those at `except`.
    void ExpectFilesKept(const std::set<std::string>& except = {}) {
        for (const auto& [path, text] : files)
            if (!except.contains(path)) {
                EXPECT_TRUE(Read(path) == text) << path << " was changed";
            }
    }

    // Whether one message names the file (by its last part) and says `why`.
    bool Told(const std::string& name, const std::string& why) const {
        for (const auto& message : responder->MessageTexts())
            if (message.find("\"" + name + "\"") != std::string::npos &&
                message.find(why) != std::string::npos)
                return true;
        return false;
    }

    // What lies at `path` is still the odd thing made there (`words` tells which).
    static void ExpectStillOdd(const std::string& path, const std::string& words) {
        const auto status = fs::symlink_status(path);
        EXPECT_TRUE(fs::exists(status) && (words == "Permission denied") == fs::is_regular_file(status))
            << path;
    }

    void OpenTripFood() {
        Click(main->budgetList, 1);
        LayerClock::AdvanceTime(100);
        Click(main->categoryBox, 1);
    }
};

const std::string kIOError = "Input/output error";

// A budget list read at the start that fails shows no budgets and says why; a new budget is
// refused (the list is read once more first), so that no budget drops out of the list and
// no file of a budget it did not show goes. A read that works again heals: the list is then
// filled from its file and the name is checked against it.
TEST_F(UnreadableFiles, BudgetListThatCannotBeReadTakesNoNewBudgetUntilRead) {
    for (const int failures : {-1, 1}) {
        SCOPED_TRACE(failures);
        StartAgain([&] { FailReads(Support() + "/BookList", EIO, failures); });
        EXPECT_EQ(main->budgetList->ListCount(), 1);
        EXPECT_TRUE(Told("BookList", kIOError));
        responder->messages.clear();

        NewBudget("Alpha");
        ASSERT_EQ(responder->messages.size(), 1u);
        if (failures < 0) {
            EXPECT_TRUE(Told("BookList", kIOError));
            EXPECT_EQ(main->budgetList->ListCount(), 1);
        } else {
            EXPECT_NE(responder->messages[0].message.find("already in use"), std::string::npos);
            EXPECT_EQ(Column(main->budgetList), (std::vector<std::string>{"BUDGETS", "  Trip", "  Alpha"}));
        }
        ExpectFilesKept();
        CloseDialogs();
    }
}

// An item list read that fails once shows no items, takes none, and writes nothing over
// its file: adding an item is refused with the reason; the list read again holds them all.
TEST_F(UnreadableFiles, ItemListThatCannotBeReadOnceKeepsItsItemsAndIsReadAgain) {
    StartAgain();
    FailReads(BookFile("  TripFoodExpenseData"), EIO);
    OpenTripFood();
    EXPECT_EQ(main->expenseBox->ListCount(), 0);
    EXPECT_FALSE(main->expenseBox->Enabled());
    EXPECT_TRUE(Told("TripFoodExpenseData", kIOError));
    responder->messages.clear();

    Press(*main->addtransbtn);
    EXPECT_FALSE(main->expenseBox->Editing());
    EXPECT_EQ(main->expenseBox->ListCount(), 0);
    EXPECT_TRUE(Told("TripFoodExpenseData", kIOError));
    // Nor is the category renamed, which would leave its items behind.
    responder->messages.clear();
    main->categoryBox->SimulateDoubleClick(1, 1);
    EXPECT_FALSE(CategoryDialog());
    EXPECT_TRUE(Told("TripFoodExpenseData", kIOError));
    // Whatever puts a row there, the list and the totals it sums are not saved over the file.
    responder->messages.clear();
    main->expenseBox->AddRow(std::vector<std::string>{"Rake", "1.00", "1.00", "0.00", ""});
    main->calcAll();
    EXPECT_EQ(responder->messages.size(), 1u);
    EXPECT_TRUE(Told("TripFoodExpenseData", "not on disk"));
    // Nor under another name: what it holds is not known.
    ListboxManager::saveListBox(main->expenseBox, "  TripFuelExpenseData");
    EXPECT_FALSE(TestEnv::Exists(BookFile("  TripFuelExpenseData")));
    ExpectFilesKept();

    Click(main->categoryBox, 0);
    Click(main->categoryBox, 1);
    EXPECT_EQ(main->expenseBox->ListCount(), 2000);
    EXPECT_TRUE(main->expenseBox->Enabled());
    Press(*main->addtransbtn);
    EXPECT_TRUE(main->expenseBox->Editing());
}

// Notes read that fail once show none and take no typing; nothing replaces their file, and
// the budget opened again shows them, editable.
TEST_F(UnreadableFiles, NotesThatCannotBeReadOnceAreNotReplacedByTyping) {
    StartAgain();
    FailReads(Support() + "/Notes/  TripNotes", EIO);
    Click(main->budgetList, 1);
    EXPECT_TRUE(Told("TripNotes", kIOError));
    EXPECT_TRUE(main->notesFld->ReadOnly());
    main->notesFld->SetText("new words");
    main->notesFld->LostFocus();
    Click(main->budgetList, 2);
    ExpectFilesKept();

    Click(main->budgetList, 1);
    EXPECT_EQ(main->notesFld->Text(), notes);
    EXPECT_FALSE(main->notesFld->ReadOnly());
    main->notesFld->SetText("new words");
    main->notesFld->LostFocus();
    EXPECT_EQ(Read(Support() + "/Notes/  TripNotes"), "new words\n");
}

// Links read that fail once show none and take none; their file stays, and they are read
// again with the budget.
TEST_F(UnreadableFiles, LinksThatCannotBeReadOnceTakeNoneAndAreReadAgain) {
    StartAgain();
    FailReads(Support() + "/Resources/  TripResources", EIO);
    Click(main->budgetList, 1);
    LayerClock::AdvanceTime(100);
    EXPECT_TRUE(Told("TripResources", kIOError));
    EXPECT_FALSE(main->resourceList->Enabled());
    responder->messages.clear();
    EXPECT_FALSE(main->addLink("   Other", "https://b.example", "web", nullptr));
    EXPECT_EQ(responder->messages.size(), 1u);
    EXPECT_EQ(main->resourceList->ListCount(), 0);
    ExpectFilesKept();

    Click(main->budgetList, 2);
    Click(main->budgetList, 1);
    LayerClock::AdvanceTime(100);
    EXPECT_EQ(main->resourceList->ListCount(), 1);
    EXPECT_TRUE(main->addLink("   Other", "https://b.example", "web", nullptr));
    EXPECT_NE(Read(Support() + "/Resources/  TripResources"), links);
}

// A name check that cannot read a budget's categories cannot see a clash with their files:
// a new budget "AB" beside Alpha's category "B" (whose items lie in "  AlphaBExpenseData"
// as "  AB"'s category "lphaB" would), a new category and a rename are refused with the
// reason, and no file of Alpha goes.
TEST_F(UnreadableFiles, NameCheckThatCannotReadACategoryListRefusesTheName) {
    StartAgain([&] { FailReads(BookFile("  AlphaCategoryData"), EIO, -1); });
    Click(main->budgetList, 1);
    responder->messages.clear();

    NewBudget("AlphaBeta");
    CloseDialogs();
    AddCategory("Fuel");
    CloseDialogs();
    RenameBudgetInPlace(1, "Voyage");
    const std::vector<std::string> told = responder->MessageTexts();
    ASSERT_EQ(told.size(), 3u);
    for (const auto& message : told)
        EXPECT_TRUE(message.find("AlphaCategoryData") != std::string::npos &&
                    message.find(kIOError) != std::string::npos)
            << message;
    EXPECT_EQ(Column(main->budgetList), (std::vector<std::string>{"BUDGETS", "  Trip", "  Alpha"}));
    EXPECT_EQ(main->categoryBox->ListCount(), 2);
    // Deleting a budget beside one whose files are not known deletes nothing.
    responder->answers.push_back(0);
    Press(*main->deletegroupbutton);
    EXPECT_EQ(main->budgetList->ListCount(), 3);
    ExpectFilesKept();
}

// What lies under a file's name but is no file the program may read (a folder, a pipe, a
// link, a file it may not read) is told with what it is and kept; nothing is written over
// it nor deleted for it, wherever it lies.
TEST_F(UnreadableFiles, WhatIsNoReadableFileIsToldAndKept) {
    const std::vector<std::pair<std::string, std::function<void(const std::string&)>>> kinds = {
        {"is not a file but a folder", [](const std::string& path) { fs::create_directory(path); }},
        {"is not a file but a pipe",
         [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"is not a file but a link",
         [](const std::string& path) { fs::create_symlink(TestEnv::Root() + "/elsewhere", path); }},
        {"Permission denied",
         [](const std::string& path) {
             TestEnv::WriteFile(path, "kept");
             ::chmod(path.c_str(), 0);
         }},
    };
    const std::vector<std::string> odd = {Support() + "/BookList", BookFile("  TripFoodExpenseData"),
                                          Support() + "/Notes/  TripNotes",
                                          Support() + "/Resources/  TripResources"};
    TestEnv::WriteFile(TestEnv::Root() + "/elsewhere", "outside");
    for (const auto& [words, make] : kinds) {
        SCOPED_TRACE(words);
        // A process that may read every file cannot be shown a file it may not read.
        if (words == "Permission denied" && ::geteuid() == 0) continue;
        for (const auto& path : odd) {
            fs::remove(path);
            make(path);
        }
        // The budget list first: with none of its budgets shown, no new budget is made.
        StartAgain();
        EXPECT_TRUE(Told("BookList", words));
        NewBudget("Alpha");
        CloseDialogs();
        ExpectStillOdd(odd[0], words);
        ExpectFilesKept(std::set<std::string>(odd.begin(), odd.end()));
        // Then the budget's own files, under a list that can be read.
        StartAgain([&] {
            fs::remove(odd[0]);
            TestEnv::WriteFile(odd[0], books);
        });
        OpenTripFood();
        for (const char* name : {"TripFoodExpenseData", "TripNotes", "TripResources"})
            EXPECT_TRUE(Told(name, words)) << name;
        Press(*main->addtransbtn);
        main->notesFld->SetText("typed");
        main->notesFld->LostFocus();
        main->addLink("   Other", "https://b.example", "web", nullptr);
        Click(main->budgetList, 2);
        ExpectFilesKept(std::set<std::string>(odd.begin(), odd.end()));
        for (size_t i = 1; i < odd.size(); ++i)
            ExpectStillOdd(odd[i], words);
        for (const auto& path : odd) {
            ::chmod(path.c_str(), 0600);
            fs::remove(path);
        }
        for (const auto& [path, text] : files)
            TestEnv::WriteFile(path, text);
    }
}
} // namespace

namespace {
// The open budget's category list read that fails once shows no category and takes none:
// a new category is refused with the reason, its file stays, and the budget opened again
// shows its categories.
TEST_F(UnreadableFiles, CategoryListThatCannotBeReadOnceTakesNoCategoryUntilRead) {
    StartAgain();
    FailReads(BookFile("  TripCategoryData"), EIO);
    Click(main->budgetList, 1);
    EXPECT_TRUE(Told("TripCategoryData", kIOError));
    EXPECT_EQ(main->categoryBox->ListCount(), 0);
    EXPECT_FALSE(main->categoryBox->Enabled());
    responder->messages.clear();
    ASSERT_TRUE(ChooseMenuItem(*main->MenuBar, "FileNewAccount"));
    EXPECT_FALSE(CategoryDialog());
    EXPECT_TRUE(Told("TripCategoryData", kIOError));
    Click(main->budgetList, 2);
    ExpectFilesKept();

    Click(main->budgetList, 1);
    EXPECT_EQ(Column(main->categoryBox, 1), (std::vector<std::string>{"Totals", "Food"}));
    AddCategory("Fuel");
    EXPECT_EQ(Column(main->categoryBox, 1), (std::vector<std::string>{"Totals", "Food", "Fuel"}));
}
} // namespace

// A rename that cannot read a file of the budget it would carry to the new name is refused
// with the reason: the new name would lack that file, and the old one would go with the
// commit. Read again, the rename is made with every file.
TEST_F(UnreadableFiles, RenameThatCannotReadAFileOfTheBudgetIsRefused) {
    StartAgain();
    Click(main->budgetList, 1);
    responder->messages.clear();
    FailReads(Support() + "/Notes/  TripNotes", EIO);
    RenameBudgetInPlace(1, "Voyage");
    EXPECT_TRUE(Told("TripNotes", kIOError));
    EXPECT_EQ(Column(main->budgetList), (std::vector<std::string>{"BUDGETS", "  Trip", "  Alpha"}));
    EXPECT_FALSE(TestEnv::Exists(Support() + "/Notes/  VoyageNotes"));
    EXPECT_FALSE(TestEnv::Exists(BookFile("  VoyageCategoryData")));
    ExpectFilesKept();
    CloseDialogs();

    RenameBudgetInPlace(1, "Voyage");
    EXPECT_EQ(Column(main->budgetList), (std::vector<std::string>{"BUDGETS", "  Voyage", "  Alpha"}));
    EXPECT_EQ(Read(Support() + "/Notes/  VoyageNotes"), notes);
    EXPECT_EQ(Read(BookFile("  VoyageFoodExpenseData")), items);
    EXPECT_FALSE(TestEnv::Exists(Support() + "/Notes/  TripNotes"));
}
