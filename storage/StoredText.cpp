#include "storage/StoredText.h"

#include "platform/Application.h"
#include "platform/Interaction.h"
#include "platform/Listbox.h"
#include "platform/Text.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace {
constexpr size_t kMaxFileNameBytes = 255;

std::set<std::string> toldShortened;
const bool registered = [] {
    OnReleaseModuleState([] { toldShortened.clear(); });
    return true;
}();

bool IsBreakAt(std::string_view text, size_t i) {
    return text[i] == '\r' || text[i] == '\n';
}

bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos || text.find("\u2028") != std::string::npos ||
           text.find("\u2029") != std::string::npos;
}

bool EndsWithAnyOf(std::string_view text, std::string_view characters) {
    return !text.empty() && characters.find(text.back()) != std::string_view::npos;
}

// Appends text with no run of three of the characters in `runs` (a blank goes after every
// second one) and, when `next` follows it, a blank after a last character equal to `next`:
// so the text can neither hold a separator nor run into the one that follows it.
void AppendBrokenUp(std::string& out, std::string_view text, std::string_view runs, char next) {
    char previous = 0;
    int run = 0;
    for (char c : text) {
        run = c == previous && runs.find(c) != std::string_view::npos ? run + 1 : 1;
        if (run == 3) {
            out += ' ';
            run = 1;
        }
        out += c;
        previous = c;
    }
    if (next != 0 && !text.empty() && text.back() == next) out += ' ';
}

// What in a text keeps it out of a file and why, as a message says it; "" when nothing
// does. Only a link's last field runs into a "###"; every cell runs into the "@@@" after
// it. A NUL can be in no file name, and no list file is better off with one.
std::string Obstacle(const std::string& text, StoredTextKind kind) {
    const char* const separates = ", which Pennyloft uses to separate what it stores";
    const char* const runsInto = ", which would run into the separator that Pennyloft stores after it";
    if (text.find('\0') != std::string::npos) return "a NUL character (code 0), which Pennyloft cannot store";
    if (text.find("@@@") != std::string::npos) return std::string("\"@@@\"") + separates;
    if (text.find("###") != std::string::npos) return std::string("\"###\"") + separates;
    if (HasLineBreak(text)) return std::string("a line break") + separates;
    if (EndsWithAnyOf(text, "@")) return std::string("an \"@\" at its end") + runsInto;
    if (kind == StoredTextKind::LinkField && EndsWithAnyOf(text, "#"))
        return std::string("a \"#\" at its end") + runsInto;
    return "";
}

// Why a one-line text is refused, as the first sentence of its message, and what the user
// is to do about it; an empty `why` when it can be stored.
struct Refusal {
    std::string why;
    const char* change = "";
};

// `field` names what holds the text ("The description"), "" for a text of no one field.
Refusal CellRefusal(const std::string& text, StoredTextKind kind, const std::string& field) {
    const std::string subject = field.empty() ? "This text" : field;
    if (std::string obstacle = Obstacle(text, kind); !obstacle.empty())
        return {subject + " holds " + obstacle + ".", "Please remove it and try again."};
    if (text.size() > kShownCellBytes)
        return {subject + " is longer than " + std::to_string(kShownCellBytes) +
                    " bytes, the most that Pennyloft keeps in one field, so that it shows whole.",
                "Please shorten it and try again."};
    return {};
}

std::string NotesRefusal(const std::string& text) {
    bool atBeforeBreak = false;
    for (size_t i = 1; i < text.size() && !atBeforeBreak; ++i)
        atBeforeBreak = IsBreakAt(text, i) && text[i - 1] == '@';
    if (text.find("@@@") != std::string::npos || atBeforeBreak)
        return "Notes cannot contain \"@@@\" or end a line with \"@\", because Pennyloft stores line "
               "breaks as "
               "\"@@@\". The notes were not saved; please change that text.";
    if (text.find('\0') != std::string::npos)
        return "Notes cannot contain a NUL character (code 0). The notes were not saved; please remove "
               "it.";
    if (LongestNotesLine(text) > kShownNotesLineBytes)
        return NotesLineTooLong() + " The notes were not saved.";
    return "";
}
} // namespace

size_t LongestNotesLine(std::string_view notes, size_t from, size_t to) {
    const size_t last = std::min(to, notes.size());
    size_t begin = std::min(from, notes.size());
    const size_t breakBefore = begin == 0 ? std::string_view::npos : notes.find_last_of("\r\n", begin - 1);
    begin = breakBefore == std::string_view::npos ? 0 : breakBefore + 1;
    size_t longest = 0;
    while (begin <= last) {
        size_t end = notes.find_first_of("\r\n", begin);
        if (end == std::string_view::npos) end = notes.size();
        longest = std::max(longest, end - begin);
        begin = end + 1;
    }
    return longest;
}

std::string NotesLineTooLong() {
    return "A line of the budget's notes is longer than " + std::to_string(kShownNotesLineBytes) +
           " bytes, the most that Pennyloft keeps in one line of the notes, so that it shows whole. "
           "Please shorten that line or break it in two.";
}

std::string StoredTextRefusal(const std::string& text, StoredTextKind kind, const std::string& field) {
    if (kind == StoredTextKind::Note) return NotesRefusal(text);
    const Refusal refusal = CellRefusal(text, kind, field);
    return refusal.why.empty() ? "" : refusal.why + " " + refusal.change;
}

// A name that fits its file names is far shorter than a cell may be: the file names decide.
std::string StoredNameRefusal(const std::string& name, const std::vector<std::string>& fileNames) {
    if (auto obstacle = Obstacle(name, StoredTextKind::Cell); !obstacle.empty())
        return StoredTextRefusal(name, StoredTextKind::Cell, "The name");
    for (const auto& fileName : fileNames)
        if (!FileNameFits(fileName))
            return "That name is too long to be stored: Pennyloft keeps a budget in files named after "
                   "the budget and its categories, and a file name may hold at most " +
                   std::to_string(kMaxFileNameBytes) + " bytes. Please enter a shorter name.";
    return StoredTextRefusal(name, StoredTextKind::Cell, "The name");
}

std::string FieldNamed(const std::string& label) {
    std::string name = Trim(label);
    if (!name.empty() && name.back() == ':') name.pop_back();
    return "The field \"" + name + "\"";
}

bool AcceptStoredText(const std::string& text, StoredTextKind kind, const std::string& field) {
    auto refusal = StoredTextRefusal(text, kind, field);
    if (!refusal.empty()) MsgBox(refusal);
    return refusal.empty();
}

bool AcceptTypedText(const std::string& text, const std::string& unchanged, const std::string& field) {
    return text == unchanged || AcceptStoredText(text, StoredTextKind::Cell, field);
}

namespace {
const char* const kKeptText = " The previous text was kept.";
}

std::string TakeTypedCell(Listbox& list, int row, int column, const std::string& field) {
    const std::string typed = list.EndingText();
    const Refusal refusal = CellRefusal(typed, StoredTextKind::Cell, field);
    if (refusal.why.empty()) {
        list.SetCell(row, column, typed);
        return "";
    }
    const bool reopens = list.RefusalReopens();
    list.KeepRefusedEdit(row, column, typed);
    const bool newRow = reopens ? list.HeldBackRow() == row : list.RowHoldsNoText(row);
    if (reopens)
        return refusal.why + " " + refusal.change +
               (newRow ? " Until then, the new row is not saved."
                       : " Until then, the list keeps what the cell held before.");
    return refusal.why + (newRow ? " The new row was not added." : kKeptText);
}

std::string KeptTextRefusal(const std::string& typed) {
    const Refusal refusal = CellRefusal(typed, StoredTextKind::Cell, "");
    return refusal.why.empty() ? "" : refusal.why + kKeptText;
}

bool FileNameFits(const std::string& fileName) {
    return fileName.size() <= kMaxFileNameBytes;
}

void AppendStorableCell(std::string& out, const std::string& text, const std::string& separator,
                        StoredTextKind kind) {
    if (text.find_first_of("@#\r\n") == std::string::npos) {
        out += text;
    } else {
        std::string oneLine;
        oneLine.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            if (!IsBreakAt(text, i)) {
                oneLine += text[i];
                continue;
            }
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            oneLine += ' ';
        }
        // Only the links file separates with "###".
        AppendBrokenUp(out, oneLine, kind == StoredTextKind::LinkField ? "@#" : "@",
                       separator.empty() ? 0 : separator[0]);
    }
    out += separator;
}

void FollowNotesChange(std::vector<WholeNotesLine>& wholeLines, size_t position, size_t removed,
                       size_t inserted) {
    bool shortened = false;
    for (WholeNotesLine& line : wholeLines) {
        if (line.start == std::string::npos) continue;
        const size_t shownEnd = line.start + ShownPart(line.whole, kShownNotesLineBytes, shortened).size();
        if (position + removed <= line.start)
            line.start = line.start - removed + inserted;
        else if (position < shownEnd)
            line.start = std::string::npos;
    }
}

bool AsLongAsShortenedLine(std::string_view line) {
    return line.size() + 4 > kShownNotesLineBytes;
}

namespace {
// What a line of the notes beginning at `start` stores (see AppendStorableNotes). A line
// that lost its place may have been deleted: it is given to another line only where no
// other line of the file could be the one that line shows.
std::string_view StoredNotesLine(const std::vector<WholeNotesLine>& wholeLines, size_t start,
                                 std::string_view line) {
    if (!AsLongAsShortenedLine(line)) return line;
    const WholeNotesLine* alike = nullptr;
    int shownAlike = 0;
    for (const WholeNotesLine& whole : wholeLines) {
        bool shortened = false;
        if (ShownPart(whole.whole, kShownNotesLineBytes, shortened) != line) continue;
        if (whole.start == start) return whole.whole;
        alike = &whole;
        ++shownAlike;
    }
    return shownAlike == 1 && alike->start == std::string::npos ? std::string_view(alike->whole) : line;
}
} // namespace

void AppendStorableNotes(std::string& out, const std::string& notes,
                         const std::vector<WholeNotesLine>& wholeLines) {
    // Each line of the notes is a cell ended by "@@@", the last one by the end of the line.
    auto append = [&](size_t start, std::string_view line, char next) {
        AppendBrokenUp(out, StoredNotesLine(wholeLines, start, line), "@", next);
    };
    size_t begin = 0;
    for (size_t i = 0; i < notes.size(); ++i) {
        if (!IsBreakAt(notes, i)) continue;
        append(begin, std::string_view(notes).substr(begin, i - begin), '@');
        out += "@@@";
        if (notes[i] == '\r' && i + 1 < notes.size() && notes[i + 1] == '\n') ++i;
        begin = i + 1;
    }
    append(begin, std::string_view(notes).substr(begin), 0);
}

std::string_view ShownPart(std::string_view text, size_t limit, bool& shortened) {
    if (text.size() <= limit) return text;
    shortened = true;
    // Back to the first byte of the character that would be cut.
    size_t end = limit;
    for (int back = 0; back < 3 && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++back)
        --end;
    return text.substr(0, end);
}

void TellShownShortened(const std::string& path) {
    if (!toldShortened.insert(path).second) return;
    MsgBox("A line of \"" + path +
           "\" is too long to show whole. It is shown shortened, and left on disk as it is unless you "
           "change what it holds.");
}

void KeepWholeText(Listbox& list, int row, int column, std::string_view whole) {
    if (list.Cell(row, column).size() < whole.size()) list.SetCellTag(row, column, std::string(whole));
}

void SetShownCell(Listbox& list, int row, int column, std::string_view whole, bool& shortened) {
    list.SetCell(row, column, std::string(ShownPart(whole, kShownCellBytes, shortened)));
    KeepWholeText(list, row, column, whole);
}

const std::string& StoredCell(const Listbox& list, int row, int column) {
    const std::string& shown = list.Cell(row, column);
    const std::string& whole = list.CellTag(row, column);
    bool shortened = false;
    return !whole.empty() && ShownPart(whole, kShownCellBytes, shortened) == shown ? whole : shown;
}
