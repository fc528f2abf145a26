// Names as the file systems a home folder may lie on fold them: two names that any of them
// takes for one file must be kept from naming two budgets or categories.

#include "platform/Text.h"

#include <QString>
#include <gtest/gtest.h>

#include <map>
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

// The combining ypogegrammeni (U+0345) folds to a plain iota, after which no mark moves past
// it: names that are one text in Unicode, its marks written in another order, must still fold
// to one, as a normalising disk stores them as one file.
TEST(FoldedName, CanonicallyEquivalentNamesFoldToOne) {
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"\u1fb4", "\u03b1\u0345\u0301"},           // alpha with oxia and ypogegrammeni
        {"\u1fb4", "\u03b1\u0301\u0345"},           // the same, marks in canonical order
        {"\u03ac\u0345", "\u03b1\u0345\u0301"},     // precomposed alpha with tonos
        {"\u1f80", "\u03b1\u0345\u0313"},           // with psili
        {"\u1f84", "\u03b1\u0345\u0313\u0301"},     // with psili and oxia
        {"\u1ff2", "\u03c9\u0345\u0300"},           // omega with varia
        {"Trip \u1fb4", "TRIP \u0391\u0345\u0301"}, // in a name, in upper case
    };
    for (const auto& [a, b] : pairs) {
        SCOPED_TRACE(testing::PrintToString(a) + " and " + testing::PrintToString(b));
        EXPECT_EQ(FoldedName(a).folded, FoldedName(b).folded);
        EXPECT_TRUE(NamesFoldTogether(a, b));
    }
}

// Every letter with up to two marks from a set that includes U+0345: texts with the same
// canonical decomposition (Qt's, not ICU's) fold to the same form.
TEST(FoldedName, EveryCanonicalEquivalenceAmongLettersAndMarksFoldsToOne) {
    const std::vector<char32_t> letters = {U'a',      U'e',      U'\u03b1', U'\u0391', U'\u03b7', U'\u03c9',
                                           U'\u03b9', U'\u03ac', U'\u1f00', U'\u1f70', U'\u1fb3', U'\u1fb4',
                                           U'\u1f80', U'\u1f84', U'\u1fb2', U'\u1ff3'};
    const std::vector<char32_t> marks = {0, U'\u0345', U'\u0301', U'\u0313', U'\u0300'};
    std::map<QString, std::string> foldedByDecomposition;
    int equivalences = 0;
    for (char32_t letter : letters)
        for (char32_t first : marks)
            for (char32_t second : marks) {
                if (first == 0 && second != 0) continue;
                std::u32string text{letter};
                for (char32_t mark : {first, second})
                    if (mark) text += mark;
                const QString qtext = QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
                const std::string name = qtext.toStdString();
                const std::string folded = FoldedName(name).folded;
                const auto [known, added] =
                    foldedByDecomposition.emplace(qtext.normalized(QString::NormalizationForm_D), folded);
                if (added) continue;
                ++equivalences;
                EXPECT_EQ(folded, known->second) << testing::PrintToString(name);
            }
    EXPECT_GT(equivalences, 50) << "the set holds equivalent texts to compare";
}

} // namespace
