#include "platform/Text.h"

#include <QChar>
#include <QString>
#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

// ---- decimal rounding ------------------------------------------------------------------

// A non-negative number rounded to a number of decimals, as digit texts.
struct RoundedDecimal {
    std::string integer;  // no leading zeros, "0" when below one
    std::string fraction; // exactly the requested number of digits
    bool isZero = true;
};

// Rounds half away from zero on the shortest decimal text that reads back as `magnitude`,
// not on magnitude * 10^decimals: 2.675 is stored as 2.67499999..., yet the person typed
// 2.675 and expects 2.68.
RoundedDecimal roundDecimal(double magnitude, int decimals) {
    // The longest fixed form of a double (the smallest subnormal) has about 330 characters.
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed);
    const std::string_view text(buffer, static_cast<size_t>(written.ptr - buffer));
    const size_t point = text.find('.');
    std::string integer(text.substr(0, point));
    std::string fraction(point == std::string_view::npos ? std::string_view() : text.substr(point + 1));

    const size_t places = static_cast<size_t>(std::max(decimals, 0));
    const bool roundUp = fraction.size() > places && fraction[places] >= '5';
    fraction.resize(places, '0');

    std::string digits = integer + fraction;
    if (roundUp) {
        size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i - 1];
    }

    RoundedDecimal result;
    result.integer = digits.substr(0, digits.size() - places);
    result.fraction = digits.substr(digits.size() - places);
    const size_t firstNonZero = result.integer.find_first_not_of('0');
    result.integer = firstNonZero == std::string::npos ? "0" : result.integer.substr(firstNonZero);
    result.isZero = digits.find_first_not_of('0') == std::string::npos;
    return result;
}

// ---- Format patterns -------------------------------------------------------------------

struct NumberPattern {
    std::string prefix;
    std::string suffix;
    int minIntegerDigits = 0; // places from the first '0' before the point
    bool grouping = false;
    bool point = false;
    int decimals = 0;
    int minDecimals = 0; // places up to the last '0' after the point
    bool plusSign = false;
};

// Characters that make up the number part of a pattern; everything else is copied as is,
// except the signs: the sign is always written in front, so that a pattern without "-"
// still shows an overspent balance as negative.
constexpr std::string_view numberChars = "#0.,";

std::string withoutSigns(std::string_view text, bool& sawPlus) {
    std::string out;
    for (char c : text) {
        if (c == '+')
            sawPlus = true;
        else if (c != '-')
            out += c;
    }
    return out;
}

NumberPattern parsePatternText(const std::string& pattern);

// The program formats with a handful of patterns, over and over: the last one is kept.
const NumberPattern& parsePattern(const std::string& pattern) {
    static std::string lastText;
    static NumberPattern last = parsePatternText(lastText);
    if (pattern != lastText) {
        last = parsePatternText(pattern);
        lastText = pattern;
    }
    return last;
}

NumberPattern parsePatternText(const std::string& pattern) {
    NumberPattern p;
    const size_t first = pattern.find_first_of(numberChars);
    if (first == std::string::npos) {
        p.prefix = withoutSigns(pattern, p.plusSign);
        return p;
    }
    const size_t last = pattern.find_last_of(numberChars);
    p.prefix = withoutSigns(std::string_view(pattern).substr(0, first), p.plusSign);
    p.suffix = withoutSigns(std::string_view(pattern).substr(last + 1), p.plusSign);

    int integerPlaces = 0;
    int firstZero = -1;
    for (size_t i = first; i <= last; ++i) {
        const char c = pattern[i];
        if (c == '.') {
            p.point = true;
        } else if (c == ',') {
            p.grouping = p.grouping || !p.point;
        } else if (c == '#' || c == '0') {
            if (p.point) {
                ++p.decimals;
                if (c == '0') p.minDecimals = p.decimals;
            } else {
                if (c == '0' && firstZero < 0) firstZero = integerPlaces;
                ++integerPlaces;
            }
        } else if (c == '+') {
            p.plusSign = true;
        }
    }
    p.minIntegerDigits = firstZero < 0 ? 0 : integerPlaces - firstZero;
    return p;
}

std::string grouped(const std::string& digits) {
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// ---- UTF-8 -----------------------------------------------------------------------------

// Bytes of the character starting at text[i]. Only well-formed UTF-8 makes a character
// of several bytes: an overlong form, a surrogate or a code point beyond U+10FFFF would
// let bytes that the stored-text check never saw as "@", "#" or a line break read as one.
// A malformed byte counts as one character, so that every byte belongs to exactly one
// character and slicing never loses data.
size_t sequenceLength(std::string_view text, size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) return 1;
    // The lead byte gives the length and the range of the second byte; every later byte
    // is 0x80 to 0xBF.
    size_t n = 1;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        if (lead == 0xE0) low = 0xA0;  // below: overlong
        if (lead == 0xED) high = 0x9F; // above: surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        if (lead == 0xF0) low = 0x90;  // below: overlong
        if (lead == 0xF4) high = 0x8F; // above: beyond U+10FFFF
    } else {
        return 1;
    }
    if (i + n > text.size()) return 1;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if (second < low || second > high) return 1;
    for (size_t k = 2; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

char32_t decode(std::string_view text, size_t i, size_t length) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (length == 1)
        // A malformed byte maps to a lone surrogate of its own (never a real character),
        // so that two different malformed bytes never compare equal.
        return lead < 0x80 ? lead : 0xDC00 + lead;
    char32_t cp = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    return cp;
}

// Byte position after skipping `count` characters from byte position `from`.
size_t skipChars(std::string_view text, size_t from, long count) {
    size_t pos = from;
    for (long i = 0; i < count && pos < text.size(); ++i)
        pos += sequenceLength(text, pos);
    return pos;
}

// The case-folded characters of a text and, when asked, the byte position of each
// (plus one past the end), for searches "without regard to case".
std::vector<char32_t> foldedChars(std::string_view text, std::vector<size_t>* offsets = nullptr) {
    std::vector<char32_t> chars;
    chars.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const size_t length = sequenceLength(text, pos);
        if (offsets) offsets->push_back(pos);
        chars.push_back(QChar::toCaseFolded(decode(text, pos, length)));
        pos += length;
    }
    if (offsets) offsets->push_back(text.size());
    return chars;
}

// A character (a scalar value) in UTF-8.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// ---- names as file systems fold them ---------------------------------------------------

// `text` through one of ICU's normalisers (NFD, NFKC_Casefold). ICU keeps bytes that are no
// UTF-8 as they are, so two different malformed names never fold to one.
std::string normalizedByICU(const std::string& text,
                            const icu::Normalizer2* (*instance)(UErrorCode& status)) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = instance(status);
    std::string normalized;
    if (U_SUCCESS(status)) {
        icu::StringByteSink<std::string> sink(&normalized, static_cast<int32_t>(text.size()));
        normalizer->normalizeUTF8(0, text, sink, nullptr, status);
    }
    // Without ICU's data no name could be checked: better no change than a clash let through.
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("Names cannot be compared: ") + u_errorName(status));
    return normalized;
}

// NFKC_Casefold of the canonical decomposition. NFKC_Casefold alone turns the combining
// ypogegrammeni (U+0345) into a plain iota before it puts the marks in their canonical order,
// so a mark after it would stay there: "\u03b1\u0345\u0301" would fold apart from "\u1fb4",
// which is the same text. Decomposed first, the marks stand in their order before any is
// folded, and names that are one text in Unicode always fold to one.
std::string nfkcCaseFolded(const std::string& text) {
    return normalizedByICU(normalizedByICU(text, icu::Normalizer2::getNFDInstance),
                           icu::Normalizer2::getNFKCCasefoldInstance);
}

// Each character by its simple upper-case mapping, as the upper-case tables of FAT, exFAT
// and NTFS map it; a malformed byte stays as it is.
std::string upperCasedByCharacter(std::string_view text) {
    std::string upper;
    upper.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const size_t length = sequenceLength(text, pos);
        if (length == 1 && static_cast<unsigned char>(text[pos]) >= 0x80)
            upper += text[pos];
        else
            appendUtf8(upper,
                       static_cast<char32_t>(u_toupper(static_cast<UChar32>(decode(text, pos, length)))));
        pos += length;
    }
    return upper;
}

// ---- numbers ---------------------------------------------------------------------------

template <typename Int> Int saturatingCast(double value) {
    if (std::isnan(value)) return 0;
    // 2^31 or 2^63: exact as doubles, unlike the largest values of the types.
    const double limit = std::ldexp(1.0, std::numeric_limits<Int>::digits);
    const double whole = std::trunc(value);
    if (whole >= limit) return std::numeric_limits<Int>::max();
    if (whole < -limit) return std::numeric_limits<Int>::min();
    return static_cast<Int>(whole);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

size_t skipDigits(const std::string& text, size_t pos) {
    while (pos < text.size() && isDigit(text[pos]))
        ++pos;
    return pos;
}

} // namespace

std::string Format(double value, const std::string& pattern) {
    if (pattern.empty()) return Str(value);
    if (!std::isfinite(value)) value = 0;
    const NumberPattern p = parsePattern(pattern);
    const RoundedDecimal number = roundDecimal(std::fabs(value), p.decimals);

    std::string integer = number.integer == "0" ? std::string() : number.integer;
    if (static_cast<int>(integer.size()) < p.minIntegerDigits)
        integer.insert(0, static_cast<size_t>(p.minIntegerDigits) - integer.size(), '0');
    if (p.grouping) integer = grouped(integer);

    std::string fraction = number.fraction;
    while (static_cast<int>(fraction.size()) > p.minDecimals && fraction.back() == '0')
        fraction.pop_back();

    std::string out;
    if (!number.isZero && value < 0)
        out += '-';
    else if (!number.isZero && p.plusSign)
        out += '+';
    out += p.prefix;
    out += integer;
    if (p.point) out += '.' + fraction;
    out += p.suffix;
    return out;
}

double Val(const std::string& text) {
    size_t pos = text.find_first_not_of(" \t\r\n\v\f");
    if (pos == std::string::npos) return 0;
    bool negative = false;
    if (text[pos] == '+' || text[pos] == '-') {
        negative = text[pos] == '-';
        ++pos;
    }
    const size_t start = pos;
    pos = skipDigits(text, pos);
    size_t digitCount = pos - start;
    if (pos < text.size() && text[pos] == '.') {
        const size_t fractionStart = pos + 1;
        pos = skipDigits(text, fractionStart);
        digitCount += pos - fractionStart;
    }
    if (digitCount == 0) return 0;
    // An exponent counts only when it has digits: "3e" and "3e+" read as 3.
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        size_t exponent = pos + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        const size_t exponentEnd = skipDigits(text, exponent);
        if (exponentEnd > exponent) pos = exponentEnd;
    }
    // Out of range ("1e999", "1e-999") leaves the value at 0, which is what we want.
    double value = 0;
    std::from_chars(text.data() + start, text.data() + pos, value, std::chars_format::general);
    if (!std::isfinite(value) || value == 0) return 0; // also turns -0 into +0
    return negative ? -value : value;
}

std::string Str(double value) {
    // Texts never carry inf or nan: Val would read them as 0 anyway.
    if (!std::isfinite(value) || value == 0) return "0";
    const double magnitude = std::fabs(value);
    const bool ordinary = magnitude >= 1e-6 && magnitude < 1e21;
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                       ordinary ? std::chars_format::fixed : std::chars_format::general);
    return std::string(buffer, written.ptr);
}

std::string Str(int value) {
    return std::to_string(value);
}
std::string Str(long value) {
    return std::to_string(value);
}
std::string Str(long long value) {
    return std::to_string(value);
}

std::string NthField(const std::string& text, const std::string& separator, int n) {
    if (n < 1 || text.empty()) return {};
    if (separator.empty()) return n == 1 ? text : std::string();
    size_t begin = 0;
    for (int field = 1; field < n; ++field) {
        const size_t found = text.find(separator, begin);
        if (found == std::string::npos) return {};
        begin = found + separator.size();
    }
    const size_t end = text.find(separator, begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

int CountFields(const std::string& text, const std::string& separator) {
    if (text.empty()) return 0;
    if (separator.empty()) return 1;
    int count = 1;
    for (size_t found = text.find(separator); found != std::string::npos;
         found = text.find(separator, found + separator.size()))
        ++count;
    return count;
}

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> fields;
    if (text.empty()) return fields;
    if (separator.empty()) return {text};
    size_t begin = 0;
    for (size_t found = text.find(separator); found != std::string::npos;
         found = text.find(separator, begin)) {
        fields.emplace_back(text, begin, found - begin);
        begin = found + separator.size();
    }
    fields.emplace_back(text, begin);
    return fields;
}

// Every occurrence of `find`, found without regard to case.
std::string ReplaceAll(const std::string& text, const std::string& find, const std::string& replacement) {
    if (find.empty()) return text;
    std::vector<size_t> offsets;
    const std::vector<char32_t> haystack = foldedChars(text, &offsets);
    const std::vector<char32_t> needle = foldedChars(find);
    std::string out;
    size_t copiedChars = 0;
    for (auto it = haystack.begin();;) {
        it = std::search(it, haystack.end(), needle.begin(), needle.end());
        const auto at = static_cast<size_t>(it - haystack.begin());
        out.append(text, offsets[copiedChars], offsets[at] - offsets[copiedChars]);
        if (it == haystack.end()) return out;
        out += replacement;
        copiedChars = at + needle.size();
        it += static_cast<std::ptrdiff_t>(needle.size());
    }
}

std::string Left(const std::string& text, long count) {
    return text.substr(0, skipChars(text, 0, count));
}

std::string Right(const std::string& text, long count) {
    if (count <= 0) return {};
    const long length = Len(text);
    return count >= length ? text : text.substr(skipChars(text, 0, length - count));
}

std::string Mid(const std::string& text, long start) {
    return text.substr(skipChars(text, 0, std::max(start, 1L) - 1));
}

std::string Mid(const std::string& text, long start, long count) {
    const size_t begin = skipChars(text, 0, std::max(start, 1L) - 1);
    return text.substr(begin, skipChars(text, begin, count) - begin);
}

long Len(const std::string& text) {
    long count = 0;
    for (size_t pos = 0; pos < text.size(); pos += sequenceLength(text, pos))
        ++count;
    return count;
}

long InStr(const std::string& text, const std::string& find) {
    return InStr(1, text, find);
}

long InStr(long start, const std::string& text, const std::string& find) {
    start = std::max(start, 1L);
    if (find.empty()) return start;
    const std::vector<char32_t> haystack = foldedChars(text);
    const std::vector<char32_t> needle = foldedChars(find);
    if (static_cast<size_t>(start) > haystack.size()) return 0;
    const auto from = haystack.begin() + (start - 1);
    const auto found = std::search(from, haystack.end(), needle.begin(), needle.end());
    return found == haystack.end() ? 0 : static_cast<long>(found - haystack.begin()) + 1;
}

// Blanks as Unicode has them: a no-break space or an ideographic space at the end of a
// name looks just like the name without it. Bytes that are no UTF-8 are no blank.
std::string Trim(const std::string& text) {
    // ICU counts bytes in 32 bits; a text that long is no name or field.
    if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return text;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t begin = 0, end = static_cast<int32_t>(text.size());
    while (begin < end) {
        int32_t next = begin;
        UChar32 c;
        U8_NEXT(bytes, next, end, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        begin = next;
    }
    while (end > begin) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(bytes, begin, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        end = previous;
    }
    return text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

std::string Uppercase(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUpper().toStdString();
}

std::string Lowercase(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower().toStdString();
}

std::string Chr(int codePoint) {
    if (codePoint < 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return {};
    std::string out;
    appendUtf8(out, static_cast<char32_t>(codePoint));
    return out;
}

bool SameText(const std::string& a, const std::string& b) {
    return foldedChars(a) == foldedChars(b);
}

FoldedNames FoldedName(const std::string& text) {
    return {nfkcCaseFolded(text), upperCasedByCharacter(text)};
}

bool NamesFoldTogether(const std::string& a, const std::string& b) {
    const FoldedNames first = FoldedName(a), second = FoldedName(b);
    return first.folded == second.folded || first.upper == second.upper;
}

int32_t ToInt32(double value) {
    return saturatingCast<int32_t>(value);
}
int64_t ToInt64(double value) {
    return saturatingCast<int64_t>(value);
}

int64_t ToCents(double amount) {
    if (std::isnan(amount)) return 0;
    // From 1e17 on the cents exceed int64 (about 9.2e18); this also keeps the digit text short.
    if (std::fabs(amount) >= 1e17)
        return amount > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    const RoundedDecimal number = roundDecimal(std::fabs(amount), 2);
    const std::string digits = number.integer + number.fraction; // at most 20 digits, fits uint64
    uint64_t cents = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), cents);
    constexpr auto max = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (amount >= 0) return cents > max ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(cents);
    return cents > max ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(cents);
}

std::optional<int64_t> ReadAmount(const std::string& text, bool* beyondRange) {
    if (beyondRange) *beyondRange = false;
    constexpr const char* blanks = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return 0;
    const size_t end = text.find_last_not_of(blanks) + 1;

    // A sign and a "$", in either order ("-$5", "$-5"), each at most once.
    size_t pos = first;
    bool negative = false, sawSign = false, sawDollar = false;
    for (;;) {
        if (pos < end && !sawSign && (text[pos] == '+' || text[pos] == '-')) {
            sawSign = true;
            negative = text[pos] == '-';
            ++pos;
        } else if (pos < end && !sawDollar && text[pos] == '$') {
            sawDollar = true;
            ++pos;
            while (pos < end && (text[pos] == ' ' || text[pos] == '\t'))
                ++pos;
        } else {
            break;
        }
    }

    // Whole dollars: digits, or groups of three after a first group of one to three that does
    // not start with "0": "0,500" is a decimal comma ("0.500" meant), never five hundred.
    const size_t integerStart = pos;
    pos = skipDigits(text, pos);
    if (pos < end && text[pos] == ',') {
        if (pos - integerStart < 1 || pos - integerStart > 3 || text[integerStart] == '0')
            return std::nullopt;
        while (pos < end && text[pos] == ',') {
            const size_t group = pos + 1;
            pos = skipDigits(text, group);
            if (pos - group != 3) return std::nullopt;
        }
    }
    const size_t integerEnd = pos;
    size_t fractionStart = pos, fractionDigits = 0;
    if (pos < end && text[pos] == '.') {
        fractionStart = pos + 1;
        pos = skipDigits(text, fractionStart);
        fractionDigits = pos - fractionStart;
    }
    if (pos != end || (integerEnd == integerStart && fractionDigits == 0)) return std::nullopt;

    // Read from the digits in whole numbers, so that every amount the program writes, up to
    // the largest sum, reads back to the same cents.
    constexpr auto max = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    const uint64_t limit = negative ? max + 1 : max;
    uint64_t cents = 0;
    bool beyond = false;
    auto append = [&](unsigned digit) {
        if (cents > (limit - digit) / 10)
            beyond = true;
        else
            cents = cents * 10 + digit;
    };
    for (size_t i = integerStart; i < integerEnd && !beyond; ++i)
        if (text[i] != ',') append(static_cast<unsigned>(text[i] - '0'));
    for (size_t i = 0; i < 2 && !beyond; ++i)
        append(i < fractionDigits ? static_cast<unsigned>(text[fractionStart + i] - '0') : 0);
    if (!beyond && fractionDigits > 2 && text[fractionStart + 2] >= '5') {
        if (cents == limit)
            beyond = true;
        else
            ++cents;
    }
    if (beyond) {
        if (beyondRange) *beyondRange = true;
        return std::nullopt;
    }
    return negative ? static_cast<int64_t>(0 - cents) : static_cast<int64_t>(cents);
}

int64_t AddCents(int64_t a, int64_t b) {
    int64_t sum;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return sum;
}

std::string FormatCents(int64_t cents, const std::string& pattern) {
    const NumberPattern& p = parsePattern(pattern);
    if (p.decimals != 2 || p.minDecimals != 2 || p.grouping || p.plusSign || !p.prefix.empty() ||
        !p.suffix.empty())
        return Format(static_cast<double>(cents) / 100.0, pattern);
    const uint64_t magnitude = cents < 0 ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
    std::string integer = magnitude >= 100 ? std::to_string(magnitude / 100) : std::string();
    if (static_cast<int>(integer.size()) < p.minIntegerDigits)
        integer.insert(0, static_cast<size_t>(p.minIntegerDigits) - integer.size(), '0');
    std::string out;
    out.reserve(integer.size() + 4);
    if (cents < 0) out += '-';
    out += integer;
    out += '.';
    out += static_cast<char>('0' + magnitude % 100 / 10);
    out += static_cast<char>('0' + magnitude % 10);
    return out;
}
