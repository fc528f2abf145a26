#include "storage/ListboxManager.h"

#include "platform/Application.h"
#include "platform/DataFolderLock.h"
#include "platform/Interaction.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "shell/Pictures.h"
#include "storage/BudgetFileNames.h"
#include "storage/StoredText.h"
#include "workspace/MainWindow.h"

#include <algorithm>
#include <memory>
#include <set>

namespace ListboxManager {
Ref<FolderItem> ProgramDataFolder;

namespace {
std::set<std::string> reportedFailures;

// The text a list was last saved with, and where each row's line ends in it: a row whose
// revision is the one it had then needs no building again, and the unchanged rows around
// an edit are copied in one piece.
struct StoredList {
    std::weak_ptr<const Listbox> list;
    int columns = 0;
    std::string text;
    std::vector<uint64_t> revisions;
    std::vector<size_t> lineEnds;
    std::string spare;        // the text before last, whose memory the next text reuses
    std::string heldBackText; // the text while a row is held back, made apart from the above
    // What the list last loaded from or saved to the file `cleanFile`: its rows then (by
    // revision), its columns, and the stamps of the file under both names the reader
    // knows. While all of them hold, a save would only write again what is there.
    std::string cleanFile;
    std::vector<uint64_t> cleanRevisions;
    int cleanColumns = -1;
    std::string cleanStamp;
};
// Each apart, so the text of one stays where it is while another list's is made.
std::vector<std::unique_ptr<StoredList>> storedLists;

const bool registered = [] {
    OnReleaseModuleState([] {
        ProgramDataFolder = nullptr;
        reportedFailures.clear();
        storedLists.clear();
    });
    return true;
}();

std::string FolderPath(const Ref<FolderItem>& folder) {
    return folder ? folder->NativePath() : std::string("(no data folder)");
}

// The most files a notice names; the rest it counts.
constexpr size_t kMostNamed = 3;

std::string Quoted(const std::vector<FolderFileText>& files) {
    const size_t named = files.size() > kMostNamed + 1 ? kMostNamed : files.size();
    std::string names;
    for (size_t i = 0; i < named; ++i) {
        if (i > 0) names += i + 1 == files.size() ? " and " : ", ";
        names += "\"" + Trim(files[i].name) + "\"";
    }
    if (named < files.size()) names += " and " + std::to_string(files.size() - named) + " more files";
    return names;
}

std::string FailureKey(const FolderFileText& file) {
    return FolderPath(file.folder) + "/" + file.name;
}

// Where the files of a change lie: their folder, or the one that holds all their folders.
std::string PlaceOf(const std::vector<FolderFileText>& files) {
    std::string place = files.empty() ? std::string() : FolderPath(files.front().folder);
    for (const auto& file : files) {
        const std::string folder = FolderPath(file.folder);
        while (!place.empty() && folder != place && folder.rfind(place + "/", 0) != 0) {
            const size_t slash = place.rfind('/');
            place = slash == std::string::npos ? std::string() : place.substr(0, slash);
        }
    }
    return place.empty() ? "/" : place;
}

void ForgetSaveFailure(const std::vector<FolderFileText>& files) {
    for (const auto& file : files)
        if (!reportedFailures.empty()) reportedFailures.erase(FailureKey(file));
}

// One notice for each failure of a file: a save that fails fails again at every keystroke,
// until the file is written well once more. A change of several files names them and says
// what became of them: none replaced, the rest to be finished (a rename that failed
// half-way), or some replaced and the rest not (files changed from outside meanwhile).
void ReportSaveFailure(const std::vector<FolderFileText>& files, const std::vector<bool>& replaced,
                       ChangeOutcome outcome) {
    std::vector<FolderFileText> saved, unsaved;
    for (size_t i = 0; i < files.size(); ++i)
        (replaced[i] ? saved : unsaved).push_back(files[i]);
    ForgetSaveFailure(saved);
    bool unreported = false;
    for (const auto& file : unsaved)
        unreported |= reportedFailures.insert(FailureKey(file)).second;
    if (!unreported) return;
    std::string where = "Pennyloft could not save " + Quoted(files) + " in " + PlaceOf(files) + ".";
    if (const std::string why = DataFolderLock::WhyWritesAreRefused(); !why.empty()) where += " " + why;
    const bool one = unsaved.size() == 1;
    if (outcome == ChangeOutcome::Pending) {
        MsgBox("Pennyloft could not finish saving " + Quoted(files) + " in " + PlaceOf(files) + ": " +
               Quoted(unsaved) + (one ? " is" : " are") +
               " still to be replaced. The change is kept whole and is finished before these files are "
               "saved again, or when Pennyloft next starts; until then they cannot be saved.");
    } else if (files.size() == 1) {
        MsgBox(where + " Your latest changes to it are not on disk.");
    } else if (saved.empty()) {
        MsgBox(where + " None of them was changed: your latest changes to them are not on disk.");
    } else {
        MsgBox(where + " " + Quoted(saved) + (saved.size() == 1 ? " was" : " were") + " saved; " +
               Quoted(unsaved) + (one ? " was" : " were") + " not changed: your latest changes to " +
               (one ? "it are" : "them are") + " not on disk.");
    }
}

Ref<class MainWindow> ExistingMainWindow() {
    return ExistingImplicitInstance(typeid(class MainWindow)).As<class MainWindow>();
}

StoredList& StoredListOf(const Ref<Listbox>& list) {
    std::erase_if(storedLists, [](const auto& stored) { return stored->list.expired(); });
    for (auto& stored : storedLists)
        if (stored->list.lock() == list.shared()) return *stored;
    StoredList& stored = *storedLists.emplace_back(std::make_unique<StoredList>());
    stored.list = list.shared();
    return stored;
}

void AppendStoredLine(std::string& text, const Listbox& list, int row) {
    for (int column = 0; column < list.ColumnCount(); ++column)
        AppendStorableCell(text, StoredCell(list, row, column), "@@@");
    text += '\n';
}

// The list's file text: each row a line of its cells, each cell followed by "@@@". A row
// held back (added, its first text refused) has nothing to store yet.
const std::string& StoredTextOf(const Ref<Listbox>& list) {
    StoredList& stored = StoredListOf(list);
    const int columns = list->ColumnCount();
    if (list->RefusedEditPending()) {
        bool held = false;
        stored.heldBackText.clear();
        for (int row = 0; row < list->ListCount(); ++row) {
            if (list->RowHeldBack(row))
                held = true;
            else
                AppendStoredLine(stored.heldBackText, *list, row);
        }
        if (held) return stored.heldBackText;
    }
    if (stored.columns != columns) {
        stored.revisions.clear();
        stored.lineEnds.clear();
        stored.columns = columns;
    }
    const size_t rows = static_cast<size_t>(list->ListCount());
    const size_t oldRows = stored.revisions.size();
    auto unchanged = [&](size_t row) {
        return row < oldRows && stored.revisions[row] == list->RowRevision(static_cast<int>(row));
    };
    size_t row = 0;
    while (row < rows && unchanged(row))
        ++row;
    if (row == rows && rows == oldRows) return stored.text;

    // The rows before the first change keep their lines and where they end.
    size_t oldEnd = row == 0 ? 0 : stored.lineEnds[row - 1];
    std::string text = std::move(stored.spare);
    text.assign(stored.text, 0, oldEnd);
    stored.revisions.resize(rows);
    stored.lineEnds.resize(rows);
    while (row < rows) {
        if (unchanged(row)) {
            // A run of unchanged rows goes over in one piece.
            const size_t from = oldEnd, base = text.size();
            for (; row < rows && unchanged(row); ++row) {
                oldEnd = stored.lineEnds[row];
                stored.lineEnds[row] = oldEnd - from + base;
            }
            text.append(stored.text, from, oldEnd - from);
        } else {
            if (row < oldRows) oldEnd = stored.lineEnds[row];
            AppendStoredLine(text, *list, static_cast<int>(row));
            stored.revisions[row] = list->RowRevision(static_cast<int>(row));
            stored.lineEnds[row] = text.size();
            ++row;
        }
    }
    stored.spare = std::move(stored.text);
    stored.text = std::move(text);
    return stored.text;
}

// Writes the files as one change; gives for each whether it was replaced, and how the
// change ended. Each temporary is closed once written, so a change of any number of files
// holds at most one of them open.
ChangeOutcome ReplaceFiles(const std::vector<FolderFileText>& files, std::vector<bool>& replaced) {
    replaced.assign(files.size(), false);
    std::vector<Ref<TextOutputStream>> streams;
    std::vector<TextOutputStream*> closing;
    for (const auto& file : files) {
        auto item = file.folder ? file.folder->Child(file.name) : nullptr;
        auto stream = item ? item->CreateTextFile() : nullptr;
        if (stream) stream->Write(file.contents);
        // The streams made so far are dropped unclosed, which leaves their old files.
        if (!stream || !stream->FinishWriting()) {
            ReportSaveFailure(files, replaced, ChangeOutcome::NotChanged);
            return ChangeOutcome::NotChanged;
        }
        streams.push_back(stream);
        closing.push_back(stream.get());
    }
    const ChangeOutcome outcome = TextOutputStream::CloseTogether(closing);
    for (size_t i = 0; i < streams.size(); ++i)
        replaced[i] = !streams[i]->Failed();
    if (outcome == ChangeOutcome::Done)
        ForgetSaveFailure(files);
    else
        ReportSaveFailure(files, replaced, outcome);
    return outcome;
}

ChangeOutcome ReplaceFiles(const Ref<FolderItem>& folder, const std::vector<FileText>& files,
                           std::vector<bool>& replaced) {
    std::vector<FolderFileText> inFolder;
    for (const auto& file : files)
        inFolder.push_back({folder, file.name, file.contents});
    return ReplaceFiles(inFolder, replaced);
}

// The stamps of a list file under both names the reader knows (see loadListBox).
std::string StampOf(const std::string& fileName) {
    auto file = ProgramDataFolder->Child(fileName);
    auto older = ProgramDataFolder->Child(BudgetFileNames::OlderName(fileName));
    return (file ? file->ContentStamp() : std::string()) + "|" +
           (older ? older->ContentStamp() : std::string());
}

// The list now holds what the file `fileName` held when it had the stamp `stamp`.
void MarkClean(const Ref<Listbox>& list, const std::string& fileName, std::string stamp) {
    StoredList& stored = StoredListOf(list);
    stored.cleanFile = fileName;
    stored.cleanColumns = list->ColumnCount();
    stored.cleanRevisions.resize(static_cast<size_t>(list->ListCount()));
    for (size_t row = 0; row < stored.cleanRevisions.size(); ++row)
        stored.cleanRevisions[row] = list->RowRevision(static_cast<int>(row));
    stored.cleanStamp = std::move(stamp);
}

// Whether saving the list to `fileName` would write what the file already holds: no row
// of the list changed since it was loaded from or saved to that file, and the file is
// still the one it was then.
bool Unchanged(const Ref<Listbox>& list, const std::string& fileName) {
    if (!ProgramDataFolder) return false;
    const StoredList& stored = StoredListOf(list);
    if (stored.cleanFile != fileName || stored.cleanColumns != list->ColumnCount() ||
        stored.cleanRevisions.size() != static_cast<size_t>(list->ListCount()))
        return false;
    for (size_t row = 0; row < stored.cleanRevisions.size(); ++row)
        if (stored.cleanRevisions[row] != list->RowRevision(static_cast<int>(row))) return false;
    return stored.cleanStamp == StampOf(fileName);
}
} // namespace

bool WriteTextFile(const Ref<FolderItem>& folder, const std::string& name,
                   const std::vector<std::string>& lines) {
    std::string contents;
    for (const auto& line : lines) {
        contents += line;
        contents += '\n';
    }
    return WriteFileContents(folder, name, contents);
}

bool WriteFileContents(const Ref<FolderItem>& folder, const std::string& name, const std::string& contents) {
    return WriteFilesTogether(folder, {{name, contents}});
}

bool WriteFilesTogether(const Ref<FolderItem>& folder, const std::vector<FileText>& files) {
    std::vector<bool> replaced;
    return ReplaceFiles(folder, files, replaced) == ChangeOutcome::Done;
}

ChangeOutcome WriteChange(const std::vector<FolderFileText>& files) {
    std::vector<bool> replaced;
    return ReplaceFiles(files, replaced);
}

Ref<FolderItem> SupportFolder() {
    return ProgramDataFolder ? ProgramDataFolder->Parent() : nullptr;
}

namespace {
Ref<FolderItem> SupportChild(const std::string& name, bool create) {
    auto support = SupportFolder();
    auto folder = support ? support->Child(name) : nullptr;
    if (folder && create && !folder->Exists()) folder->CreateAsFolder();
    return folder;
}
} // namespace

Ref<FolderItem> NotesFolder(bool create) {
    return SupportChild("Notes", create);
}

Ref<FolderItem> LinksFolder(bool create) {
    return SupportChild("Resources", create);
}

void saveListBox(const Ref<Listbox>& list, const std::string& fileName) {
    saveListBoxes({{list, fileName}});
}

// Only the lists that changed are written, those together as one change.
void saveListBoxes(const std::vector<std::pair<Ref<Listbox>, std::string>>& lists) {
    std::vector<FileText> files;
    std::vector<const std::pair<Ref<Listbox>, std::string>*> written;
    for (const auto& entry : lists) {
        if (Unchanged(entry.first, entry.second)) continue;
        files.push_back({entry.second, StoredTextOf(entry.first)});
        written.push_back(&entry);
    }
    if (files.empty()) return;
    std::vector<bool> replaced;
    ReplaceFiles(ProgramDataFolder, files, replaced);
    for (size_t i = 0; i < written.size(); ++i)
        if (replaced[i]) MarkClean(written[i]->first, written[i]->second, StampOf(written[i]->second));
}

void MarkSaved(const Ref<Listbox>& list, const std::string& fileName) {
    if (ProgramDataFolder) MarkClean(list, fileName, StampOf(fileName));
}

void loadListBox(const Ref<Listbox>& list, const std::string& fileName) {
    list->DeleteAllRows();
    auto main = ExistingMainWindow();
    const bool categories = main && list == main->categoryBox;
    const bool expenses = main && list == main->expenseBox;
    if (!ProgramDataFolder || (!categories && !expenses)) return;

    // Taken before the file is read: a file replaced in between is not taken for the one read.
    std::string stamp = StampOf(fileName);
    auto file = ProgramDataFolder->Child(BudgetFileNames::FoundName(fileName));
    if (!file || !file->Exists()) {
        MarkClean(list, fileName, std::move(stamp));
        return;
    }
    // A file that cannot be read is not known to hold what the (empty) list holds.
    auto stream = file->OpenAsTextFile();
    if (!stream) return;

    const bool chips = categories && fileName.find("CategoryData") != std::string::npos;
    const size_t columns = static_cast<size_t>(list->ColumnCount());
    constexpr std::string_view separator = "@@@";
    bool shortened = false;
    std::vector<std::pair<int, std::string_view>> shortenedFields;
    while (!stream->EndOfFile()) {
        const std::string_view line = stream->ReadLineView();
        if (line.empty()) continue;
        // Field c + 1 of the line goes to column c; missing fields leave empty cells, and
        // fields beyond the last column are not read.
        std::vector<std::string> cells(columns);
        shortenedFields.clear();
        size_t begin = 0;
        for (size_t c = 0; c < columns && begin != std::string_view::npos; ++c) {
            const size_t end = line.find(separator, begin);
            const std::string_view field =
                line.substr(begin, end == std::string_view::npos ? end : end - begin);
            cells[c].assign(ShownPart(field, kShownCellBytes, shortened));
            if (cells[c].size() < field.size()) shortenedFields.emplace_back(static_cast<int>(c), field);
            begin = end == std::string_view::npos ? end : end + separator.size();
        }
        // The stored first cell of a category row is only the blank beside its chip.
        if (categories) cells[0] = " ";
        list->AddRow(std::move(cells));
        const int row = list->LastIndex();
        for (const auto& [column, field] : shortenedFields)
            KeepWholeText(*list, row, column, field);
        if (chips) {
            if (list->ListCount() < 2)
                list->SetRowPicture(row, chart20());
            else if (auto chip = getRowPic(row))
                list->SetRowPicture(row, chip);
        }
    }
    stream->Close();
    MarkClean(list, fileName, std::move(stamp));
    if (shortened) TellShownShortened(file->NativePath());
}

Ref<Picture> getRowPic(int row) {
    if (row == 1) return ColourChip(5);
    if (row == 5) return ColourChip(1);
    return ColourChip(row);
}
} // namespace ListboxManager
