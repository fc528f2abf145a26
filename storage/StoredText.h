#pragma once
// The one check for text that ends up in a budget file, and the one writer of its cells.
// The files separate cells with "@@@", link records with "###" and rows with line breaks,
// with no escape, and names become parts of file names (where a NUL cannot be). A reader
// takes the first "@@@" (or "###") it meets as the end of a cell, so a cell that holds
// one, or ends in the character its separator begins with, would move or empty the cells
// after it. Such text is refused at entry; every text the check accepts reads back byte
// for byte (a note's line breaks as carriage returns, the notes field's own; a file that
// begins with U+FEFF gets the mark that its reader drops from the text stream).

#include <string>
#include <string_view>
#include <vector>

class Listbox;

enum class StoredTextKind {
    Cell,      // a name, amount, description, memo or category note: one line
    LinkField, // a field of a link: one line, and its record ends in "###"
    Note,      // the notes of a budget: several lines (their breaks are stored as "@@@")
};

// Text read from a file is shown whole up to these lengths in bytes: a list cell, and a
// line of the notes. A longer one can only come from a file written by other means (or
// damage, which would hold up the windows): it is shown shortened and stored as it was
// read while what is shown of it stays unchanged. Typed text is refused beyond them, so
// that whatever the user types is shown whole.
constexpr size_t kShownCellBytes = 4 * 1024;
constexpr size_t kShownNotesLineBytes = 64 * 1024;

// "" when the text can be stored; otherwise the plain message that says why not and what
// to change, for a text that is still where it was typed (a dialog's field). `field` names
// what holds the text, as the message begins ("The description"); "" says "This text".
std::string StoredTextRefusal(const std::string& text, StoredTextKind kind = StoredTextKind::Cell,
                              const std::string& field = "");
// As StoredTextRefusal, and each of the file names the name becomes part of must fit.
std::string StoredNameRefusal(const std::string& name, const std::vector<std::string>& fileNames);
// The length in bytes of the longest line of notes (lines end at "\r" or "\n") among those
// that hold a byte from `from` to `to`, and the message for a line longer than
// kShownNotesLineBytes, where it is typed.
size_t LongestNotesLine(std::string_view notes, size_t from = 0, size_t to = std::string_view::npos);
std::string NotesLineTooLong();

// How a refusal names a field, from its label: The field "Memo".
std::string FieldNamed(const std::string& label);

// Show the refusal, if there is one; true when the text can be stored.
bool AcceptStoredText(const std::string& text, StoredTextKind kind = StoredTextKind::Cell,
                      const std::string& field = "");
// The same for a dialog's field filled from a list cell: a text still `unchanged` is kept
// as it stands, as the file had it (shown shortened, or holding what typing may not).
bool AcceptTypedText(const std::string& text, const std::string& unchanged, const std::string& field = "");
// For a cell whose in-place edit is ending (from CellLostFocus: the typed text is the
// list's EndingText, the cell still holds its text from before): "" when the typed text can
// be stored, and the cell takes it; otherwise the message that tells the user why, and the
// cell keeps its text. When the edit ended from within it (Return, Tab:
// Listbox::RefusalReopens), the edit starts again with the refused text for the user to
// correct it (Escape there keeps the text before), and a row that holds no text yet is not
// stored until it is (HeldBackRow); otherwise (a click elsewhere, a command) the refused text
// is given up, and the message says that the previous text was kept (or that a new row was
// not added). The caller shows the message once it is done with the row, so that nothing
// stored while the notice waits holds a row it would not keep.
std::string TakeTypedCell(Listbox& list, int row, int column, const std::string& field = "");
// "" when a text typed into a cell can be stored; otherwise why not, and that the cell kept
// its previous text.
std::string KeptTextRefusal(const std::string& typed);

// Whether a file of this name can exist in a folder (the file system's name limit).
bool FileNameFits(const std::string& fileName);

// Appends a cell and the separator that ends it ("@@@", "###", or "" at the end of the
// line) to the line of a file: a list file (Cell) or the links file (LinkField). Text the
// check accepts goes in unchanged, and so does text read from such a file; text that would
// still break the line's shape is broken up (a blank inside a run of three "@", or of
// three "#" in a link, and after a last character that would run into the separator, a
// blank for a line break).
void AppendStorableCell(std::string& line, const std::string& text, const std::string& separator = "@@@",
                        StoredTextKind kind = StoredTextKind::Cell);
// Whether a line of the notes is as long as one shown shortened may show (a shortened line
// ends on a whole character, up to 3 bytes short of kShownNotesLineBytes).
bool AsLongAsShortenedLine(std::string_view line);
// A line of a notes file that is as long: the whole line, and where the line that shows it
// (or its part) begins in the notes, followed through every change of them (npos once
// that line was changed or taken out: it lost its place).
struct WholeNotesLine {
    std::string whole;
    size_t start = std::string::npos;
};
// Follows a change of the notes (from byte `position`, `removed` bytes gave way to
// `inserted` ones): lines after it move, a line it touches loses its place.
void FollowNotesChange(std::vector<WholeNotesLine>& wholeLines, size_t position, size_t removed,
                       size_t inserted);
// Appends the notes of a budget to the one line of its notes file: each line break
// ("\r", "\n" or "\r\n") as "@@@", each line broken up as a cell would be where needed. A
// line that shows what one of `wholeLines` shows, where that one's line is, goes in as that
// whole line. Any other line goes in as the field shows it, but where exactly one of
// `wholeLines` shows alike and that one lost its place (the line was cut and pasted, or
// put back): then as that whole line.
void AppendStorableNotes(std::string& line, const std::string& notes,
                         const std::vector<WholeNotesLine>& wholeLines = {});

// The text, or its first bytes up to `limit` ending on a whole character, when it is
// longer; `shortened` is set then and left as it was otherwise.
std::string_view ShownPart(std::string_view text, size_t limit, bool& shortened);
// Fills the cell with what it shows of `whole`, a text read from a file or made by the
// program: the text itself, or its shown part with the whole text kept beside it.
void SetShownCell(Listbox& list, int row, int column, std::string_view whole, bool& shortened);
// For a cell already filled with the shown part of `whole`: keeps the whole text beside it
// when the cell shows only a part.
void KeepWholeText(Listbox& list, int row, int column, std::string_view whole);
// The text a cell stores: the whole text kept beside it while the cell still shows the
// part of it that it was filled with, else the cell's own text.
const std::string& StoredCell(const Listbox& list, int row, int column);
// Tells the user that a line of the file at `path` is shown shortened and left on disk as
// it is: once for each file in a run.
void TellShownShortened(const std::string& path);
