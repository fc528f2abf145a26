#pragma once
// Text and number functions of the whole program (Mid, InStr, Val, Format ...). Texts are
// UTF-8; positions and lengths count characters (code points), and positions start at 1.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Number to text by a pattern such as "########0.00" or "-######0.00": no grouping,
// as many decimals as the pattern has after ".", rounding half away from zero on the
// decimal value (2.675 gives "2.68"), a leading "-" for every value below zero after
// rounding whatever the pattern, never "-0.00", never "inf" or "nan" (those give 0).
std::string Format(double value, const std::string& pattern);

// The leading decimal number of a text (C locale; leading blanks, optional sign, digits,
// ".", fraction, exponent). 0 when there is none; never inf or nan; -0 gives 0.
double Val(const std::string& text);

// A number as plain text: integers without decimals ("40", "-3"), other values in the
// shortest form that reads back the same, without exponent for ordinary amounts.
std::string Str(double value);
std::string Str(int value);
std::string Str(long value);
std::string Str(long long value);

// Fields of a text split at a separator, counted from 1. A text without the separator
// is one field; an empty text has none. NthField beyond the last field gives "".
std::string NthField(const std::string& text, const std::string& separator, int n);
int CountFields(const std::string& text, const std::string& separator);
// All fields at once: element i is NthField(text, separator, i + 1).
std::vector<std::string> Split(const std::string& text, const std::string& separator);

std::string ReplaceAll(const std::string& text, const std::string& find, const std::string& replacement);
std::string Left(const std::string& text, long count);
std::string Right(const std::string& text, long count);
std::string Mid(const std::string& text, long start);
std::string Mid(const std::string& text, long start, long count);
long Len(const std::string& text);
// Position of find in text from start (1-based), without regard to case; 0 when absent.
long InStr(const std::string& text, const std::string& find);
long InStr(long start, const std::string& text, const std::string& find);

// The text without blanks (white space as Unicode has it) at its ends.
std::string Trim(const std::string& text);
std::string Uppercase(const std::string& text);
std::string Lowercase(const std::string& text);
std::string Chr(int codePoint);

// The one comparison "without regard to case" of the program.
bool SameText(const std::string& a, const std::string& b);
// The forms under which file systems that fold names compare a name, one per way of folding:
// full case folding after compatibility normalisation with the characters that do not show
// removed (NFKC_Casefold of the canonical decomposition: as strict as Linux's case-folding
// file systems and stricter, and one for every two names that are one text in Unicode), and
// each character upper-cased on its own (FAT, exFAT and NTFS). Two names may be one file on
// some disk when they agree in either form: compare the forms kind by kind, never across.
// Bytes that are no UTF-8 are kept as they are.
struct FoldedNames {
    std::string folded; // NFKC_Casefold after NFD
    std::string upper;  // upper-cased character by character
};
FoldedNames FoldedName(const std::string& text);
// Whether two names may be one file on some disk, by the forms above.
bool NamesFoldTogether(const std::string& a, const std::string& b);

// Double to integer, saturating at the type's limits; NaN gives 0. Fractions are cut
// toward zero.
int32_t ToInt32(double value);
int64_t ToInt64(double value);

// An amount in whole cents, rounded half away from zero on the decimal value,
// saturating. Money is summed in cents so that 1.10 + 2.20 - 3.30 is exactly 0.
int64_t ToCents(double amount);
// An amount as a person types it or a file holds it, in whole cents: blanks around it, an
// optional sign, an optional "$" (before or after the sign), the digits of the whole
// dollars, plain ("1500") or with "," between groups of three ("1,500", the first group not
// starting with "0"), and an optional "." with decimals ("1,500.25", ".5", "12."). Read from
// its digits in whole numbers, so exact however many digits it has; more than two decimals
// are rounded half away from zero ("2.675" gives 268). An empty text, or blanks alone, is 0.
// Anything else ("abc", "12,50", "0,500", "12abc", "1e3", "$"), and an amount beyond what
// int64 cents hold, is no amount: nothing
// is returned, and `beyondRange`, when given, tells the second case from the first.
std::optional<int64_t> ReadAmount(const std::string& text, bool* beyondRange = nullptr);
// The sum of two amounts in cents, saturating at the limits of int64.
int64_t AddCents(int64_t a, int64_t b);
// The same as Format(cents / 100.0, pattern), written straight from the integer where
// the pattern has two decimals (and so exact also beyond what a double holds): with such a
// pattern ReadAmount reads every output back to the same cents.
std::string FormatCents(int64_t cents, const std::string& pattern);
