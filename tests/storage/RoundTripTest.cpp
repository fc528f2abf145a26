// Random texts from a fixed seed, rich in the characters the files separate with, through
// the save and load of each kind of budget file: a text the stored-text check accepts
// reads back byte for byte, and a refused one cannot move or empty the cells beside it.

#include "BudgetFixture.h"
#include "ScriptedResponder.h"

#include "platform/Timer.h"
#include "storage/StoredText.h"

#include <random>

namespace {
using Row = std::vector<std::string>;

// The texts are built from short pieces. "@" comes three times and "#" twice among them, so runs
// like "@@@" and "###" and separators split by other pieces come up often.
class RandomTexts {
  public:
    std::string Next() {
        static const char* const pieces[] = {"@",  "@",    "@",      "#",      "#",        "\r",
                                             "\n", "\r\n", "\uFEFF", "\u2028", "\u2029",   "a",
                                             "Z",  " ",    "1",      ".",      "\xC3\xA9", "\xE2\x82\xAC"};
        // Each text has 0 to 7 pieces, so empty cells are tested too.
        std::uniform_int_distribution<size_t> length(0, 7), piece(0, std::size(pieces) - 1);
        std::string text;
        for (size_t n = length(random_); n > 0; --n)
            text += pieces[piece(random_)];
        return text;
    }
    Row NextRow(int columns) {
        Row row;
        for (int c = 0; c < columns; ++c)
            row.push_back(Next());
        return row;
    }

  private:
    // The fixed seed makes every run draw the same texts, so a failing round can be repeated.
    std::mt19937 random_{8};
};

bool Accepted(const std::string& text, StoredTextKind kind) {
    return StoredTextRefusal(text, kind).empty();
}

// Fills a list with random rows, sends them through one save and load, and checks each cell
// against the stored-text check of the current kind.
class RoundTrip : public BudgetFixture {
  protected:
    RandomTexts texts;
    StoredTextKind kind = StoredTextKind::Cell;
    // The two counters prove that the random texts hit both cases often enough. Otherwise the
    // per-cell checks could pass without testing anything.
    int acceptedWithSeparatorCharacters = 0;
    int refused = 0;

    // Rows of random cells (the first `fixedColumns` left as they are); each cell either
    // comes back as it was, or was refused, and then only its own cell may differ.
    void CheckList(const Ref<Listbox>& list, int firstColumn, const std::function<void()>& saveAndLoad) {
        for (int round = 0; round < 150; ++round) {
            list->DeleteAllRows();
            std::vector<Row> rows;
            for (int r = 0; r < 4; ++r) {
                Row row = texts.NextRow(list->ColumnCount());
                // Columns before firstColumn are set to " ", the value the category reader returns
                // for its first column, so they need no comparison.
                for (int c = 0; c < firstColumn; ++c)
                    row[c] = " ";
                rows.push_back(row);
                list->AddRow(row);
            }
            saveAndLoad();
            // Four rows must come back even when some cells were refused, so a refused cell cannot
            // add or drop a line.
            ASSERT_EQ(list->ListCount(), 4) << "round " << round;
            for (int r = 0; r < 4; ++r)
                for (int c = firstColumn; c < list->ColumnCount(); ++c)
                    Compare(rows[r][c], list->Cell(r, c));
        }
        EXPECT_GT(acceptedWithSeparatorCharacters, 30);
        EXPECT_GT(refused, 30);
    }

    void Compare(const std::string& written, const std::string& read) {
        // A refused text only needs to leave its neighbours intact, and the other cells of its row
        // are compared on their own.
        if (!Accepted(written, kind)) {
            ++refused;
            return;
        }
        // Only accepted texts with "@", "#" or a leading U+FEFF count toward the threshold. These
        // are the ones a careless writer or reader would alter.
        if (written.find_first_of("@#") != std::string::npos || written.rfind("\uFEFF", 0) == 0)
            ++acceptedWithSeparatorCharacters;
        EXPECT_EQ(read, written);
    }
};

TEST_F(RoundTrip, CategoryListKeepsEveryAcceptedCell) {
    CheckList(main->categoryBox, 1, [&] {
        ListboxManager::saveListBox(main->categoryBox, "  TripCategoryData");
        ListboxManager::loadListBox(main->categoryBox, "  TripCategoryData");
    });
}

TEST_F(RoundTrip, ExpenseListKeepsEveryAcceptedCell) {
    CheckList(main->expenseBox, 0, [&] {
        ListboxManager::saveListBox(main->expenseBox, "  TripFoodExpenseData");
        ListboxManager::loadListBox(main->expenseBox, "  TripFoodExpenseData");
    });
}

TEST_F(RoundTrip, LinksKeepEveryAcceptedField) {
    SelectBudget("Trip");
    kind = StoredTextKind::LinkField;
    CheckList(main->resourceList, 0, [&] {
        // A link without a locator is the placeholder that reading drops.
        for (int r = 0; r < main->resourceList->ListCount(); ++r)
            if (main->resourceList->Cell(r, 1).empty()) main->resourceList->SetCell(r, 1, "x");
        main->saveresources();
        main->resourceList->DeleteAllRows();
        main->getResources();
        LayerClock::AdvanceTime(100);
    });
}

TEST_F(RoundTrip, NotesComeBackAsTheFieldHeldThemOrAreRefused) {
    const std::string path = Support() + "/Notes/  TripNotes";
    main->getNotes("  Trip");
    int accepted = 0, refusedNotes = 0;
    for (int round = 0; round < 300; ++round) {
        std::string text;
        for (int part = 0; part < 3; ++part)
            text += texts.Next();
        main->notesFld->SetText(text);
        // The field may hold text other than what SetText got, so the held text is the one checked
        // and expected back.
        const std::string held = main->notesFld->Text();
        const std::string refusal = StoredTextRefusal(held, StoredTextKind::Note);
        // The file as it was before this save shows that a refused save leaves it unchanged.
        const std::string before = TestEnv::Exists(path) ? Read(path) : "";
        const size_t shown = Script().messages.size();
        main->saveNotes("  Trip");
        main->notesFld->SetText("");
        main->getNotes("  Trip");
        if (refusal.empty()) {
            ++accepted;
            EXPECT_EQ(main->notesFld->Text(), held) << "round " << round;
            EXPECT_EQ(Script().messages.size(), shown);
        } else {
            ++refusedNotes;
            EXPECT_EQ(Read(path), before) << "round " << round;
            ASSERT_EQ(Script().messages.size(), shown + 1);
            // The notice shown is the refusal text itself.
            EXPECT_EQ(Script().messages.back().message, refusal);
        }
    }
    EXPECT_GT(accepted, 50);
    EXPECT_GT(refusedNotes, 50);
}

TEST(StoredTextWriter, BreaksUpWhatTheCheckRefusesSoTheFileKeepsItsShape) {
    // Only the links file separates with "###": a list file keeps it, as any text it read.
    constexpr auto link = StoredTextKind::LinkField, cell = StoredTextKind::Cell;
    struct Case {
        std::string text, separator;
        StoredTextKind kind;
        std::string written;
    } cases[] = {
        {"Tips @", "@@@", cell, "Tips @ @@@"},
        {"@@@@@@", "@@@", cell, "@@ @@ @@ @@@"},
        {"a###b#", "###", link, "a## #b# ###"},
        {"a###b", "@@@", link, "a## #b@@@"},
        {"a###b#", "@@@", cell, "a###b#@@@"},
        {"web#", "###", link, "web# ###"},
        {"web#", "@@@", link, "web#@@@"},
        {"two\r\nlines\u2028here", "@@@", cell, "two lines\u2028here@@@"},
        {"last@", "", cell, "last@"},
    };
    for (const auto& c : cases) {
        std::string line;
        // AppendStorableCell appends the text and then the separator. "Tips @" gets a blank before
        // "@@@", so its own "@" cannot join the separator, and an empty separator adds nothing.
        AppendStorableCell(line, c.text, c.separator, c.kind);
        EXPECT_EQ(line, c.written) << c.text;
    }
    const std::pair<std::string, std::string> notes[] = {
        {"a\r\nb\nc\rd", "a@@@b@@@c@@@d"},
        {"keep\u2028this\u2029too", "keep\u2028this\u2029too"},
        {"to @\r@from\r@@@", "to @ @@@@from@@@@@ @"},
        {"ends @", "ends @"},
    };
    for (const auto& [text, written] : notes) {
        std::string line;
        // Line breaks in notes become "@@@". An "@" ending a line is followed by a blank, as in
        // "to @" → "to @ @@@", while one ending the whole text stays.
        AppendStorableNotes(line, text);
        EXPECT_EQ(line, written) << text;
    }
}
} // namespace
