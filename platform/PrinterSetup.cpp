/*
 * Writes a PageLayout as a line of semicolon-separated key=value fields and reads it back, numbers
 * through to_chars and from_chars, paper by name from a table of common sizes or as width x
 * height. ParseSetupString needs the header and version 1, reads paper, orientation and margins
 * into a fresh default layout, and replaces the caller's layout only when the result passes
 * IsSoundPage. SetSetupString falls back to the default layout when parsing fails. The size
 * getters turn the layout's points into ints through ToInt32, and PageSetupDialog hands the layout
 * to the current responder.
 */
#include "platform/PrinterSetup.h"

#include "platform/Interaction.h"
#include "platform/Text.h"

#include <charconv>
#include <cmath>
#include <map>
#include <vector>

namespace {
constexpr const char* kHeader = "PageSetup";
constexpr const char* kVersion = "1";
// Beyond this (about 7 m) a page is taken for damaged text, not for paper.
constexpr double kLargestPaper = 20000;

struct Paper {
    const char* name;
    double width, height; // portrait, in points
};
constexpr Paper kPapers[] = {
    {"Letter", 612, 792}, {"Legal", 612, 1008}, {"Tabloid", 792, 1224}, {"Executive", 522, 756},
    {"A3", 842, 1191},    {"A4", 595, 842},     {"A5", 420, 595},       {"B5", 499, 709},
};

// Numbers are written and read in the C form whatever the locale: a settings string
// outlives the locale it was made in.
std::string Number(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // When the conversion fails, "0" is written.
    return ec == std::errc() ? std::string(buffer, end) : "0";
}

bool ReadNumber(const std::string& text, double& value) {
    const std::string t = Trim(text);
    if (t.empty()) return false;
    const char* end = t.data() + t.size();
    auto [stop, ec] = std::from_chars(t.data(), end, value);
    // The whole trimmed text must be the number: "12pt" stops early and fails, and "inf" or "nan"
    // parse but fail the finiteness test.
    return ec == std::errc() && stop == end && std::isfinite(value);
}

std::string PaperText(const PageLayout& layout) {
    for (const Paper& p : kPapers)
        if (std::fabs(p.width - layout.paperWidth) < 1 && std::fabs(p.height - layout.paperHeight) < 1)
            return p.name;
    return Number(layout.paperWidth) + "x" + Number(layout.paperHeight);
}

bool ReadPaper(const std::string& text, PageLayout& layout) {
    for (const Paper& p : kPapers) {
        if (SameText(Trim(text), p.name)) {
            layout.paperWidth = p.width;
            layout.paperHeight = p.height;
            return true;
        }
    }
    // "612X792" lowercases and splits into 612 and 792; "612x792x1" gives three parts and fails.
    // The width may already be written when the height fails, which the caller's throwaway layout
    // absorbs.
    const std::vector<std::string> sides = Split(Lowercase(text), "x");
    return sides.size() == 2 && ReadNumber(sides[0], layout.paperWidth) &&
           ReadNumber(sides[1], layout.paperHeight);
}

bool ReadMargins(const std::string& text, PageLayout& layout) {
    const std::vector<std::string> values = Split(text, ",");
    // Exactly four values, in the order left, top, right, bottom.
    return values.size() == 4 && ReadNumber(values[0], layout.marginLeft) &&
           ReadNumber(values[1], layout.marginTop) && ReadNumber(values[2], layout.marginRight) &&
           ReadNumber(values[3], layout.marginBottom);
}

bool ReadOrientation(const std::string& text, PageLayout& layout) {
    if (SameText(Trim(text), "landscape"))
        layout.landscape = true;
    else if (SameText(Trim(text), "portrait"))
        layout.landscape = false;
    else
        return false;
    return true;
}

// Paper that could exist, margins that leave something to print on.
bool IsSoundPage(const PageLayout& l) {
    const bool paper = l.paperWidth >= 1 && l.paperHeight >= 1 && l.paperWidth <= kLargestPaper &&
                       l.paperHeight <= kLargestPaper;
    const bool margins = l.marginLeft >= 0 && l.marginTop >= 0 && l.marginRight >= 0 && l.marginBottom >= 0;
    // E.g. Letter portrait with margins of 300 left and right leaves 12 points and passes; 306
    // each leaves 0 and fails.
    return paper && margins && l.PrintableWidth() >= 1 && l.PrintableHeight() >= 1;
}
} // namespace

bool ParseSetupString(const std::string& text, PageLayout& layout) {
    const std::vector<std::string> fields = Split(Trim(text), ";");
    // The header is compared after trimming and is case-sensitive.
    if (fields.empty() || Trim(fields[0]) != kHeader) return false;
    std::map<std::string, std::string> values;
    for (size_t i = 1; i < fields.size(); ++i) {
        const std::string field = Trim(fields[i]);
        if (field.empty()) continue;
        const size_t equals = field.find('=');
        // One non-empty field without '=' rejects the whole string; keys are lowercased, and a
        // later duplicate replaces an earlier one.
        if (equals == std::string::npos) return false;
        values[Lowercase(Trim(field.substr(0, equals)))] = Trim(field.substr(equals + 1));
    }
    // operator[] makes a missing version an empty string, so a string without one fails.
    if (values["version"] != kVersion) return false;
    // Settings the string leaves out keep their defaults; names of later versions'
    // settings are passed over.
    PageLayout read;
    // Everything is read into a local layout so that a failure half-way leaves the caller's layout
    // untouched.
    if (values.count("paper") && !ReadPaper(values["paper"], read)) return false;
    if (values.count("orientation") && !ReadOrientation(values["orientation"], read)) return false;
    if (values.count("margins") && !ReadMargins(values["margins"], read)) return false;
    if (!IsSoundPage(read)) return false;
    layout = read;
    return true;
}

std::string PrinterSetup::SetupString() const {
    return std::string(kHeader) + ";version=" + kVersion + ";paper=" + PaperText(layout) +
           ";orientation=" + (layout.landscape ? "landscape" : "portrait") +
           ";margins=" + Number(layout.marginLeft) + "," + Number(layout.marginTop) + "," +
           Number(layout.marginRight) + "," + Number(layout.marginBottom);
}

void PrinterSetup::SetSetupString(const std::string& text) {
    PageLayout read;
    // Unreadable text resets to the default layout rather than keeping the current one.
    layout = ParseSetupString(text, read) ? read : PageLayout();
}

int PrinterSetup::Width() const {
    return ToInt32(layout.PrintableWidth());
}

int PrinterSetup::Height() const {
    return ToInt32(layout.PrintableHeight());
}

int PrinterSetup::PageWidth() const {
    return ToInt32(layout.PageWidth());
}

int PrinterSetup::PageHeight() const {
    return ToInt32(layout.PageHeight());
}

bool PrinterSetup::PageSetupDialog() {
    return CurrentResponder().PageSetup(layout);
}
