#include "storage/ListboxManager.h"

#include "platform/Application.h"
#include "platform/ChangeJournal.h"
#include "platform/DataFolderLock.h"
#include "platform/Dispatch.h"
#include "platform/FileSystem.h"
#include "platform/Interaction.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "shell/Pictures.h"
#include "storage/BudgetFileNames.h"
#include "storage/StoredText.h"
#include "workspace/MainWindow.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

namespace ListboxManager {
Ref<FolderItem> ProgramDataFolder;

namespace {
// The failures told in the action of the user that runs now (reportedIn): a save that fails
// fails again at every step of it, and one notice tells them all. The next action tells
// anew, whenever it comes: a refused save is told as it is refused.
std::set<std::string> reportedFailures;
unsigned long reportedIn = 0;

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
    // The file the list was last loaded from where it could not be read, and why: nothing
    // is written over it on the strength of the empty list.
    std::string unreadFile, unreadWhy;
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

std::string Quoted(const std::vector<std::string>& names) {
    const size_t named = names.size() > kMostNamed + 1 ? kMostNamed : names.size();
    std::string text;
    for (size_t i = 0; i < named; ++i) {
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += "\"" + Trim(names[i]) + "\"";
    }
    if (named < names.size()) text += " and " + std::to_string(names.size() - named) + " more files";
    return text;
}

std::string Quoted(const std::vector<FolderFileText>& files) {
    std::vector<std::string> names;
    for (const auto& file : files)
        names.push_back(file.name);
    return Quoted(names);
}

std::string FailureKey(const FolderFileText& file) {
    return FolderPath(file.folder) + "/" + file.name;
}

// The folder that holds every one of `folders`, itself or below it.
std::string PlaceOf(const std::vector<std::string>& folders) {
    std::string place = folders.empty() ? std::string() : folders.front();
    for (const std::string& folder : folders) {
        while (!place.empty() && folder != place && folder.rfind(place + "/", 0) != 0) {
            const size_t slash = place.rfind('/');
            place = slash == std::string::npos ? std::string() : place.substr(0, slash);
        }
    }
    return place.empty() ? "/" : place;
}

// Where the files of a change lie: their folder, or the one that holds all their folders.
std::string PlaceOf(const std::vector<FolderFileText>& files) {
    std::vector<std::string> folders;
    for (const auto& file : files)
        folders.push_back(FolderPath(file.folder));
    return PlaceOf(folders);
}

// The files at `paths` by their names within the folder that holds them all, and that folder.
std::string NamedWithPlace(const std::vector<std::string>& paths) {
    std::vector<std::string> folders;
    for (const std::string& path : paths)
        folders.push_back(std::filesystem::path(path).parent_path().string());
    const std::string place = PlaceOf(folders);
    std::vector<std::string> names;
    for (const std::string& path : paths)
        names.push_back(std::filesystem::path(path).lexically_relative(place).string());
    return Quoted(names) + " in " + place;
}

std::string SystemSays(int error) {
    return error != 0 ? " The system says: " + std::string(std::strerror(error)) + "." : std::string();
}

// Why a change kept unfinished stands, and what the user can do about it.
std::string WhyKeptAndWhatToDo(const ChangeJournal::Unfinished& change) {
    if (change.files.empty()) return "";
    const std::string stuck = NamedWithPlace({change.files.front()});
    return " Pennyloft could not replace " + stuck + "." + SystemSays(change.error) + " Make " + stuck +
           " writable again (a file marked as not to be changed, a disk that is full or can only be read): "
           "Pennyloft finishes the change before it next saves these files, or when it next starts.";
}

void ForgetSaveFailure(const std::vector<FolderFileText>& files) {
    for (const auto& file : files)
        if (!reportedFailures.empty()) reportedFailures.erase(FailureKey(file));
}

// Whether `key` is yet to be told in this action of the user; it is then told.
bool UntoldInThisAction(const std::string& key) {
    if (reportedIn != ActionSerial()) {
        reportedFailures.clear();
        reportedIn = ActionSerial();
    }
    return reportedFailures.insert(key).second;
}

// The pending change that keeps one of the files from being saved, if one does.
std::optional<ChangeJournal::Unfinished> HoldingChange(const std::vector<FolderFileText>& files) {
    for (const auto& file : files)
        if (auto change = ChangeJournal::PendingChangeOf(FailureKey(file))) return change;
    return std::nullopt;
}

// One notice for each failure in each action of the user. A change of several files names
// them and says what became of them: none replaced, the rest to be finished (a rename that
// failed half-way), or some replaced and the rest not (files changed from outside
// meanwhile). A save refused because a change kept unfinished has still to replace one of
// its files says why that change stands and what to do.
void ReportSaveFailure(const std::vector<FolderFileText>& files, const std::vector<bool>& replaced,
                       ChangeOutcome outcome) {
    std::vector<FolderFileText> saved, unsaved;
    for (size_t i = 0; i < files.size(); ++i)
        (replaced[i] ? saved : unsaved).push_back(files[i]);
    ForgetSaveFailure(saved);
    const std::optional<ChangeJournal::Unfinished> holding = HoldingChange(unsaved);
    bool unreported = false;
    for (const auto& file : unsaved)
        unreported |= UntoldInThisAction(FailureKey(file));
    // However many saves the kept change refuses in one action, it is told of once.
    if (holding) unreported = UntoldInThisAction(holding->record) && unreported;
    if (!unreported) return;
    std::string where = "Pennyloft could not save " + Quoted(files) + " in " + PlaceOf(files) + ".";
    if (const std::string why = DataFolderLock::WhyWritesAreRefused(); !why.empty()) where += " " + why;
    const bool one = unsaved.size() == 1;
    const std::string notOnDisk =
        " Your latest changes to " + std::string(files.size() == 1 ? "it" : "them") + " are not on disk.";
    if (outcome == ChangeOutcome::Pending) {
        MsgBox("Pennyloft could not finish saving " + Quoted(files) + " in " + PlaceOf(files) + ": " +
               Quoted(unsaved) + (one ? " is" : " are") +
               " still to be replaced. The change is kept whole and is finished before these files are "
               "saved again, or when Pennyloft next starts; until then they cannot be saved." +
               (holding ? WhyKeptAndWhatToDo(*holding) : std::string()));
    } else if (holding) {
        MsgBox(where + " An earlier change of your budgets is not finished, and these files wait for it." +
               notOnDisk + WhyKeptAndWhatToDo(*holding));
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

// "the budget "Alpha"", for the budgets the files of a change belong to.
std::string BudgetsConcerned(const ChangeJournal::Unfinished& change) {
    std::vector<std::string> paths = change.files;
    paths.insert(paths.end(), change.kept.begin(), change.kept.end());
    const std::set<std::string> keys = BudgetFileNames::BudgetsOfFiles(paths);
    const std::vector<std::string> budgets(keys.begin(), keys.end());
    if (budgets.empty()) return "your budgets";
    return (budgets.size() == 1 ? "the budget " : "the budgets ") + Quoted(budgets);
}

// Why a record cannot be read, in words: what lies under its name where it is no file.
std::string CannotBeRead(int error) {
    if (const std::string what = FileSystem::NotAFileWords(error); !what.empty())
        return " is not a file but " + what;
    return " cannot be read (the system says: " + std::string(std::strerror(error)) + ")";
}

bool IsSetAside(const ChangeJournal::Unfinished& change) {
    using Why = ChangeJournal::Unfinished::Why;
    return change.why == Why::RecordUnreadable || change.why == Why::RecordDamaged ||
           change.why == Why::TemporariesLost || change.why == Why::RecordUnreadableBefore;
}

// What the start tells of a change it did not set aside: one kept pending, one whose folders
// cannot be reached, or a record it could not remove.
std::string KeptNotice(const ChangeJournal::Unfinished& change, const std::string& concerned) {
    using Why = ChangeJournal::Unfinished::Why;
    if (change.why == Why::FoldersUnreachable)
        return "Pennyloft could not finish a change of " + concerned + " kept from before: the folder " +
               change.files.front() + " cannot be opened." + SystemSays(change.error) + " Its record " +
               change.record +
               " and the files it wrote are kept, and Pennyloft deletes no "
               "temporary file in " +
               std::filesystem::path(change.record).parent_path().string() +
               " or the folders in it meanwhile. Make that folder reachable again (a disk to connect, a link "
               "to mend): Pennyloft finishes the change when it next starts.";
    if (change.why == Why::RecordNotRemoved)
        return "Pennyloft found the record " + change.record + " of a change of " + concerned +
               " that has nothing left to do, but could not remove it." + SystemSays(change.error) +
               " Until it goes, Pennyloft deletes no temporary file in " +
               std::filesystem::path(change.record).parent_path().string() +
               " or the folders in it. Make that folder writable again, or delete the record yourself.";
    return "Pennyloft could not finish a change of " + concerned +
           " kept from before: " + NamedWithPlace(change.files) +
           (change.files.size() == 1 ? " is" : " are") +
           " still to be replaced. Until the change is finished, these files cannot be saved, and "
           "Pennyloft shows them as the change leaves them." +
           WhyKeptAndWhatToDo(change);
}

// Why a set-aside record's change cannot be finished, and what Pennyloft keeps of it.
struct SetAsideAccount {
    std::string why;
    std::string kept;
};

// Why a record set aside stands: its change's lost temporaries, or what became of the record
// itself, said after its name.
std::string WhySetAside(const ChangeJournal::Unfinished& change) {
    using Why = ChangeJournal::Unfinished::Why;
    if (change.why == Why::TemporariesLost)
        return ": what it had still to put in place is gone (the new " + NamedWithPlace(change.files) + ")";
    return change.why == Why::RecordDamaged      ? " is damaged"
           : change.why == Why::RecordUnreadable ? CannotBeRead(change.error)
                                                 : " could not be read when Pennyloft found it";
}

// What lies under the names of temporaries but is no file, which the start leaves alone;
// `whose` is "its" or "their".
std::string NotFilesLeftAlone(const std::vector<std::string>& notFiles, const std::string& whose) {
    if (notFiles.empty()) return "";
    return " Under the names of " + whose +
           " temporaries lie things that are no file (a pipe, a device, a link or a folder), which "
           "Pennyloft leaves alone: " +
           NamedWithPlace(notFiles) + ".";
}

SetAsideAccount SetAsideWhy(const ChangeJournal::Unfinished& change) {
    using Why = ChangeJournal::Unfinished::Why;
    SetAsideAccount account;
    account.why = change.why == Why::TemporariesLost ? WhySetAside(change).substr(2)
                                                     : "its record " + change.record + WhySetAside(change);
    account.kept = (change.kept.empty()
                        ? " Nothing it wrote is left."
                        : " Pennyloft keeps what it wrote for it, which may be the only copy of your data: " +
                              NamedWithPlace(change.kept) + ".") +
                   NotFilesLeftAlone(change.notFiles, "its");
    return account;
}

// What the start tells of a change it could not finish.
std::string UnfinishedNotice(const ChangeJournal::Unfinished& change) {
    const std::string concerned = BudgetsConcerned(change);
    if (!IsSetAside(change)) return KeptNotice(change, concerned);
    const std::string folder = std::filesystem::path(change.record).parent_path().string();
    const SetAsideAccount account = SetAsideWhy(change);
    return "Pennyloft cannot finish a change of " + concerned + ": " + account.why +
           ". Some of its files may still hold what they held before it, and a category may show the items "
           "of another." +
           account.kept + " While the record " + change.record +
           " is there, Pennyloft deletes no temporary file in " + folder +
           " or the folders in it. Check the budget; take what you need from the kept files (they are "
           "text), then delete that record.";
}

// One notice for all: each change kept unfinished in its own words, then the records set
// aside as a list, with what to do about them once.
std::string UnfinishedNotice(const std::vector<ChangeJournal::Unfinished>& changes) {
    std::vector<const ChangeJournal::Unfinished*> setAside;
    std::string notice;
    for (const auto& change : changes) {
        if (IsSetAside(change)) {
            setAside.push_back(&change);
            continue;
        }
        notice += (notice.empty() ? "" : "\n\n") + KeptNotice(change, BudgetsConcerned(change));
    }
    if (setAside.size() < 2)
        return setAside.empty()
                   ? notice
                   : notice + (notice.empty() ? "" : "\n\n") + UnfinishedNotice(*setAside.front());
    // The records of one folder keep the same temporaries around them: the files are named
    // once, and each record by its name in its folder and why it stands.
    ChangeJournal::Unfinished all;
    std::set<std::string> folders, kept, notFiles;
    std::string list;
    for (const auto* change : setAside) {
        folders.insert(std::filesystem::path(change->record).parent_path().string());
        all.files.insert(all.files.end(), change->files.begin(), change->files.end());
        all.kept.insert(all.kept.end(), change->kept.begin(), change->kept.end());
        kept.insert(change->kept.begin(), change->kept.end());
        notFiles.insert(change->notFiles.begin(), change->notFiles.end());
        list += "\n- " + std::filesystem::path(change->record).filename().string() + WhySetAside(*change);
    }
    const std::vector<std::string> places(folders.begin(), folders.end());
    std::string where;
    for (size_t i = 0; i < places.size(); ++i)
        where += (i == 0 ? "" : i + 1 == places.size() ? " and " : ", ") + places[i];
    const std::vector<std::string> keptFiles(kept.begin(), kept.end()), odd(notFiles.begin(), notFiles.end());
    return notice + (notice.empty() ? "" : "\n\n") + "Pennyloft cannot finish " +
           std::to_string(setAside.size()) + " changes of " + BudgetsConcerned(all) +
           ". Their records are set aside in " + where + ":" + list + "\n\n" +
           (keptFiles.empty() ? "Nothing they wrote is left."
                              : "Pennyloft keeps what they wrote, which may be the only copy of your data: " +
                                    NamedWithPlace(keptFiles) + ".") +
           NotFilesLeftAlone(odd, "their") +
           " Some of their files may still hold what they held before, and a category may show the items of "
           "another. While a record set aside is in a folder, Pennyloft deletes no temporary file in it or "
           "the "
           "folders in it. Check these budgets; take what you need from the kept files (they are text), then "
           "delete the records.";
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

// Inline, and with one separator for every cell: the per-cell work of a save.
const std::string kCellSeparator = "@@@";

inline void AppendStoredLine(std::string& text, const Listbox& list, int row) {
    for (int column = 0; column < list.ColumnCount(); ++column)
        AppendStorableCell(text, StoredCell(list, row, column), kCellSeparator);
    text += '\n';
}

// The list's file text: each row a line of its cells, each cell followed by "@@@". A row
// held back (added, its first text refused) has nothing to store yet.
const std::string& StoredTextOf(const Ref<Listbox>& list) {
    StoredList& stored = StoredListOf(list);
    const int columns = list->ColumnCount();
    if (const int held = list->HeldBackRow(); held >= 0) {
        stored.heldBackText.clear();
        for (int row = 0; row < list->ListCount(); ++row)
            if (row != held) AppendStoredLine(stored.heldBackText, *list, row);
        return stored.heldBackText;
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
// Writes and syncs a temporary for each file in turn, to be put in place together; false at
// the first that cannot be written, `failed` being its index and `error` the system's reason
// (0 where none is known). The streams made so far are then dropped unclosed, which leaves
// their old files.
bool WriteTemporaries(const std::vector<FolderFileText>& files, std::vector<Ref<TextOutputStream>>& streams,
                      std::vector<TextOutputStream*>& closing, size_t& failed, int& error) {
    error = 0;
    for (failed = 0; failed < files.size(); ++failed) {
        const FolderFileText& file = files[failed];
        auto item = file.folder ? file.folder->Child(file.name) : nullptr;
        auto stream = item ? item->CreateTextFile() : nullptr;
        if (stream) stream->Write(file.contents);
        if (!stream || !stream->FinishWriting()) {
            error = stream ? stream->Error() : item ? item->LastErrorCode() : 0;
            streams.clear();
            closing.clear();
            return false;
        }
        streams.push_back(stream);
        closing.push_back(stream.get());
    }
    return true;
}

ChangeOutcome ReplaceFiles(const std::vector<FolderFileText>& files, std::vector<bool>& replaced) {
    replaced.assign(files.size(), false);
    std::vector<Ref<TextOutputStream>> streams;
    std::vector<TextOutputStream*> closing;
    size_t failed = 0;
    int error = 0;
    if (!WriteTemporaries(files, streams, closing, failed, error)) {
        ReportSaveFailure(files, replaced, ChangeOutcome::NotChanged);
        return ChangeOutcome::NotChanged;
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

bool WriteFilesUntold(const std::vector<FolderFileText>& files, size_t& failed, int& error) {
    std::vector<Ref<TextOutputStream>> streams;
    std::vector<TextOutputStream*> closing;
    if (!WriteTemporaries(files, streams, closing, failed, error)) return false;
    if (TextOutputStream::CloseTogether(closing, WholeBy::CallersNote) == ChangeOutcome::Done) return true;
    const auto first =
        std::find_if(streams.begin(), streams.end(), [](const auto& s) { return s->Failed(); });
    // Where no stream tells which, the change stopped before its first file.
    failed = first == streams.end() ? 0 : static_cast<size_t>(first - streams.begin());
    if (first != streams.end()) error = (*first)->Error();
    return false;
}

void TellUnfinishedChanges(const std::vector<ChangeJournal::Unfinished>& changes) {
    if (!changes.empty()) MsgBox(UnfinishedNotice(changes));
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
    // A list whose file could not be read holds nothing known: it is written under no name.
    // The lists of one change go together or not at all: totals are never written without
    // the items they sum.
    for (const auto& entry : lists) {
        const StoredList& stored = StoredListOf(entry.first);
        if (stored.unreadFile.empty() || Unchanged(entry.first, entry.second)) continue;
        if (UntoldInThisAction("unread " + entry.second))
            MsgBox("Pennyloft did not save your latest changes: " + stored.unreadWhy +
                   ", and nothing is written over a file that could not be read. They are not on disk.");
        return;
    }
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

bool IsSaved(const Ref<Listbox>& list, const std::string& fileName) {
    return Unchanged(list, fileName);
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
    StoredList& stored = StoredListOf(list);
    stored.unreadFile.clear();
    const FolderItem::TextRead read = file ? ReadDataFile(file) : FolderItem::TextRead{};
    // A file that cannot be read is not known to hold what the (empty) list holds: the list
    // takes no change until a later load reads it.
    list->SetEnabled(read.state != FolderItem::TextRead::State::Failed);
    if (read.state == FolderItem::TextRead::State::Failed) {
        stored.unreadFile = fileName;
        stored.unreadWhy = UnreadableWhy(file, read.error);
    }
    // The list left empty is no change: only one that is changed after is to be saved (and
    // refused where its file could not be read).
    if (!read.stream) {
        MarkClean(list, fileName, std::move(stamp));
        return;
    }
    TextInputStream* stream = read.stream.get();

    const bool chips = categories && fileName.find("CategoryData") != std::string::npos;
    const size_t columns = static_cast<size_t>(list->ColumnCount());
    constexpr std::string_view separator = "@@@";
    bool shortened = false;
    std::vector<std::pair<int, std::string_view>> shortenedFields;
    std::vector<std::string> cells;
    while (!stream->EndOfFile()) {
        const std::string_view line = stream->ReadLineView();
        if (line.empty()) continue;
        // Field c + 1 of the line goes to column c; missing fields leave empty cells, and
        // fields beyond the last column are not read.
        // Each cell is made from its text at once (an assignment to an empty one would go
        // through the general replace, not inlined in a file this size), in a vector that
        // each row takes over.
        cells.clear();
        cells.reserve(columns);
        shortenedFields.clear();
        size_t begin = 0;
        for (size_t c = 0; c < columns && begin != std::string_view::npos; ++c) {
            const size_t end = line.find(separator, begin);
            const std::string_view field =
                line.substr(begin, end == std::string_view::npos ? end : end - begin);
            const std::string_view shown = ShownPart(field, kShownCellBytes, shortened);
            cells.emplace_back(shown);
            if (shown.size() < field.size()) shortenedFields.emplace_back(static_cast<int>(c), field);
            begin = end == std::string_view::npos ? end : end + separator.size();
        }
        if (cells.size() < columns) cells.resize(columns);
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

std::string UnreadWhy(const Ref<Listbox>& list) {
    const StoredList& stored = StoredListOf(list);
    return stored.unreadFile.empty() ? std::string() : stored.unreadWhy;
}

FolderItem::TextRead ReadDataFile(const Ref<FolderItem>& file) {
    FolderItem::TextRead read = file->ReadTextFile();
    if (read.state == FolderItem::TextRead::State::Failed) TellUnreadable(UnreadableWhy(file, read.error));
    return read;
}

void TellUnreadable(const std::string& why) {
    if (UntoldInThisAction("read " + why))
        MsgBox(why +
               ". Pennyloft shows nothing of it and changes nothing of it until it can read it: it reads it "
               "again when you next open it.");
}

std::string UnreadableWhy(const Ref<FolderItem>& file, int error) {
    const auto folder = file->Parent();
    return Quoted(std::vector<std::string>{file->Name()}) + " in " + FolderPath(folder) + CannotBeRead(error);
}

std::string UnreadChangeRefusal(const std::string& why) {
    return "Pennyloft cannot do this now: " + why +
           ". It changes nothing that depends on a file it could not read, and reads it again when you next "
           "open it.";
}

Ref<Picture> getRowPic(int row) {
    if (row == 1) return ColourChip(5);
    if (row == 5) return ColourChip(1);
    return ColourChip(row);
}
} // namespace ListboxManager
