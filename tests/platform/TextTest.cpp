/*
 * Tests the text helpers against worked cases: formatting numbers by pattern, reading and writing
 * numbers with Val and Str, turning amounts into whole cents, cutting doubles to integers,
 * splitting fields, and slicing strings by code points. Two money paths are checked against each
 * other. ReadAmount and FormatCents work on int64 cents, and must agree with ToCents(Val(...)) and
 * with Format on cents / 100. Written amounts must also read back to the same cents. Each table
 * test prints the failing input so a bad row can be found.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Shared by the tables: infinities and NaN must never produce text, cents or integers that depend
// on their bits, only the zero or saturated values the rows expect.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Each row is a value, a pattern and the exact text expected; the failure message names the value
// and pattern.
TEST(TextFormat, PatternsRoundOnTheDecimalValueAndAlwaysShowTheSign) {
    struct Case {
        double value;
        const char* pattern;
        const char* expected;
    };
    // 2.675 is stored in binary a little below 2.675, so rounding the stored double would give
    // 2.67; expecting 2.68 shows Format rounds the shortest decimal form, half away from zero.
    // 1.10 + 2.20 - 3.30 is a tiny positive double, about 4.4e-16, so it must print as plain 0.00
    // in both signs.
    const Case cases[] = {
        // an overspent balance keeps its sign whatever the pattern
        {-30, "########0.00", "-30.00"},
        {-30, "######0.00", "-30.00"},
        {-30, "-######0.00", "-30.00"},
        {12.5, "-######0.00", "12.50"},
        // half away from zero on the typed decimal, not on the stored binary value
        {2.675, "########0.00", "2.68"},
        {-2.675, "########0.00", "-2.68"},
        {1.005, "0.00", "1.01"},
        {0.125, "0.00", "0.13"},
        {9.995, "0.00", "10.00"},
        {7.5, "0", "8"},
        {-7.5, "0", "-8"},
        // no "-0.00": the sign follows the rounded value
        {1.10 + 2.20 - 3.30, "0.00", "0.00"},
        {-(1.10 + 2.20 - 3.30), "0.00", "0.00"},
        {-0.004, "-######0.00", "0.00"},
        {-0.005, "0.00", "-0.01"},
        {-0.4, "0", "0"},
        {inf, "######0.00", "0.00"},
        {-inf, "######0.00", "0.00"},
        {nan, "######0.00", "0.00"},
        // more integer digits than places: all are written
        {1234567.891, "#0.00", "1234567.89"},
        {1e20, "0", "100000000000000000000"},
        // optional places
        {0, "#", ""},
        {0, "0", "0"},
        {42, "#", "42"},
        {0.5, "#.00", ".50"},
        {1.5, "0.0#", "1.5"},
        {1.567, "0.0#", "1.57"},
        {1234.5, "#,##0.00", "1,234.50"},
        {-1234567, "#,##0", "-1,234,567"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.value, c.pattern), c.expected) << c.value << " with " << c.pattern;
}

// Val takes the longest leading decimal number after leading blanks. "1e" reads as 1 because an
// exponent with no digits is not taken. "1,5" reads as 1 because a comma ends the number. "1e999"
// overflows to infinity and so reads as 0. Spelled-out infinities and NaN read as 0, and so does a
// hex prefix, which stops at "0x".
TEST(TextVal, ReadsOnlyTheLeadingFiniteDecimalNumber) {
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"", 0},       {"abc", 0},      {"12abc", 12},      {"1e3", 1000},
        {"-0", 0},     {"-0.0e5", 0},   {"inf", 0},         {"-inf", 0},
        {"nan", 0},    {"infinity", 0}, {" 7.5", 7.5},      {"\t-12.25 dollars", -12.25},
        {"1e999", 0},  {"-1e999", 0},   {"-1e-999", 0},     {"+3", 3},
        {"-.5", -0.5}, {"5.", 5},       {".", 0},           {"-", 0},
        {"1e", 1},     {"2e+", 2},      {"1.5e-2x", 0.015}, {"1,5", 1},
        {"0x1A", 0},   {"- 4", 0},      {"2.675", 2.675},
    };
    for (const Case& c : cases) {
        const double got = Val(c.text);
        EXPECT_EQ(got, c.expected) << '"' << c.text << '"';
        // "-0" and "-1e-999" would naturally give -0.0, which equals 0, so EXPECT_EQ alone could
        // not catch it; the sign bit is checked separately.
        EXPECT_FALSE(std::signbit(got) && got == 0) << '"' << c.text << "\" gave -0";
    }
}

// Str writes the shortest digits that read back to the same double, never in exponent form.
// Negative zero and non-finite values are written as "0".
TEST(TextStr, PlainShortestRoundTripForm) {
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {40, "40"},
        {-3, "-3"},
        {0.1, "0.1"},
        {2.675, "2.675"},
        {-0.0, "0"},
        {0.0001, "0.0001"},
        {1e20, "100000000000000000000"},
        {inf, "0"},
        {nan, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(c.value), c.expected) << c.value;

    // Round-trip values that need many digits: a repeating fraction, a tiny negative, a value with
    // a binary fraction, a huge power and the smallest subnormal.
    for (double value : {1.0 / 3, -2.5e-7, 123456789.125, 1e300, 4.9e-324})
        EXPECT_EQ(Val(Str(value)), value) << Str(value);
    EXPECT_EQ(Str(-7), "-7");
    // 9007199254740993 is 2^53 + 1, which no double holds; the exact digits expected mean this
    // long long argument must not pass through a double.
    EXPECT_EQ(Str(9007199254740993LL), "9007199254740993");
}

// ToCents rounds the decimal form half away from zero to whole cents. NaN gives 0, and anything
// past the int64 range gives int64 max or min rather than wrapping.
TEST(TextMoney, CentsRoundOnTheDecimalValueAndSaturate) {
    // Summing in cents is exact: 110 + 220 - 330 is 0, unlike the double sum.
    EXPECT_EQ(ToCents(1.10) + ToCents(2.20) - ToCents(3.30), 0);
    EXPECT_EQ(Format(static_cast<double>(ToCents(1.10) + ToCents(2.20) - ToCents(3.30)) / 100, "0.00"),
              "0.00");

    struct Case {
        double amount;
        int64_t cents;
    };
    // 123456.785 gives 12345679: the half cent rounds up on the typed decimal. -1e17 dollars is
    // far beyond int64 min / 100 (about -9.22e16), so it saturates.
    const Case cases[] = {
        {2.675, 268},
        {-2.675, -268},
        {1.005, 101},
        {0.004, 0},
        {-0.005, -1},
        {nan, 0},
        {inf, std::numeric_limits<int64_t>::max()},
        {-inf, std::numeric_limits<int64_t>::min()},
        {1e300, std::numeric_limits<int64_t>::max()},
        {-1e17, std::numeric_limits<int64_t>::min()},
        {92233720368547758.0, std::numeric_limits<int64_t>::max()},
        {-92233720368547758.0, std::numeric_limits<int64_t>::min()},
        {123456.785, 12345679},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToCents(c.amount), c.cents) << c.amount;
}

// ToInt32 cuts toward zero, so -2.9 gives -2. Values past either end clamp to the int32 limit, and
// NaN gives 0. The boundary rows check just inside and just outside the range.
TEST(TextToInt, CutsTowardZeroAndSaturates) {
    constexpr auto min32 = std::numeric_limits<int32_t>::min();
    constexpr auto max32 = std::numeric_limits<int32_t>::max();
    struct Case {
        double value;
        int32_t expected;
    };
    const Case cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {3e9, max32},
        {-3e9, min32},
        {nan, 0},
        {inf, max32},
        {-inf, min32},
        {2147483647.9, max32},
        {2147483648.0, max32},
        {-2147483648.9, min32},
        {-2147483649.0, min32},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToInt32(c.value), c.expected) << c.value;

    // The literal rounds to 2^63, one past int64 max, so this checks saturation at the exact edge
    // rather than wrapping to min.
    EXPECT_EQ(ToInt64(9223372036854775807.0), std::numeric_limits<int64_t>::max()); // that is 2^63
    EXPECT_EQ(ToInt64(-9223372036854775808.0), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(ToInt64(-1e19), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(ToInt64(nan), 0);
    // Truncation toward zero on a negative value well beyond int32: the .7 is dropped, not rounded
    // to ...013.
    EXPECT_EQ(ToInt64(-123456789012.7), -123456789012);
}

// Fields are numbered from 1. A trailing separator makes an empty last field, and index 0 or an
// index past the end gives "". Empty text has zero fields, while text with no separator has one.
// The separator is matched by case: "aXb" split at "x" stays one field.
TEST(TextFields, OneBasedFieldsAtAnExactSeparator) {
    EXPECT_EQ(CountFields("a###b###", "###"), 3);
    EXPECT_EQ(NthField("a###b###", "###", 2), "b");
    EXPECT_EQ(NthField("a###b###", "###", 3), "");
    EXPECT_EQ(NthField("a###b###", "###", 4), "");
    EXPECT_EQ(NthField("a###b###", "###", 0), "");
    EXPECT_EQ(CountFields("", ","), 0);
    EXPECT_EQ(NthField("", ",", 1), "");
    EXPECT_EQ(CountFields("abc", ","), 1);
    EXPECT_EQ(NthField("abc", ",", 1), "abc");
    // "a##b" split at "#" has an empty middle field; split at "##" it has none
    EXPECT_EQ(CountFields("a##b", "#"), 3);
    EXPECT_EQ(NthField("a##b", "#", 3), "b");
    EXPECT_EQ(CountFields("a##b", "##"), 2);
    EXPECT_EQ(CountFields("aXb", "x"), 1);
    EXPECT_EQ(NthField(",x", ",", 1), "");
    EXPECT_EQ(NthField("Food\tGroceries\t12.50", "\t", 3), "12.50");
    // Split agrees with NthField and CountFields.
    for (const char* text : {"a###b###", "", "abc", "###", "a######b"}) {
        auto fields = Split(text, "###");
        // ASSERT so that a count mismatch stops before indexing beyond the fields.
        ASSERT_EQ(static_cast<int>(fields.size()), CountFields(text, "###")) << text;
        for (size_t i = 0; i < fields.size(); ++i)
            EXPECT_EQ(fields[i], NthField(text, "###", int(i) + 1));
    }
}

// Positions are 1-based and count code points: € is three bytes and 😀 four, yet Len(s) is 6. A
// negative count gives "", and counts past the end clip. InStr returns the 1-based position or 0,
// matches regardless of case, and an empty needle is found at the start position.
TEST(TextChars, PositionsAndLengthsCountCodePoints) {
    const std::string s = "Ab\u20ac\u0108\U0001F600c"; // A b € Ĉ 😀 c
    EXPECT_EQ(Len(s), 6);
    EXPECT_EQ(Len(""), 0);
    EXPECT_EQ(Left(s, 3), "Ab\u20ac");
    EXPECT_EQ(Left(s, 100), s);
    EXPECT_EQ(Left(s, -1), "");
    EXPECT_EQ(Right(s, 2), "\U0001F600c");
    EXPECT_EQ(Right(s, 100), s);
    EXPECT_EQ(Mid(s, 3, 2), "\u20ac\u0108");
    EXPECT_EQ(Mid(s, 5), "\U0001F600c");
    EXPECT_EQ(Mid(s, 7), "");
    EXPECT_EQ(Mid(s, 6, 10), "c");

    EXPECT_EQ(InStr(s, "\u0109\U0001F600C"), 4); // ĉ matches Ĉ
    EXPECT_EQ(InStr(s, "B"), 2);
    EXPECT_EQ(InStr(5, s, "C"), 6);
    EXPECT_EQ(InStr(2, s, "a"), 0);
    EXPECT_EQ(InStr(s, "x"), 0);
    EXPECT_EQ(InStr(s, ""), 1);
    EXPECT_EQ(InStr(3, s, ""), 3);
    // A start position beyond Len(s) (9 > 6) finds nothing, even for a character in the text.
    EXPECT_EQ(InStr(9, s, "c"), 0);

    // a malformed byte is one character of its own and survives slicing
    const std::string broken = "a\xff"
                               "b";
    EXPECT_EQ(Len(broken), 3);
    EXPECT_EQ(Mid(broken, 2, 1), "\xff");
    // Malformed bytes compare by value and are not folded together.
    EXPECT_FALSE(SameText("\xfe", "\xff"));
}

// Only well-formed UTF-8 is a character: an overlong form, a surrogate, a code point
// beyond U+10FFFF or a cut sequence is a malformed byte each, and never matches the
// character it would spell loosely (an overlong "@" is no separator, "\xC0\x8D" no line
// break).
TEST(TextChars, OnlyWellFormedSequencesAreCharacters) {
    // Each row is a malformed sequence and the text a loose decoder would take it for.
    struct Case {
        std::string bytes, loosely;
    };
    const std::vector<Case> cases = {
        {"\xC1\x80", "@"},
        {"\xC0\x8D", "\r"},
        {"\xE0\x80\x8A", "\n"},
        {"\xF0\x80\x81\xA3", "#"},
        {"\xED\xA0\x80", "\xED\xA0\x80"},
        {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},
        {"\xE2\x82", "\xE2\x82"},
    };
    for (const auto& [bytes, loosely] : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        // Every byte of a malformed sequence is a character of its own, so Len equals the byte
        // count and Mid from position 2 drops exactly the first byte.
        EXPECT_EQ(Len(bytes), static_cast<long>(bytes.size()));
        EXPECT_EQ(Mid(bytes, 2), bytes.substr(1));
        // "@@" plus the bytes would contain "@@@" only if an overlong form were read as "@", so
        // the text must come back unchanged.
        EXPECT_EQ(ReplaceAll("@@" + bytes, "@@@", "\r"), "@@" + bytes);
        // The surrogate, the too-large code point and the cut sequence have no loose meaning and
        // are their own "loosely", so only the overlong rows check matching.
        if (loosely != bytes) {
            EXPECT_EQ(InStr(bytes, loosely), 0);
            EXPECT_FALSE(SameText(bytes, loosely));
        }
    }
    // The longest and shortest well-formed forms stay one character each.
    for (const std::string good :
         {"\u0080", "\u07FF", "\u0800", "\uD7FF", "\uE000", "\U00010000", "\U0010FFFF"})
        EXPECT_EQ(Len(good), 1) << testing::PrintToString(good);
}

// Case folding covers non-ASCII letters such as É/é, and SameText needs equal length after
// folding.
TEST(TextCase, CaseInsensitiveHelpersAgree) {
    EXPECT_TRUE(SameText("\u00c9COLE", "\u00e9cole"));
    EXPECT_TRUE(SameText("", ""));
    EXPECT_FALSE(SameText("abc", "ab"));
    EXPECT_FALSE(SameText("a", "b"));
    EXPECT_EQ(Uppercase("\u00e9cole"), "\u00c9COLE");
    EXPECT_EQ(Lowercase("\u00c9COLE"), "\u00e9cole");

    EXPECT_EQ(ReplaceAll("a/b/c", "/", ":"), "a:b:c");
    // ReplaceAll matches the search text regardless of case, so "cafÉ" finds both "Café" and
    // "CAFÉ", but not "cafe", whose last letter differs.
    EXPECT_EQ(ReplaceAll("Caf\u00e9 CAF\u00c9 cafe", "caf\u00c9", "Tea"), "Tea Tea cafe");
    // Replacements are not searched again, so "a" to "aa" doubles each one once instead of
    // looping.
    EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
    // An empty search text leaves the text unchanged.
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
}

// Trim strips ASCII whitespace and Unicode space characters at both ends: no-break, ideographic
// and thin spaces, plus NEL, vertical tab and form feed. A zero-width space is kept.
TEST(TextMisc, TrimAndChr) {
    EXPECT_EQ(Trim(" \t\r\n a b \n"), "a b");
    EXPECT_EQ(Trim(" \t "), "");
    // Blanks that look like " " go too; other characters and bytes that are no UTF-8 stay.
    EXPECT_EQ(Trim("\u00a0Fair\u3000\u2009"), "Fair");
    EXPECT_EQ(Trim("\v\fFair \u00a0 Day\u0085"), "Fair \u00a0 Day");
    EXPECT_EQ(Trim("\u200bFair\u00e9"), "\u200bFair\u00e9");
    // A lone \xc2 before "F" and a lone \xa0 are not one no-break space, since they are apart, so
    // both stay.
    EXPECT_EQ(Trim(" \xc2"
                   "Fair\xa0 "),
              "\xc2"
              "Fair\xa0");
    EXPECT_EQ(Trim("\u00a0"), "");
    EXPECT_EQ(Chr(13), "\r");
    EXPECT_EQ(Chr(0x20ac), "\u20ac");
    EXPECT_EQ(Chr(0x1F600), "\U0001F600");
    // 0xD800 is a surrogate and -1 is no code point, so neither has a UTF-8 form and Chr gives "".
    EXPECT_EQ(Chr(0xD800), "");
    EXPECT_EQ(Chr(-1), "");
}

} // namespace

// For plain decimal text, ReadAmount must equal ToCents(Val(text)). For each pattern, FormatCents
// must equal Format on cents / 100. The cents cover zero, half-dollar signs, and ±2^53, the edge
// of exact doubles.
TEST(TextMoney, FastCentsPathsAgreeWithTheGeneralOnes) {
    for (const char* text :
         {"", "-0", " 7.5", "2.675", "-2.675", "0.005", "-0.004", ".5", "12.", "1.10", "+3.999",
          "123456789012345.9", "1234567890123456", "0.1234567890123456", "99.995", "-0.005"})
        EXPECT_EQ(ReadAmount(text), ToCents(Val(text))) << text;
    for (const char* pattern :
         {"########0.00", "-########0.00", "######0.00", "-######0.00", "0.00", "#.##", "#,##0.00", "0"})
        for (int64_t cents : {int64_t(0), int64_t(5), int64_t(-5), int64_t(100), int64_t(-12345),
                              int64_t(123456789), int64_t(1) << 53, -(int64_t(1) << 53)})
            EXPECT_EQ(FormatCents(cents, pattern), Format(static_cast<double>(cents) / 100.0, pattern))
                << pattern << " " << cents;
    // The most negative cents value, whose magnitude exceeds int64 max, still prints every digit.
    EXPECT_EQ(FormatCents(std::numeric_limits<int64_t>::min(), "######0.00"), "-92233720368547758.08");
}

// ReadAmount reads the digits exactly rather than through a double, and rounds extra places half
// away from zero. "...758.065" rounds to .07, which is max. "...758.075" would need .08, one cent
// past max, so it is refused. On the negative side .075 rounds to .08, which is min, and .085 is
// refused.
TEST(TextMoney, LongAmountsAreReadExactlyAndRefusedBeyondTheRange) {
    constexpr auto max = std::numeric_limits<int64_t>::max();
    constexpr auto min = std::numeric_limits<int64_t>::min();
    struct Case {
        const char* text;
        int64_t cents;
    };
    const Case cases[] = {
        {"70903973410699.63", 7090397341069963},
        {"-70903973410699.63", -7090397341069963},
        {"123456789012345.99", 12345678901234599},
        {"1234567890123456.78", 123456789012345678},
        {"9999999999999999.99", 999999999999999999},
        {"1.00499999999999999999", 100}, // a double would make it 1.005
        {"0000000000000000000000012.345", 1235},
        {"92233720368547758.07", max},
        {"92,233,720,368,547,758.07", max},
        {"92233720368547758.06", max - 1},
        {"92233720368547758.065", max},
        {"-92233720368547758.08", min},
        {"-92233720368547758.075", min},
        {"-0.004", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadAmount(c.text), c.cents) << c.text;
    for (const char* text :
         {"92233720368547758.075", "92233720368547758.08", "-92233720368547758.085", "-92233720368547758.09",
          "99999999999999999999", "123456789012345678901234567890", "-$123,456,789,012,345,678,901.5"}) {
        bool beyond = false;
        // For text that is a number past the cent range, the result is nullopt and the
        // out-parameter is set to true.
        EXPECT_EQ(ReadAmount(text, &beyond), std::nullopt) << text;
        EXPECT_TRUE(beyond) << text;
    }
}

// Amounts may carry a sign and a $ in either order, a space after the $, and thousands commas in
// groups of exactly three with no leading zero group. Whitespace alone reads as 0. Exponents,
// parentheses, bad groups and stray characters are refused.
TEST(TextMoney, AmountsAreReadAsPeopleTypeThemAndAnythingElseIsNoAmount) {
    struct Case {
        const char* text;
        int64_t cents;
    };
    const Case amounts[] = {
        {"$1,500", 150000},     {"1,500", 150000},     {"1,500.25", 150025},
        {" 12.5 ", 1250},       {"$1,250.50", 125050}, {"-$1,200.5", -120050},
        {"$-5", -500},          {"+$ 7", 700},         {"12,345,678.9", 1234567890},
        {"1234567", 123456700}, {"0.125", 13},         {"\t", 0},
        {"2,125", 212500},      {"0.50", 50},          {"$0.50", 50},
        {"-1,500", -150000},
    };
    for (const Case& c : amounts)
        EXPECT_EQ(ReadAmount(c.text), c.cents) << c.text;
    for (const char* text :
         {"abc",   "12,50", "12abc",  "1e400",    "1e3",      "inf",      "$",      "-",
          ".",     "-.",    "1,5000", "1,500,00", ",500",     "1234,567", "1,,500", "1,500,",
          "--5",   "$$5",   "5$",     "1 500",    "12.5.1",   "(5)",      "- 5",    "0x10",
          "1.5e2", "0,500", "00,500", "-$0,500",  "0,500.25", "012,500"}) {
        // Starts true so the test shows ReadAmount sets it to false when the text is simply no
        // amount.
        bool beyond = true;
        EXPECT_EQ(ReadAmount(text, &beyond), std::nullopt) << text;
        EXPECT_FALSE(beyond) << text;
    }
}

// Every cents value written by FormatCents under each money pattern must read back unchanged. The
// values cover the int64 extremes, each power of ten and its neighbours, and 20000 random values
// from a fixed seed, so every run checks the same ones.
TEST(TextMoney, EveryWrittenAmountReadsBackToTheSameCents) {
    std::vector<int64_t> amounts = {0,
                                    1,
                                    -1,
                                    99,
                                    -99,
                                    100,
                                    -100,
                                    7090397341069963,
                                    std::numeric_limits<int64_t>::max(),
                                    std::numeric_limits<int64_t>::min(),
                                    std::numeric_limits<int64_t>::max() - 1,
                                    std::numeric_limits<int64_t>::min() + 1};
    // The loop stops once power exceeds int64 max / 10, so power * 10 never overflows; the last
    // power used is 10^18.
    for (int64_t power = 10; power <= std::numeric_limits<int64_t>::max() / 10; power *= 10)
        for (int64_t near : {power - 1, power, power + 1}) {
            amounts.push_back(near);
            amounts.push_back(-near);
        }
    std::mt19937_64 random(20240801);
    for (int i = 0; i < 20000; ++i) {
        // Magnitudes of every length, not only the 19-digit ones a uniform draw would give.
        const int64_t value = static_cast<int64_t>(random());
        amounts.push_back(value >> (random() % 64));
    }
    for (const char* pattern : {"########0.00", "-########0.00", "######0.00", "-######0.00", "0.00"})
        for (int64_t cents : amounts)
            ASSERT_EQ(ReadAmount(FormatCents(cents, pattern)), cents)
                << pattern << " " << FormatCents(cents, pattern);
}
