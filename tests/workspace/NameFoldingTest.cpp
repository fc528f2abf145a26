// Names that some file system a home folder may lie on takes for one name ("Straße" and
// "STRASSE" on a case-folding ext4, "ı" and "i" on FAT or NTFS) are refused as budgets and as
// categories, though the disk the tests run on keeps them apart and the other name has no
// file of its own yet.

#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "dialogs/CategoryWindow.h"
#include "dialogs/newBudgetWindow.h"
#include "platform/MenuBar.h"
#include "platform/Text.h"
#include "platform/WidgetTesting.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <tuple>

namespace {
using Rows = std::vector<std::string>;

// A name on show and a name being chosen.
struct NamePair {
    std::string what;
    std::string existing, chosen;
    bool clash;
};

// One way of choosing a name: the window it is typed in and the list it shows up in.
enum class Choice { NewBudget, RenamedBudget, NewCategory, RenamedCategory };

const char* ChoiceName(Choice choice) {
    switch (choice) {
    case Choice::NewBudget:
        return "NewBudget";
    case Choice::RenamedBudget:
        return "RenamedBudget";
    case Choice::NewCategory:
        return "NewCategory";
    case Choice::RenamedCategory:
        return "RenamedCategory";
    }
    return "";
}

void PrintTo(const NamePair& pair, std::ostream* out) {
    *out << pair.what;
}
void PrintTo(Choice choice, std::ostream* out) {
    *out << ChoiceName(choice);
}

class NameFolding : public WorkspaceFixture,
                    public ::testing::WithParamInterface<std::tuple<NamePair, Choice>> {
  protected:
    // Budget "Trip" with categories `existing` and "Spare", neither with items (so no
    // expense file), and budgets `existing` and "Spare" with their category files alone.
    void WriteBudgets(const std::string& existing) {
        TestEnv::WriteFile(Support() + "/BookList", "  Trip\n  " + existing + "\n  Spare\n");
        TestEnv::WriteFile(BookFile("  TripCategoryData"),
                           Categories({{existing, "10.00"}, {"Spare", "5.00"}}));
        TestEnv::WriteFile(BookFile("  " + existing + "CategoryData"), Categories({}));
        TestEnv::WriteFile(BookFile("  SpareCategoryData"), Categories({}));
    }

    int Row(const Ref<Listbox>& list, int column, const std::string& text) const {
        for (int row = 0; row < list->ListCount(); ++row)
            if (list->Cell(row, column) == text) return row;
        ADD_FAILURE() << "no row " << text;
        return -1;
    }
    void Open(const std::string& budget) { Click(main->budgetList, Row(main->budgetList, 0, "  " + budget)); }

    // The user's choice of a name, through its dialog or in place, as a person makes it.
    void Choose(Choice choice, const std::string& name) {
        switch (choice) {
        case Choice::NewBudget:
            NewBudget(name);
            break;
        case Choice::RenamedBudget:
            Open("Spare");
            RenameBudgetInPlace(main->budgetList->ListIndex(), name);
            break;
        case Choice::NewCategory:
            Open("Trip");
            AddCategory(name);
            break;
        case Choice::RenamedCategory:
            Open("Trip");
            RenameCategoryInDialog(Row(main->categoryBox, 1, "Spare"), name);
            break;
        }
        CloseDialogs();
    }

    // The names the user sees where the choice shows up.
    Rows Shown(Choice choice) const {
        const bool budget = choice == Choice::NewBudget || choice == Choice::RenamedBudget;
        Rows names = budget ? Column(main->budgetList) : Column(main->categoryBox, 1);
        if (budget)
            for (auto& name : names)
                name = Mid(name, 3);
        return names;
    }

    // Every file of the data folder with its text, and the budget list.
    static std::map<std::string, std::string> AllFiles() {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(Books()))
            files[entry.path().filename().string()] = Read(entry.path().string());
        files["BookList"] = Read(Support() + "/BookList");
        return files;
    }
};

std::string Refusal(Choice choice, const NamePair& pair) {
    const bool budget = choice == Choice::NewBudget || choice == Choice::RenamedBudget;
    const auto owner = [&](const std::string& name) {
        return budget ? "budget \"" + name + "\"" : "category \"" + name + "\" of the budget \"Trip\"";
    };
    return "The " + owner(pair.chosen) + " and the " + owner(pair.existing) +
           " would be stored under one name, so one would overwrite the other. Names that differ only in "
           "capital letters, in how a letter is written (such as \"\u00df\" and \"ss\") or in characters "
           "that do "
           "not show are stored as one. Please choose another name for the " +
           (budget ? "budget." : "category.");
}

bool Contains(const Rows& rows, const std::string& name) {
    return std::find(rows.begin(), rows.end(), name) != rows.end();
}
} // namespace

// A name that folds to one with a name on show is refused with the message that says whose
// name it would share, and nothing is written; a name that no file system folds together
// with it is taken.
TEST_P(NameFolding, NamesThatAFileSystemTakesForOneAreRefused) {
    const auto& [pair, choice] = GetParam();
    WriteBudgets(pair.existing);
    Start();
    const auto before = AllFiles();
    Choose(choice, pair.chosen);
    if (pair.clash) {
        EXPECT_EQ(Script().MessageTexts(), Rows{Refusal(choice, pair)});
        EXPECT_FALSE(Contains(Shown(choice), pair.chosen));
        EXPECT_TRUE(Contains(Shown(choice), "Spare"));
        EXPECT_EQ(AllFiles(), before);
    } else {
        EXPECT_EQ(Script().MessageTexts(), Rows{});
        EXPECT_TRUE(Contains(Shown(choice), pair.chosen));
        EXPECT_TRUE(Contains(Shown(choice), pair.existing));
    }
}

INSTANTIATE_TEST_SUITE_P(
    SampledPairs, NameFolding,
    ::testing::Combine(::testing::Values(NamePair{"SharpS", "Stra\u00dfe", "STRASSE", true},
                                         NamePair{"CapitalSharpS", "ss", "\u1e9e", true},
                                         NamePair{"Ligature", "\ufb01", "fi", true},
                                         NamePair{"DottedCapitalI", "\u0130", "i\u0307", true},
                                         NamePair{"Ypogegrammeni", "\u1fb3", "\u03b1\u03b9", true},
                                         NamePair{"DotlessI", "\u0131", "i", true},
                                         NamePair{"SoftHyphen", "Food", "Fo\u00adod", true},
                                         NamePair{"Accent", "Rose", "Ros\u00e9", false},
                                         NamePair{"OtherLetter", "a", "b", false}),
                       ::testing::Values(Choice::NewBudget, Choice::RenamedBudget, Choice::NewCategory,
                                         Choice::RenamedCategory)),
    [](const auto& info) {
        return std::get<0>(info.param).what + "As" + ChoiceName(std::get<1>(info.param));
    });

// A name is taken exactly as typed, blanks at its ends included (ASCII or not): beside a
// name that differs from it only by them it is a name of its own, shown and stored as typed.
// Names are compared whole, so one that differs from a name on show in case alone, blanks
// and all, is refused as in use, and nothing is written.
class NameBlanks : public NameFolding {};

TEST_P(NameBlanks, ANameIsTakenAsTyped) {
    const auto& [pair, choice] = GetParam();
    WriteBudgets(pair.existing);
    Start();
    const auto before = AllFiles();
    Choose(choice, pair.chosen);
    const Rows shown = Shown(choice);
    const bool budget = choice == Choice::NewBudget || choice == Choice::RenamedBudget;
    EXPECT_TRUE(Contains(shown, pair.existing));
    if (pair.clash) {
        ASSERT_EQ(Script().MessageTexts().size(), 1u);
        EXPECT_NE(Script().MessageTexts()[0].find("already in use"), std::string::npos);
        EXPECT_FALSE(Contains(shown, pair.chosen));
        EXPECT_TRUE(Contains(shown, "Spare"));
        EXPECT_EQ(AllFiles(), before);
        return;
    }
    EXPECT_EQ(Script().MessageTexts(), Rows{});
    EXPECT_TRUE(Contains(shown, pair.chosen));
    if (budget) {
        EXPECT_NE(Read(Support() + "/BookList").find("\n  " + pair.chosen + "\n"), std::string::npos);
        EXPECT_TRUE(TestEnv::Exists(BookFile("  " + pair.chosen + "CategoryData")));
    } else {
        EXPECT_NE(Read(BookFile("  TripCategoryData")).find("@@@" + pair.chosen + "@@@"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Blanks, NameBlanks,
    ::testing::Combine(::testing::Values(NamePair{"Trailing", "Fair", "Fair ", false},
                                         NamePair{"Leading", "Fair", " Fair", false},
                                         NamePair{"NoBreakAndIdeographic", "Fair", "\u00a0Fair\u3000", false},
                                         NamePair{"OtherCaseWithItsBlanks", "Fair ", "fair ", true}),
                       ::testing::Values(Choice::NewBudget, Choice::RenamedBudget, Choice::NewCategory,
                                         Choice::RenamedCategory)),
    [](const auto& info) {
        return std::get<0>(info.param).what + "As" + ChoiceName(std::get<1>(info.param));
    });

// Names kept with blanks at their ends (by an older version, or by hand) still show, open
// and save under their own files, and a name left as it stood keeps them.
class BlanksKept : public WorkspaceFixture {};

TEST_F(BlanksKept, NamesStoredWithBlanksKeepTheirFiles) {
    TestEnv::WriteFile(Support() + "/BookList", "  Fair \n  Fair\n");
    TestEnv::WriteFile(BookFile("  Fair CategoryData"), Categories({{"Lumber ", "10.00"}}));
    TestEnv::WriteFile(BookFile("  Fair Lumber ExpenseData"), Line({"Boards", "4.00", "3.00", "1.00", ""}));
    Start();
    EXPECT_EQ(Column(main->budgetList), (Rows{"BUDGETS", "  Fair ", "  Fair"}));
    Click(main->budgetList, 1);
    ASSERT_EQ(Column(main->categoryBox, 1), (Rows{"Totals", "Lumber "}));
    Click(main->categoryBox, 1);
    ASSERT_EQ(Column(main->expenseBox), Rows{"Boards"});

    // The budget's name and the category's name confirmed as they stand, the allotment changed.
    RenameBudgetInPlace(1, main->budgetList->Cell(1, 0));
    main->categoryBox->SimulateDoubleClick(1, 1);
    auto dialog = CategoryDialog();
    ASSERT_TRUE(dialog);
    dialog->EditField3->SetText("12");
    dialog->PushButton1->Push();
    EXPECT_EQ(Script().MessageTexts(), Rows{});
    EXPECT_EQ(Column(main->budgetList), (Rows{"BUDGETS", "  Fair ", "  Fair"}));
    EXPECT_EQ(Column(main->categoryBox, 1), (Rows{"Totals", "Lumber "}));
    EXPECT_EQ(Read(Support() + "/BookList"), "  Fair \n  Fair\n");
    EXPECT_NE(Read(BookFile("  Fair CategoryData")).find("\n@@@Lumber @@@12.00@@@"), std::string::npos);
    EXPECT_EQ(Read(BookFile("  Fair Lumber ExpenseData")), Line({"Boards", "4.00", "3.00", "1.00", ""}));
}
