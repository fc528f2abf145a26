#include "platform/ChangeJournal.h"

#include "platform/Application.h"
#include "platform/DataFolderLock.h"
#include "platform/FileSystem.h"
#include "platform/Testing.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ChangeJournal {
namespace {
using FileSystem::IdentityText;
using FileSystem::JoinPath;
using FileSystem::NormalPath;
using FileSystem::OpenFile;
using FileSystem::StampText;

// ".pennyloft-change-" and six letters or digits. The sweep of temporaries does not take
// these names: a record must outlive the sweep until its change is finished.
constexpr std::string_view kRecordPrefix = ".pennyloft-change-";
// ".pennyloft-set-aside-change-" and six letters or digits: a record of a change that can no
// longer be finished (damaged, unreadable, or some of its temporaries gone). Neither the
// reader of records nor the sweep takes it, and while one lies in a folder or in the folder
// above it, that folder keeps its temporaries: they may hold the only copy of the user's data.
constexpr std::string_view kSetAsidePrefix = ".pennyloft-set-aside-change-";
// The program's own entries (its lock file, these records) are never a file of a change.
constexpr std::string_view kReservedPrefix = ".pennyloft";
constexpr std::string_view kHeader = "pennyloft change 3\n";
// The format before, whose identities and stamps began with the number of the device and
// whose stamps ended with the time the attributes changed: its records are read as every
// record is now, without them.
constexpr std::string_view kHeaderWithDevice = "pennyloft change 2\n";
constexpr std::string_view kTrailer = "end ";

// The largest change a record may hold: far more files than a budget of thousands of
// categories renames at once. With it goes the largest record that can be whole, so a
// file of any size in a record's place costs the start at most a few MiB of reading.
constexpr size_t kMostReplacements = 4096;
constexpr size_t kLongestName = NAME_MAX;
// A field is its length in digits, a line end, its text and a line end.
constexpr size_t FieldBound(size_t text) {
    return 3 + 1 + text + 1;
}
// Seven numbers of at most 20 digits with spaces between (a file's stamp with the device
// number of the older format); two for the temporary's identity.
constexpr size_t kStampText = 7 * 20 + 6, kIdentityText = 2 * 20 + 1;
constexpr size_t kReplacementBound =
    3 * FieldBound(kLongestName) + FieldBound(kIdentityText) + FieldBound(kStampText);
constexpr size_t kLargestRecord =
    kHeader.size() + FieldBound(20) + kMostReplacements * kReplacementBound + kTrailer.size() + 16 + 1;

// Set by tests: run before each rename, and the error a rename is made to fail with (0
// for none).
std::function<void(const std::string&)>& BeforeRename() {
    static std::function<void(const std::string&)> hook;
    return hook;
}
std::function<int(const std::string&)>& RenameError() {
    static std::function<int(const std::string&)> hook;
    return hook;
}
// Set by tests: the error each read of a record fails with (0 for none).
int& RecordReadError() {
    static int error = 0;
    return error;
}

// Set by tests: a file system without renameat2's RENAME_NOREPLACE, and a kill after the
// link that stands in for it.
bool& WithoutNoReplace() {
    static bool without = false;
    return without;
}
std::function<void()>& AfterSetAsideLink() {
    static std::function<void()> hook;
    return hook;
}

struct Entry {
    Replacement names;
    std::string finalStamp; // the file replaced, as it was before the change
};

// A change as recorded: the folder of its record, the record's name there ("" for a
// change of one file, which needs none), when it was recorded and what it renames.
struct Change {
    std::string folder;
    std::string recordName;
    uint64_t stamp = 0;
    std::vector<Entry> entries;
    // Why its last rename failed, for a change kept pending.
    int error = 0;
};

// The changes of this process, or found at its start, that are not finished yet, oldest
// first.
std::vector<Change>& PendingChanges() {
    static std::vector<Change> pending;
    return pending;
}

const bool registered = [] {
    OnReleaseModuleState([] {
        PendingChanges().clear();
        RecordReadError() = 0;
        WithoutNoReplace() = false;
        AfterSetAsideLink() = nullptr;
    });
    return true;
}();

bool IsRecordName(std::string_view name) {
    return FileSystem::HasUniqueTail(name, kRecordPrefix);
}

bool IsSetAsideName(std::string_view name) {
    return FileSystem::HasUniqueTail(name, kSetAsidePrefix);
}

// A check of the record's own bytes: a record cut short by a kill, or holding what a
// power cut left in its blocks, is told from a whole one.
uint64_t Checksum(std::string_view bytes) {
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string Hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

void AppendField(std::string& text, std::string_view field) {
    text += std::to_string(field.size());
    text += '\n';
    text += field;
    text += '\n';
}

// Reads one field written by AppendField; false at the end or on a malformed field.
bool ReadField(std::string_view& rest, std::string& field) {
    const size_t newline = rest.find('\n');
    if (newline == std::string_view::npos || newline == 0 || newline > 3) return false;
    size_t length = 0;
    for (char c : rest.substr(0, newline)) {
        if (c < '0' || c > '9') return false;
        length = length * 10 + static_cast<size_t>(c - '0');
    }
    rest.remove_prefix(newline + 1);
    if (rest.size() < length + 1 || rest[length] != '\n') return false;
    field.assign(rest.substr(0, length));
    rest.remove_prefix(length + 1);
    return true;
}

// An identity ("device inode") or stamp ("device inode size written changed", each time in
// seconds and nanoseconds) of the older format as they are written now: without the
// device number and the time the attributes changed. False for anything else.
bool FromOlderFormat(std::string& text, size_t numbers) {
    if (text == StampText(nullptr)) return numbers > 2;
    std::vector<std::string> fields;
    for (size_t begin = 0; begin <= text.size();) {
        const size_t end = std::min(text.find(' ', begin), text.size());
        fields.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    if (fields.size() != numbers) return false;
    for (const std::string& field : fields)
        if (field.empty() || field.find_first_not_of("0123456789") != std::string::npos) return false;
    text = fields[1];
    for (size_t i = 2; i < std::min<size_t>(numbers, 5); ++i)
        text += " " + fields[i];
    return true;
}

// Where a name of a replacement lies.
std::string PathOf(const std::string& folder, const Replacement& names, const std::string& name) {
    return JoinPath(names.subfolder.empty() ? folder : JoinPath(folder, names.subfolder), name);
}

// The file a replacement replaces, in one spelling.
std::string FinalPath(const std::string& folder, const Replacement& names) {
    return NormalPath(PathOf(folder, names, names.finalName));
}

std::set<std::string> FinalPathsOf(const Change& change) {
    std::set<std::string> paths;
    for (const Entry& entry : change.entries)
        paths.insert(FinalPath(change.folder, entry.names));
    return paths;
}

bool NamesAnyOf(const Change& change, const std::set<std::string>& paths) {
    return std::any_of(change.entries.begin(), change.entries.end(), [&](const Entry& entry) {
        return paths.contains(FinalPath(change.folder, entry.names));
    });
}

// A direct subfolder of the folder open at `folderFd` (or that folder itself for ""): a data
// folder as the lock holds it (a link the user made to it followed as at the start), any
// other opened without following a link; -1 when it is no folder.
int OpenSubfolder(int folderFd, const std::string& subfolder) {
    if (subfolder.empty()) return ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (const int held = DataFolderLock::OpenHeldSubfolder(folderFd, subfolder); held >= 0) return held;
    return ::openat(folderFd, subfolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The folder of a change and those of its subfolders it names, each opened once.
class Folders {
  public:
    explicit Folders(int folderFd) : folderFd_(folderFd) {}
    // -1 when the subfolder is no folder.
    int Of(const std::string& subfolder) {
        auto found = open_.find(subfolder);
        if (found == open_.end())
            found = open_.emplace(subfolder, OpenFile(OpenSubfolder(folderFd_, subfolder))).first;
        return found->second.fd;
    }
    // So that the renames made in them last.
    void SyncAll() const {
        for (const auto& [name, folder] : open_)
            if (folder.fd >= 0) ::fsync(folder.fd);
    }

  private:
    int folderFd_;
    std::map<std::string, OpenFile> open_;
};

// The folder of a record: a data folder as the lock holds it, another as its path reaches it.
OpenFile OpenFolder(const std::string& folder) {
    if (const int held = DataFolderLock::OpenHeldFolder(folder); held >= 0) return OpenFile(held);
    return OpenFile(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool IsAllowedFinal(const std::string& name) {
    return FileSystem::IsBareName(name) && name.size() <= kLongestName &&
           !name.starts_with(kReservedPrefix) && !FileSystem::IsTemporaryName(name);
}

// Whether the text is a record in one of the formats, ending in the check of its own bytes.
bool IsWhole(std::string_view text) {
    const size_t trailer = text.rfind(kTrailer);
    return (text.starts_with(kHeader) || text.starts_with(kHeaderWithDevice)) &&
           trailer != std::string_view::npos &&
           text.substr(trailer) == std::string(kTrailer) + Hex(Checksum(text.substr(0, trailer))) + "\n";
}

// Whether the text is the start of a record that a kill stopped while it was written: each
// of its fields whole but the last, which the text ends in, and no end yet. Renames begin
// only after a record is whole, so such a record renamed nothing.
bool IsCutShort(std::string_view text) {
    const std::string_view header = text.starts_with(kHeaderWithDevice) ? kHeaderWithDevice : kHeader;
    if (text.size() <= header.size()) return header.starts_with(text);
    if (!text.starts_with(header)) return false;
    // Its end line written whole, a record was not cut short: one changed since then may
    // read as a field running past the end, but it is damaged.
    constexpr size_t kEndLine = kTrailer.size() + 16 + 1;
    constexpr std::string_view kHexDigits = "0123456789abcdef";
    auto hexUpTo = [&](std::string_view digits) {
        return digits.find_first_not_of(kHexDigits) == digits.npos;
    };
    if (text.size() >= kEndLine) {
        const std::string_view end = text.substr(text.size() - kEndLine);
        if (end.starts_with(kTrailer) && end.back() == '\n' && hexUpTo(end.substr(kTrailer.size(), 16)))
            return false;
    }
    std::string_view rest = text.substr(header.size());
    while (!rest.empty()) {
        if (rest.front() == kTrailer.front()) {
            const size_t checksum = std::min(rest.size(), kTrailer.size());
            return rest.size() < kEndLine && kTrailer.starts_with(rest.substr(0, checksum)) &&
                   hexUpTo(rest.substr(checksum));
        }
        const size_t newline = rest.find('\n');
        const std::string_view length = rest.substr(0, std::min(newline, rest.size()));
        // The writer never leaves a length out: an empty line in its place is damage.
        if (length.empty() || length.size() > 3 ||
            length.find_first_not_of("0123456789") != std::string_view::npos)
            return false;
        if (newline == std::string_view::npos) return true;
        const size_t size = std::strtoul(std::string(length).c_str(), nullptr, 10);
        rest.remove_prefix(newline + 1);
        if (rest.size() <= size) return true;
        if (rest[size] != '\n') return false;
        rest.remove_prefix(size + 1);
    }
    return true;
}

// False for a record that is not whole or names anything but bare names of its folder
// and its direct subfolders, each temporary the writer's own of its file, no file of them
// named like a temporary.
// Reads one entry of a record; false at its end or where the entry is not the writer's: a
// bare name of the record's folder or of a direct subfolder, its temporary the writer's own
// of its file, which is not named like a temporary.
bool ReadEntry(std::string_view& rest, bool olderFormat, Entry& entry) {
    Replacement& names = entry.names;
    return ReadField(rest, names.subfolder) && ReadField(rest, names.temporaryName) &&
           ReadField(rest, names.finalName) && ReadField(rest, names.temporaryIdentity) &&
           ReadField(rest, entry.finalStamp) &&
           (!olderFormat ||
            (FromOlderFormat(names.temporaryIdentity, 2) && FromOlderFormat(entry.finalStamp, 7))) &&
           (names.subfolder.empty() ||
            (FileSystem::IsBareName(names.subfolder) && names.subfolder.size() <= kLongestName)) &&
           IsAllowedFinal(names.finalName) &&
           FileSystem::IsTemporaryFor(names.temporaryName, names.finalName);
}

bool Parse(std::string_view text, Change& change) {
    const size_t trailer = text.rfind(kTrailer);
    const bool olderFormat = text.starts_with(kHeaderWithDevice);
    if (!IsWhole(text)) return false;
    std::string_view rest = text.substr(kHeader.size(), trailer - kHeader.size());
    std::string field;
    if (!ReadField(rest, field) || field.empty() || field.size() > 20 ||
        field.find_first_not_of("0123456789") != std::string::npos)
        return false;
    change.stamp = std::strtoull(field.c_str(), nullptr, 10);
    std::set<std::pair<std::string, std::string>> finals;
    while (!rest.empty()) {
        Entry entry;
        if (!ReadEntry(rest, olderFormat, entry) ||
            !finals.insert({entry.names.subfolder, entry.names.finalName}).second)
            return false;
        change.entries.push_back(std::move(entry));
        if (change.entries.size() > kMostReplacements) return false;
    }
    return !change.entries.empty();
}

// Reads at most the largest whole record: 0, or the error for anything else than a plain
// file of at most that size.
int ReadRecord(int folderFd, const std::string& name, std::string& contents) {
    if (RecordReadError()) return RecordReadError();
    OpenFile file;
    if (const int error = FileSystem::OpenRegularFile(folderFd, name, false, file)) return error;
    return FileSystem::ReadAtMost(file.fd, kLargestRecord, contents);
}

uint64_t Now() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

// Writes and syncs the record of the change in its folder (and syncs the folder, so the
// record is there before any rename is); false when it could not be written.
bool WriteRecord(int folderFd, Change& change) {
    std::string text(kHeader);
    AppendField(text, std::to_string(change.stamp));
    for (const Entry& entry : change.entries) {
        AppendField(text, entry.names.subfolder);
        AppendField(text, entry.names.temporaryName);
        AppendField(text, entry.names.finalName);
        AppendField(text, entry.names.temporaryIdentity);
        AppendField(text, entry.finalStamp);
    }
    text += kTrailer;
    text += Hex(Checksum(text.substr(0, text.size() - kTrailer.size())));
    text += '\n';
    // A record too large to be read back would leave the change unfinishable.
    if (text.size() > kLargestRecord) return false;

    std::string path = JoinPath(change.folder, FileSystem::UniqueNamePattern(kRecordPrefix));
    OpenFile file(FileSystem::CreateUnique(path));
    if (file.fd < 0) return false;
    const bool written = FileSystem::WriteFully(file.fd, text) && ::fsync(file.fd) == 0;
    if (::close(file.Keep()) != 0 || !written) {
        ::unlink(path.c_str());
        return false;
    }
    ::fsync(folderFd);
    change.recordName = fs::path(path).filename().string();
    return true;
}

// Removes the record of a change that is over. The folder is not synced again: a record
// that a power cut brings back finds its files already renamed, and finishing it changes
// nothing.
void Drop(const Change& change) {
    if (!change.recordName.empty()) ::unlink(JoinPath(change.folder, change.recordName).c_str());
}

// The change of `replacements` as its files stand now; false when a temporary is no
// longer the file the writer wrote.
bool Describe(Folders& folders, const std::vector<Replacement>& replacements, std::vector<Entry>& entries) {
    for (const Replacement& replacement : replacements) {
        const int fd = folders.Of(replacement.subfolder);
        struct stat temporary {};
        struct stat replaced {};
        if (fd < 0 ||
            ::fstatat(fd, replacement.temporaryName.c_str(), &temporary, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(temporary.st_mode) || IdentityText(temporary) != replacement.temporaryIdentity)
            return false;
        const bool hasFinal =
            ::fstatat(fd, replacement.finalName.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) == 0;
        entries.push_back({replacement, StampText(hasFinal ? &replaced : nullptr)});
    }
    return true;
}

enum class Progress { NotYetRenamed, AlreadyRenamed, Changed, TemporaryLost };

// Where one file of a recorded change stands now.
Progress Where(int subfolderFd, const Entry& entry) {
    struct stat temporary {};
    struct stat replaced {};
    const bool hasTemporary =
        ::fstatat(subfolderFd, entry.names.temporaryName.c_str(), &temporary, AT_SYMLINK_NOFOLLOW) == 0;
    if (!hasTemporary && errno != ENOENT) return Progress::Changed;
    const bool hasFinal =
        ::fstatat(subfolderFd, entry.names.finalName.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) == 0;
    if (!hasFinal && errno != ENOENT) return Progress::Changed;
    if (hasFinal && !S_ISREG(replaced.st_mode)) return Progress::Changed;
    if (hasTemporary)
        return S_ISREG(temporary.st_mode) && IdentityText(temporary) == entry.names.temporaryIdentity &&
                       StampText(hasFinal ? &replaced : nullptr) == entry.finalStamp
                   ? Progress::NotYetRenamed
                   : Progress::Changed;
    if (hasFinal && IdentityText(replaced) == entry.names.temporaryIdentity) return Progress::AlreadyRenamed;
    // The file is as the change found it, yet what the change was to put there is gone:
    // no save came between (it would have replaced the file), something took the temporary.
    return StampText(hasFinal ? &replaced : nullptr) == entry.finalStamp ? Progress::TemporaryLost
                                                                         : Progress::Changed;
}

// What a file under a record's name holds.
enum class RecordState {
    Whole,    // a record to finish
    CutShort, // killed while written: nothing was renamed
    NotOurs,  // whole, but names anything but its own files: no writer of the program made it
    Damaged,  // changed since it was written (a bad block, a hand): what it renamed is unknown
};

// The entries of a record cut short that were written whole before the cut, each of its own
// folder's bare names; up to the first that is not.
std::vector<Entry> CompleteEntries(std::string_view text) {
    std::vector<Entry> entries;
    const bool olderFormat = text.starts_with(kHeaderWithDevice);
    std::string_view rest = text.substr(std::min(text.size(), kHeader.size()));
    std::string field;
    if (!ReadField(rest, field)) return entries;
    Entry entry;
    while (entries.size() < kMostReplacements && ReadEntry(rest, olderFormat, entry))
        entries.push_back(std::exchange(entry, {}));
    return entries;
}

RecordState Classify(int folderFd, std::string_view text, Change& change) {
    if (Parse(text, change)) return RecordState::Whole;
    if (IsWhole(text)) return RecordState::NotOurs;
    if (!IsCutShort(text)) return RecordState::Damaged;
    // A record is whole before the first rename of its change, so one whose change renamed a
    // file was cut by something else than the kill of its writer (a damaged disk, a hand):
    // what its lost end named is not known. The files tell whether the change began (a
    // temporary it names already renamed over its file), whatever the record's end looks like.
    Folders folders(folderFd);
    for (const Entry& entry : CompleteEntries(text)) {
        const int fd = folders.Of(entry.names.subfolder);
        if (fd < 0 || Where(fd, entry) == Progress::AlreadyRenamed) return RecordState::Damaged;
    }
    return RecordState::CutShort;
}

// Renames the temporary of `entry` over its file, but only while it is still the file the
// change wrote: a name swapped under the change is never renamed. 0 or the error number.
int RenameOne(int subfolderFd, const std::string& folder, const Entry& entry) {
    const std::string finalPath = PathOf(folder, entry.names, entry.names.finalName);
    if (BeforeRename()) BeforeRename()(finalPath);
    if (RenameError())
        if (const int error = RenameError()(finalPath)) return error;
    struct stat temporary {};
    if (::fstatat(subfolderFd, entry.names.temporaryName.c_str(), &temporary, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (!S_ISREG(temporary.st_mode) || IdentityText(temporary) != entry.names.temporaryIdentity)
        return ESTALE;
    return ::renameat(subfolderFd, entry.names.temporaryName.c_str(), subfolderFd,
                      entry.names.finalName.c_str()) == 0
               ? 0
               : errno;
}

// TemporariesLost: a change begun whose temporaries are not all there any more can never be finished.
enum class Result { Finished, Stale, Failed, TemporariesLost };

// Renames the change's entries `indexes` in turn, up to the first that fails, and marks
// each renamed in `renamed`; the change keeps the error of a rename that failed.
Result RenameInTurn(Folders& folders, Change& change, const std::vector<size_t>& indexes,
                    std::vector<bool>& renamed) {
    Result result = Result::Finished;
    for (size_t i : indexes) {
        const Entry& entry = change.entries[i];
        const int fd = folders.Of(entry.names.subfolder);
        const int error = fd < 0 ? errno : RenameOne(fd, change.folder, entry);
        if (error != 0) {
            change.error = error;
            result = Result::Failed;
            break;
        }
        renamed[i] = true;
    }
    folders.SyncAll();
    return result;
}

// Finishes the change when every file of it is where the record left it; a change of
// which any file changed since is stale and renames nothing, and so does one whose
// temporaries are gone.
Result Finish(int folderFd, Change& change, std::vector<bool>& renamed) {
    renamed.assign(change.entries.size(), false);
    Folders folders(folderFd);
    std::vector<size_t> toRename;
    bool stale = false;
    for (size_t i = 0; i < change.entries.size(); ++i) {
        const int fd = folders.Of(change.entries[i].names.subfolder);
        // A folder that cannot be opened now (a disk not mounted, a link the user set up
        // broken) may come back: the change waits for it, as for a rename refused.
        if (fd < 0) {
            change.error = errno;
            return Result::Failed;
        }
        switch (Where(fd, change.entries[i])) {
        case Progress::TemporaryLost:
            return Result::TemporariesLost;
        case Progress::Changed:
            stale = true;
            break;
        case Progress::AlreadyRenamed:
            renamed[i] = true;
            break;
        case Progress::NotYetRenamed:
            toRename.push_back(i);
        }
    }
    return stale ? Result::Stale : RenameInTurn(folders, change, toRename, renamed);
}

// Six letters or digits for a name of the program's own, as CreateUnique gives them.
std::string RandomTail() {
    static constexpr std::string_view kLetters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 random{std::random_device{}()};
    std::string tail;
    for (int i = 0; i < 6; ++i)
        tail += kLetters[random() % kLetters.size()];
    return tail;
}

// Puts the record `recordName` of the folder open at `folderFd` aside in one step, under a
// name of its own that no reader of records takes: it and the temporaries that its folder
// then keeps are the user's to look at. The rename takes no existing name; where the file
// system cannot rename so, a second link is made and the record's own name then removed (a
// kill between leaves one record under two names, which the next start takes as set aside).
// Where it cannot be done, the record stays as it is, and the next start finds it again.
// Gives the name it lies under now.
std::string SetAside(int folderFd, const std::string& recordName) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string name = std::string(kSetAsidePrefix) + RandomTail();
        int error = 0;
        if (!WithoutNoReplace() &&
            ::renameat2(folderFd, recordName.c_str(), folderFd, name.c_str(), RENAME_NOREPLACE) == 0) {
            ::fsync(folderFd);
            return name;
        }
        error = WithoutNoReplace() ? EINVAL : errno;
        if (error == EEXIST) continue;
        if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP) return recordName;
        if (::linkat(folderFd, recordName.c_str(), folderFd, name.c_str(), 0) != 0) {
            if (errno == EEXIST) continue;
            return recordName;
        }
        ::fsync(folderFd);
        if (AfterSetAsideLink()) AfterSetAsideLink()();
        ::unlinkat(folderFd, recordName.c_str(), 0);
        ::fsync(folderFd);
        return name;
    }
    return recordName;
}

void SetAside(const std::string& folder, const std::string& recordName) {
    if (OpenFile folderFd = OpenFolder(folder); folderFd.fd >= 0) SetAside(folderFd.fd, recordName);
}

// Ends the record of a change that is over: removed, or set aside where the change can never
// be finished.
void End(const Change& change, Result result) {
    if (result == Result::TemporariesLost && !change.recordName.empty())
        SetAside(change.folder, change.recordName);
    else
        Drop(change);
}

// Leaves in a pending change only the files it has still to replace, its record written
// anew without the others: the files it did replace are then free for later changes. Where
// the record cannot be written anew, the change keeps them all.
void Shrink(int folderFd, Change& change, const std::vector<bool>& renamed) {
    if (std::find(renamed.begin(), renamed.end(), true) == renamed.end()) return;
    Change rest{change.folder, "", change.stamp, {}, change.error};
    for (size_t i = 0; i < change.entries.size(); ++i)
        if (!renamed[i]) rest.entries.push_back(change.entries[i]);
    // Till the old record goes, both hold: the old one finds its other files renamed.
    if (!WriteRecord(folderFd, rest)) return;
    Drop(change);
    change = std::move(rest);
}

void KeepPending(int folderFd, Change change, const std::vector<bool>& renamed) {
    Shrink(folderFd, change, renamed);
    PendingChanges().push_back(std::move(change));
}

// Tries each pending change again, oldest first; those finished or stale are over.
void RetryPending() {
    std::vector<Change>& pending = PendingChanges();
    for (auto change = pending.begin(); change != pending.end();) {
        OpenFile folder = OpenFolder(change->folder);
        std::vector<bool> renamed;
        // A folder that cannot be opened now may come back: the change waits for it.
        if (folder.fd < 0) {
            ++change;
            continue;
        }
        const Result result = Finish(folder.fd, *change, renamed);
        if (result == Result::Failed) {
            Shrink(folder.fd, *change, renamed);
            ++change;
            continue;
        }
        End(*change, result);
        change = pending.erase(change);
    }
}

// Tries the pending changes again; false when one still pending names a file of `paths`.
bool Settle(const std::set<std::string>& paths) {
    if (PendingChanges().empty()) return true;
    RetryPending();
    return std::none_of(PendingChanges().begin(), PendingChanges().end(),
                        [&](const Change& change) { return NamesAnyOf(change, paths); });
}

bool IsPendingRecord(const std::string& folder, const std::string& name) {
    return std::any_of(PendingChanges().begin(), PendingChanges().end(), [&](const Change& change) {
        return change.folder == folder && change.recordName == name;
    });
}
} // namespace

bool Plan(const std::vector<std::pair<std::string, std::string>>& temporaryAndFinalPaths, std::string& folder,
          std::vector<Replacement>& replacements) {
    if (temporaryAndFinalPaths.empty() || temporaryAndFinalPaths.size() > kMostReplacements) return false;
    std::vector<std::string> folders;
    for (const auto& [temporary, replaced] : temporaryAndFinalPaths) {
        folders.push_back(NormalPath(FileSystem::FolderOf(replaced)));
        if (NormalPath(FileSystem::FolderOf(temporary)) != folders.back()) return false;
    }
    // The files' own folder when they share one, else the folder that holds theirs.
    for (const std::string& candidate :
         {folders.front(), NormalPath(FileSystem::FolderOf(folders.front()))}) {
        replacements.clear();
        for (size_t i = 0; i < folders.size(); ++i) {
            std::string subfolder;
            if (folders[i] != candidate) {
                if (NormalPath(FileSystem::FolderOf(folders[i])) != candidate) break;
                subfolder = fs::path(folders[i]).filename().string();
            }
            replacements.push_back({subfolder, fs::path(temporaryAndFinalPaths[i].first).filename().string(),
                                    fs::path(temporaryAndFinalPaths[i].second).filename().string(), ""});
        }
        if (replacements.size() != folders.size()) continue;
        OpenFile candidateFd = OpenFolder(candidate);
        for (const Replacement& replacement : replacements) {
            if (!replacement.subfolder.empty() &&
                (!FileSystem::IsBareName(replacement.subfolder) || candidateFd.fd < 0 ||
                 OpenFile(OpenSubfolder(candidateFd.fd, replacement.subfolder)).fd < 0))
                return false;
            if (!IsAllowedFinal(replacement.finalName) ||
                !FileSystem::IsTemporaryFor(replacement.temporaryName, replacement.finalName))
                return false;
        }
        folder = candidate;
        return true;
    }
    return false;
}

// A change of one file needs no record: its one rename is made or not. A change of several
// is recorded before its first rename; where a later rename fails, nothing of it is lost:
// tried again at once, and else kept pending, to be finished before any later change of its
// files, or at the next start.
ChangeOutcome Commit(const std::string& folder, const std::vector<Replacement>& replacements,
                     std::vector<bool>& renamed, WholeBy wholeBy, int& error) {
    renamed.assign(replacements.size(), false);
    error = 0;
    OpenFile folderFd = OpenFolder(folder);
    Change change{folder, "", Now(), {}};
    if (folderFd.fd < 0) {
        error = errno;
        return ChangeOutcome::NotChanged;
    }
    std::set<std::string> finals;
    for (const Replacement& replacement : replacements)
        finals.insert(FinalPath(folder, replacement));
    // Before the files are described: a pending change finished now changes their stamps.
    if (!Settle(finals)) return ChangeOutcome::NotChanged;
    Folders folders(folderFd.fd);
    const bool recorded = replacements.size() > 1 && wholeBy == WholeBy::Record;
    if (!Describe(folders, replacements, change.entries) || (recorded && !WriteRecord(folderFd.fd, change))) {
        error = errno;
        return ChangeOutcome::NotChanged;
    }

    std::vector<size_t> all(replacements.size());
    std::iota(all.begin(), all.end(), size_t{0});
    Result result = RenameInTurn(folders, change, all, renamed);
    const bool begun = std::find(renamed.begin(), renamed.end(), true) != renamed.end();
    if (wholeBy == WholeBy::CallersNote) {
        error = change.error;
        if (result == Result::Finished) return ChangeOutcome::Done;
        return begun ? ChangeOutcome::Interrupted : ChangeOutcome::NotChanged;
    }
    // What was not begun is undone whole; a change begun is tried again at once, as the
    // error may pass.
    if (result == Result::Failed && begun) result = Finish(folderFd.fd, change, renamed);
    error = change.error;
    if (result == Result::Failed && begun) {
        KeepPending(folderFd.fd, std::move(change), renamed);
        return ChangeOutcome::Pending;
    }
    End(change, result);
    if (result == Result::Finished) return ChangeOutcome::Done;
    return begun ? ChangeOutcome::Interrupted : ChangeOutcome::NotChanged;
}

std::string PendingTemporaryOf(const std::string& finalPath) {
    // Asked at every read: nothing to work out while no change is pending.
    if (PendingChanges().empty()) return {};
    const std::string wanted = NormalPath(finalPath);
    const std::vector<Change>& pending = PendingChanges();
    // The latest change of the file is what it will hold.
    for (auto change = pending.rbegin(); change != pending.rend(); ++change)
        for (const Entry& entry : change->entries) {
            if (FinalPath(change->folder, entry.names) != wanted) continue;
            const std::string temporary = PathOf(change->folder, entry.names, entry.names.temporaryName);
            struct stat info {};
            return ::lstat(temporary.c_str(), &info) == 0 ? temporary : std::string();
        }
    return {};
}

namespace {
// Whether the file at `path` is a temporary that a pending change is still to rename: the
// sweep leaves it.
bool IsPendingTemporary(const std::string& path) {
    if (PendingChanges().empty()) return false;
    const std::string wanted = NormalPath(path);
    for (const Change& change : PendingChanges())
        for (const Entry& entry : change.entries)
            if (NormalPath(PathOf(change.folder, entry.names, entry.names.temporaryName)) == wanted)
                return true;
    return false;
}
} // namespace

bool SettlePendingOf(const std::string& finalPath) {
    return PendingChanges().empty() || Settle({NormalPath(finalPath)});
}

bool AnyPending() {
    return !PendingChanges().empty();
}

namespace {
// What a pending change has still to do, for the user.
Unfinished Described(const Change& change) {
    Unfinished unfinished{
        Unfinished::Why::RenameRefused, JoinPath(change.folder, change.recordName), {}, {}, change.error, {}};
    for (const Entry& entry : change.entries) {
        unfinished.files.push_back(PathOf(change.folder, entry.names, entry.names.finalName));
        unfinished.kept.push_back(PathOf(change.folder, entry.names, entry.names.temporaryName));
    }
    return unfinished;
}

// A folder of the start's tidy, listed once: what lies in it under the program's names.
struct Listed {
    std::string path; // in one spelling
    OpenFile fd;
    std::vector<std::string> records;
    std::vector<std::string> setAside;
    std::vector<std::string> temporaries;
    // The records left under their own names once their changes were dealt with, and why.
    std::vector<Unfinished> keptRecords;
};

// Lists the folder. An empty file under a set-aside name is no record (a kill while an older
// version made that name before renaming the record onto it): it goes, unannounced. A record
// that lies under a set-aside name as well was set aside by a start killed before it removed
// the record's own name: that name goes.
Listed List(const std::string& folder) {
    Listed listed{NormalPath(folder), OpenFolder(folder), {}, {}, {}, {}};
    if (listed.fd.fd < 0) return listed;
    FileSystem::ListFolder(listed.fd.fd, [&](std::string_view name) {
        if (IsRecordName(name))
            listed.records.emplace_back(name);
        else if (IsSetAsideName(name))
            listed.setAside.emplace_back(name);
        else if (FileSystem::IsTemporaryName(name))
            listed.temporaries.emplace_back(name);
    });
    const int fd = listed.fd.fd;
    std::set<std::string> setAsideFiles;
    std::erase_if(listed.setAside, [&](const std::string& name) {
        struct stat info {};
        if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
        if (S_ISREG(info.st_mode) && info.st_size == 0) return ::unlinkat(fd, name.c_str(), 0) == 0;
        setAsideFiles.insert(IdentityText(info));
        return false;
    });
    if (!setAsideFiles.empty())
        std::erase_if(listed.records, [&](const std::string& name) {
            struct stat info {};
            return ::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                   setAsideFiles.contains(IdentityText(info)) && ::unlinkat(fd, name.c_str(), 0) == 0;
        });
    return listed;
}

// Removes a record that has nothing left to do; one that cannot be removed stays and is told.
void Remove(Listed& listed, const std::string& name) {
    if (::unlinkat(listed.fd.fd, name.c_str(), 0) != 0 && errno != ENOENT)
        listed.keptRecords.push_back(
            {Unfinished::Why::RecordNotRemoved, JoinPath(listed.path, name), {}, {}, errno, {}});
}

// Sets a record aside; one that cannot be stays under its name and is told as set aside.
void PutAside(Listed& listed, const std::string& name) {
    const std::string now = SetAside(listed.fd.fd, name);
    if (now != name)
        listed.setAside.push_back(now);
    else
        listed.keptRecords.push_back(
            {Unfinished::Why::RecordDamaged, JoinPath(listed.path, name), {}, {}, 0, {}});
}

// The first folder of the change that cannot be opened, with why; "" when all can.
std::string Unreachable(int folderFd, const Change& change, int& error) {
    Folders folders(folderFd);
    for (const Entry& entry : change.entries)
        if (folders.Of(entry.names.subfolder) < 0) {
            error = errno;
            return JoinPath(change.folder, entry.names.subfolder);
        }
    return {};
}

// Finishes the changes recorded in the listed folder, oldest first (see FinishRecordedChanges).
void FinishListed(Listed& listed) {
    const int folderFd = listed.fd.fd;
    if (folderFd < 0) return;
    std::vector<Change> changes;
    for (const std::string& name : listed.records) {
        Change change{listed.path, name, 0, {}};
        // A record of this run's own pending change is left to it.
        if (IsPendingRecord(change.folder, name)) continue;
        std::string contents;
        // A record that cannot be read or was damaged may be of a change half made, whose
        // temporaries hold what no other file does: it is kept, and so are they.
        const RecordState state = ReadRecord(folderFd, name, contents) == 0
                                      ? Classify(folderFd, contents, change)
                                      : RecordState::Damaged;
        if (state == RecordState::Whole)
            changes.push_back(std::move(change));
        else if (state == RecordState::Damaged)
            PutAside(listed, name);
        else
            Remove(listed, name);
    }
    // A later change of the same file must win over an earlier one.
    std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.recordName < b.recordName;
    });
    for (Change& change : changes) {
        // A folder of the change that cannot be opened (a disk not mounted, a link the user
        // made broken) tells nothing of its files: the record stays for a start that reaches
        // it, and the user hears why.
        int error = 0;
        if (const std::string folder = Unreachable(folderFd, change, error); !folder.empty()) {
            listed.keptRecords.push_back({Unfinished::Why::FoldersUnreachable,
                                          JoinPath(listed.path, change.recordName),
                                          {folder},
                                          {},
                                          error,
                                          {}});
            continue;
        }
        std::vector<bool> renamed;
        // A change of a file that an earlier change still holds waits for that one.
        const Result result =
            Settle(FinalPathsOf(change)) ? Finish(folderFd, change, renamed) : Result::Failed;
        if (result == Result::Failed)
            KeepPending(folderFd, std::move(change), renamed);
        else if (result == Result::TemporariesLost)
            PutAside(listed, change.recordName);
        else
            Remove(listed, change.recordName);
    }
    if (!listed.records.empty()) ::fsync(folderFd);
    // Each is finished, removed, set aside, kept pending or kept and told by now.
    listed.records.clear();
}

// Whether the listed folder keeps its temporaries: a record set aside, or one left under its
// name, lies in it or in the folder above (records lie in the folder of their change's files
// or in the one above it), and they may be its only copy of a file.
bool Waits(const Listed& listed, const std::vector<Listed>& all) {
    auto holds = [](const Listed& holder) {
        return !holder.setAside.empty() || !holder.keptRecords.empty() ||
               std::any_of(holder.records.begin(), holder.records.end(),
                           [&](const std::string& name) { return !IsPendingRecord(holder.path, name); });
    };
    const std::string above = NormalPath(FileSystem::FolderOf(listed.path));
    return holds(listed) || std::any_of(all.begin(), all.end(), [&](const Listed& other) {
               return other.path == above && holds(other);
           });
}

// Deletes the temporaries of the listed folder that nothing will rename (see
// FolderItem::DeleteLeftoverTemporaries); gives the number.
int Sweep(const Listed& listed) {
    int deleted = 0;
    for (const std::string& name : listed.temporaries) {
        struct stat entry {};
        // Only plain files: a folder or link of that name was not made by the writer. The
        // temporaries of a change still pending are the change's.
        if (IsPendingTemporary(JoinPath(listed.path, name))) continue;
        if (::fstatat(listed.fd.fd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(entry.st_mode) && ::unlinkat(listed.fd.fd, name.c_str(), 0) == 0)
            ++deleted;
    }
    return deleted;
}

// The temporaries still in the listed folder and in the listed folders directly in it, and
// the file each replaces where its name tells.
void KeptTemporaries(const Listed& listed, const std::vector<Listed>& all, Unfinished& unfinished) {
    auto add = [&](const Listed& in) {
        for (const std::string& name : in.temporaries) {
            struct stat info {};
            if (::fstatat(in.fd.fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (!S_ISREG(info.st_mode)) {
                unfinished.notFiles.push_back(JoinPath(in.path, name));
                continue;
            }
            unfinished.kept.push_back(JoinPath(in.path, name));
            if (const std::string final = FileSystem::FinalNameOf(name); !final.empty())
                unfinished.files.push_back(JoinPath(in.path, final));
        }
    };
    add(listed);
    for (const Listed& other : all)
        if (other.fd.fd >= 0 && other.path != listed.path &&
            NormalPath(FileSystem::FolderOf(other.path)) == listed.path)
            add(other);
}

// What a record set aside stands for: a change whose temporaries are gone, as the record
// still tells; else one whose files only the temporaries around it tell, its record
// unreadable or damaged now or when it was found.
Unfinished DescribedSetAside(const Listed& listed, const std::vector<Listed>& all, const std::string& name) {
    Unfinished unfinished{Unfinished::Why::RecordDamaged, JoinPath(listed.path, name), {}, {}, 0, {}};
    std::string contents;
    Change change{listed.path, name, 0, {}};
    unfinished.error = ReadRecord(listed.fd.fd, name, contents);
    if (unfinished.error == 0 && Parse(contents, change)) {
        Folders folders(listed.fd.fd);
        for (const Entry& entry : change.entries) {
            const int fd = folders.Of(entry.names.subfolder);
            const Progress progress = fd < 0 ? Progress::Changed : Where(fd, entry);
            if (progress == Progress::TemporaryLost)
                unfinished.files.push_back(PathOf(listed.path, entry.names, entry.names.finalName));
            else if (progress == Progress::NotYetRenamed)
                unfinished.kept.push_back(PathOf(listed.path, entry.names, entry.names.temporaryName));
        }
        if (!unfinished.files.empty()) {
            unfinished.why = Unfinished::Why::TemporariesLost;
            return unfinished;
        }
        unfinished = {Unfinished::Why::RecordUnreadableBefore, unfinished.record, {}, {}, 0, {}};
    } else if (unfinished.error != 0) {
        unfinished.why = Unfinished::Why::RecordUnreadable;
    } else {
        // What a damaged record still tells whole names files of the change.
        for (const Entry& entry : CompleteEntries(contents))
            unfinished.files.push_back(PathOf(listed.path, entry.names, entry.names.finalName));
    }
    KeptTemporaries(listed, all, unfinished);
    return unfinished;
}

// What stays unfinished in the listed folders once tidied, each folder's in turn.
std::vector<Unfinished> UnfinishedIn(const std::vector<Listed>& all) {
    std::vector<Unfinished> found;
    for (const Listed& listed : all) {
        for (const Change& change : PendingChanges())
            if (change.folder == listed.path) found.push_back(Described(change));
        for (Unfinished kept : listed.keptRecords) {
            KeptTemporaries(listed, all, kept);
            found.push_back(std::move(kept));
        }
        for (const std::string& name : listed.setAside)
            found.push_back(DescribedSetAside(listed, all, name));
    }
    return found;
}

std::vector<Listed> ListAll(const std::vector<std::string>& folders) {
    std::vector<Listed> all;
    for (const std::string& folder : folders)
        all.push_back(List(folder));
    return all;
}
} // namespace

int FinishRecordedChanges(const std::string& folder) {
    Listed listed = List(folder);
    const int found = static_cast<int>(listed.records.size());
    FinishListed(listed);
    return found;
}

int SweepTemporaries(const std::string& folder) {
    const std::vector<Listed> all = ListAll({folder, FileSystem::FolderOf(folder)});
    return all.front().fd.fd < 0 || Waits(all.front(), all) ? 0 : Sweep(all.front());
}

std::vector<Unfinished> TidyAtStart(const std::vector<std::string>& folders) {
    std::vector<Listed> all = ListAll(folders);
    // Every record is dealt with before any temporary goes: the records name them.
    for (Listed& listed : all)
        FinishListed(listed);
    for (const Listed& listed : all)
        if (listed.fd.fd >= 0 && !Waits(listed, all)) Sweep(listed);
    return UnfinishedIn(all);
}

std::optional<Unfinished> PendingChangeOf(const std::string& finalPath) {
    if (PendingChanges().empty()) return std::nullopt;
    const std::string wanted = NormalPath(finalPath);
    const std::vector<Change>& pending = PendingChanges();
    for (auto change = pending.rbegin(); change != pending.rend(); ++change)
        if (NamesAnyOf(*change, {wanted})) return Described(*change);
    return std::nullopt;
}
} // namespace ChangeJournal

void LayerTesting::BeforeEachRename(std::function<void(const std::string& finalPath)> hook) {
    ChangeJournal::BeforeRename() = std::move(hook);
}

void LayerTesting::FailRenamesWith(std::function<int(const std::string& finalPath)> error) {
    ChangeJournal::RenameError() = std::move(error);
}

void LayerTesting::SetAsideByLinking(std::function<void()> afterLink) {
    ChangeJournal::WithoutNoReplace() = static_cast<bool>(afterLink);
    ChangeJournal::AfterSetAsideLink() = std::move(afterLink);
}

void LayerTesting::FailRecordReadsWith(int error) {
    ChangeJournal::RecordReadError() = error;
}
