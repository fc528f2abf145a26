// The stored-text check and the notes file: a NUL is refused wherever text is stored, and
// notes that the check accepts read back exactly as typed.

#include "BudgetFixture.h"
#include "ScriptedResponder.h"

#include "storage/StoredText.h"

namespace {
using StoredNotes = BudgetFixture;
} // namespace

// A NUL can be in no file name, and a name, cell, link or note holding one would show in the
// program while no file could be written under it.
TEST(StoredTextCheck, RefusesANulWhateverTheKind) {
    const std::string nul("Fo\0od", 5);
    for (StoredTextKind kind : {StoredTextKind::Cell, StoredTextKind::LinkField, StoredTextKind::Note})
        EXPECT_NE(StoredTextRefusal(nul, kind), "") << static_cast<int>(kind);
    EXPECT_NE(StoredNameRefusal(nul, {"  Trip" + nul + "ExpenseData"}), "");
    EXPECT_EQ(StoredNameRefusal("Food", {"  TripFoodExpenseData"}), "");
}

// The text stream drops one byte-order mark at the start of a file: notes that begin with
// U+FEFF keep it all the same, however many there are.
TEST_F(StoredNotes, NotesThatBeginWithAByteOrderMarkReadBackAsTyped) {
    for (const std::string text :
         {"\uFEFFplan", "\uFEFF", "\uFEFF\uFEFFtwo", "\uFEFF\rsecond line", "a\uFEFF"}) {
        main->getNotes("  Trip");
        main->notesFld->SetText(text);
        ASSERT_EQ(main->notesFld->Text(), text);
        main->saveNotes("  Trip");
        main->notesFld->SetText("");
        main->getNotes("  Trip");
        EXPECT_EQ(main->notesFld->Text(), text);
    }
    EXPECT_TRUE(Script().messages.empty());
}
