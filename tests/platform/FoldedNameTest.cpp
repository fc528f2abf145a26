// Names as the file systems a home folder may lie on fold them: two names that any of them
// takes for one file must be kept from naming two budgets or categories.

#include "platform/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Which form takes the two names for one.
enum class Joins { None, Folded, Upper, Both };

struct Pair {
    std::string a, b;
    Joins joins;
};

TEST(FoldedName, NamesAreOneWhenEitherFormJoinsThem) {
    const std::vector<Pair> pairs = {
        // Full case folding after compatibility normalisation, as case-folding Linux
        // file systems fold (and stricter).
        {"Stra\u00dfe", "STRASSE", Joins::Folded},
        {"\u1e9e", "ss", Joins::Folded},                     // capital sharp s
        {"Stra\u1e9eE", "stra\u00dfe", Joins::Folded},       // capital and small sharp s
        {"\ufb01", "fi", Joins::Folded},                     // ligature
        {"\u0130", "i\u0307", Joins::Folded},                // capital I with dot above
        {"\u1fb3", "\u03b1\u03b9", Joins::Folded},           // alpha with ypogegrammeni
        {"Caf\u00e9", "CAFE\u0301", Joins::Folded},          // composed and decomposed
        {"Fo\u00adod", "Food", Joins::Folded},               // soft hyphen: does not show
        {"Fo\u200bod", "Food", Joins::Folded},               // zero-width space
        {"\uff26\uff4f\uff4f\uff44", "Food", Joins::Folded}, // full-width letters
        {"\u2460", "1", Joins::Folded},                      // circled digit
        {"\u212a", "k", Joins::Folded},                      // Kelvin sign
        // Each character upper-cased alone, as FAT, exFAT and NTFS compare.
        {"\u0131", "i", Joins::Upper}, // dotless i
        {"T\u0131p", "TIP", Joins::Upper},
        // One name either way.
        {"Food", "fOOD", Joins::Both},
        {"\u03c3", "\u03c2", Joins::Both}, // sigma and final sigma
        // Kept apart by all.
        {"Rose", "Ros\u00e9", Joins::None},
        {"a", "b", Joins::None},
        {"e", "\u00e8", Joins::None},
        {"Stra\u00dfe", "Strase", Joins::None},
        {"\ufb01", "f", Joins::None},
        {"Trip 1", "Trip 2", Joins::None},
        {"\xfe", "\xff", Joins::None}, // malformed bytes stay themselves
        {"\xff", "\ufffd", Joins::None},
    };
    for (const auto& [a, b, joins] : pairs) {
        SCOPED_TRACE(testing::PrintToString(a) + " and " + testing::PrintToString(b));
        const FoldedNames first = FoldedName(a), second = FoldedName(b);
        EXPECT_EQ(first.folded == second.folded, joins == Joins::Folded || joins == Joins::Both);
        EXPECT_EQ(first.upper == second.upper, joins == Joins::Upper || joins == Joins::Both);
        EXPECT_EQ(NamesFoldTogether(a, b), joins != Joins::None);
        EXPECT_EQ(NamesFoldTogether(b, a), joins != Joins::None);
    }
}

TEST(FoldedName, FormsAreThoseTheFileSystemsCompare) {
    EXPECT_EQ(FoldedName("Stra\u00dfe").folded, "strasse");
    EXPECT_EQ(FoldedName("\ufb01 A\u00adB").folded, "fi ab");
    EXPECT_EQ(FoldedName("CAFE\u0301").folded, "caf\u00e9");
    // Upper-cased one character to one: no "SS" for "ß", no composing, no removing.
    EXPECT_EQ(FoldedName("stra\u00dfe \u0131 e\u0301\u00ad").upper, "STRA\u00dfE I E\u0301\u00ad");
    // A malformed byte is kept where it stands, whatever comes around it.
    EXPECT_EQ(FoldedName("a\xff"
                         "B\xc3")
                  .folded,
              "a\xff"
              "b\xc3");
    EXPECT_EQ(FoldedName("a\xff"
                         "B\xc3")
                  .upper,
              "A\xff"
              "B\xc3");
    EXPECT_EQ(FoldedName("").folded, "");
    EXPECT_EQ(FoldedName("").upper, "");
}

} // namespace
