#include "platform/ChangeJournal.h"

#include "platform/Application.h"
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
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ChangeJournal {
namespace {
using FileSystem::IdentityText;
using FileSystem::JoinPath;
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
    });
    return true;
}();

bool IsRecordName(std::string_view name) {
    return FileSystem::HasUniqueTail(name, kRecordPrefix);
}

bool IsSetAsideName(std::string_view name) {
    return FileSystem::HasUniqueTail(name, kSetAsidePrefix);
}

// A record set aside, or one in its place that the start could not deal with.
bool IsKeptRecordName(std::string_view name) {
    return IsSetAsideName(name) || IsRecordName(name);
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

// One spelling per path, so that "a/b" and "a/b/" are told to be one.
std::string Normal(const std::string& path) {
    std::string normal = fs::path(path).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

// Where a name of a replacement lies.
std::string PathOf(const std::string& folder, const Replacement& names, const std::string& name) {
    return JoinPath(names.subfolder.empty() ? folder : JoinPath(folder, names.subfolder), name);
}

// The file a replacement replaces, in one spelling.
std::string FinalPath(const std::string& folder, const Replacement& names) {
    return Normal(PathOf(folder, names, names.finalName));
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

// The names in the folder open at `folderFd` that `wanted` takes.
std::vector<std::string> NamesIn(int folderFd, bool (*wanted)(std::string_view)) {
    std::vector<std::string> names;
    if (DIR* listing = ::fdopendir(::fcntl(folderFd, F_DUPFD_CLOEXEC, 0))) {
        // The copy shares where the folder was last read to.
        ::rewinddir(listing);
        while (const dirent* entry = ::readdir(listing))
            if (wanted(entry->d_name)) names.emplace_back(entry->d_name);
        ::closedir(listing);
    }
    return names;
}

// A direct subfolder of the folder open at `folderFd` (or that folder itself for ""),
// opened without following a link; -1 when it is no folder.
int OpenSubfolder(int folderFd, const std::string& subfolder) {
    if (subfolder.empty()) return ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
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

OpenFile OpenFolder(const std::string& folder) {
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
        if (length.size() > 3 || length.find_first_not_of("0123456789") != std::string_view::npos)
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
        Replacement& names = entry.names;
        if (!ReadField(rest, names.subfolder) || !ReadField(rest, names.temporaryName) ||
            !ReadField(rest, names.finalName) || !ReadField(rest, names.temporaryIdentity) ||
            !ReadField(rest, entry.finalStamp))
            return false;
        if (olderFormat &&
            (!FromOlderFormat(names.temporaryIdentity, 2) || !FromOlderFormat(entry.finalStamp, 7)))
            return false;
        if (!names.subfolder.empty() &&
            (!FileSystem::IsBareName(names.subfolder) || names.subfolder.size() > kLongestName))
            return false;
        if (!IsAllowedFinal(names.finalName) ||
            !FileSystem::IsTemporaryFor(names.temporaryName, names.finalName))
            return false;
        if (!finals.insert({names.subfolder, names.finalName}).second) return false;
        change.entries.push_back(std::move(entry));
        if (change.entries.size() > kMostReplacements) return false;
    }
    return !change.entries.empty();
}

// Reads at most the largest whole record: 0, or the error for anything else than a plain
// file of at most that size.
int ReadRecord(int folderFd, const std::string& name, std::string& contents) {
    if (RecordReadError()) return RecordReadError();
    OpenFile file(::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0) return errno;
    if (!S_ISREG(info.st_mode)) return EINVAL;
    return FileSystem::ReadAtMost(file.fd, kLargestRecord, contents);
}

// What a file under a record's name holds.
enum class RecordState {
    Whole,    // a record to finish
    CutShort, // killed while written: nothing was renamed
    Void,     // whole, but names anything but its own files: no writer of the program made it
    Damaged,  // changed since it was written (a bad block, a hand): what it renamed is unknown
};

RecordState Classify(std::string_view text, Change& change) {
    if (Parse(text, change)) return RecordState::Whole;
    if (IsWhole(text)) return RecordState::Void;
    return IsCutShort(text) ? RecordState::CutShort : RecordState::Damaged;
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

enum class Progress { NotYetRenamed, AlreadyRenamed, Changed, TemporaryGone };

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
    return StampText(hasFinal ? &replaced : nullptr) == entry.finalStamp ? Progress::TemporaryGone
                                                                         : Progress::Changed;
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

// Gone: a change begun whose temporaries are not all there any more can never be finished.
enum class Result { Finished, Stale, Failed, Gone };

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
        if (fd < 0) return Result::Stale;
        switch (Where(fd, change.entries[i])) {
        case Progress::TemporaryGone:
            return Result::Gone;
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

// Puts the record of a change that can no longer be finished aside, under a name of its
// own that no reader of records takes: it and the temporaries that its folder then keeps
// are the user's to look at. Where it cannot be renamed it stays as it is, and the next
// start finds it again.
void SetAside(const std::string& folder, const std::string& recordName) {
    // A file of a new name is made first, so that the record takes no other's name.
    std::string path = JoinPath(folder, FileSystem::UniqueNamePattern(kSetAsidePrefix));
    OpenFile made(FileSystem::CreateUnique(path));
    if (made.fd < 0) return;
    if (::rename(JoinPath(folder, recordName).c_str(), path.c_str()) != 0) {
        ::unlink(path.c_str());
        return;
    }
    FileSystem::SyncFolder(folder);
}

// Ends the record of a change that is over: removed, or set aside where the change can never
// be finished.
void End(const Change& change, Result result) {
    if (result == Result::Gone && !change.recordName.empty())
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

// Takes a change begun back: its record goes first, so that a start after a kill meanwhile
// never finds it with temporaries gone, then each file it put in place (while that is still
// the file it wrote) and each temporary it has left. False, and the change left as it
// stands for the next start to finish, where its record cannot be removed.
bool Undo(int folderFd, const Change& change, std::vector<bool>& renamed) {
    if (!change.recordName.empty()) {
        if (::unlinkat(folderFd, change.recordName.c_str(), 0) != 0) return false;
        ::fsync(folderFd);
    }
    Folders folders(folderFd);
    for (size_t i = 0; i < change.entries.size(); ++i) {
        const Replacement& names = change.entries[i].names;
        const int fd = folders.Of(names.subfolder);
        const std::string& name = renamed[i] ? names.finalName : names.temporaryName;
        struct stat info {};
        if (fd >= 0 && ::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && IdentityText(info) == names.temporaryIdentity)
            ::unlinkat(fd, name.c_str(), 0);
        renamed[i] = false;
    }
    folders.SyncAll();
    return true;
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
        folders.push_back(Normal(FileSystem::FolderOf(replaced)));
        if (Normal(FileSystem::FolderOf(temporary)) != folders.back()) return false;
    }
    // The files' own folder when they share one, else the folder that holds theirs.
    for (const std::string& candidate : {folders.front(), Normal(FileSystem::FolderOf(folders.front()))}) {
        replacements.clear();
        for (size_t i = 0; i < folders.size(); ++i) {
            std::string subfolder;
            if (folders[i] != candidate) {
                if (Normal(FileSystem::FolderOf(folders[i])) != candidate) break;
                subfolder = fs::path(folders[i]).filename().string();
            }
            replacements.push_back({subfolder, fs::path(temporaryAndFinalPaths[i].first).filename().string(),
                                    fs::path(temporaryAndFinalPaths[i].second).filename().string(), ""});
        }
        if (replacements.size() != folders.size()) continue;
        for (const Replacement& replacement : replacements) {
            struct stat info {};
            if (!replacement.subfolder.empty() &&
                (!FileSystem::IsBareName(replacement.subfolder) ||
                 ::lstat(JoinPath(candidate, replacement.subfolder).c_str(), &info) != 0 ||
                 !S_ISDIR(info.st_mode)))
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
// tried again at once, and else undone or kept pending, to be finished before any later
// change of its files, or at the next start.
ChangeOutcome Commit(const std::string& folder, const std::vector<Replacement>& replacements,
                     std::vector<bool>& renamed, IfRenameFails ifFails, int& error) {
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
    if (!Describe(folders, replacements, change.entries) ||
        (replacements.size() > 1 && !WriteRecord(folderFd.fd, change))) {
        error = errno;
        return ChangeOutcome::NotChanged;
    }

    std::vector<size_t> all(replacements.size());
    std::iota(all.begin(), all.end(), size_t{0});
    Result result = RenameInTurn(folders, change, all, renamed);
    const bool begun = std::find(renamed.begin(), renamed.end(), true) != renamed.end();
    // What was not begun is undone whole; a change begun is tried again at once, as the
    // error may pass.
    if (result == Result::Failed && begun) result = Finish(folderFd.fd, change, renamed);
    error = change.error;
    if (result != Result::Finished && begun && ifFails == IfRenameFails::Undo)
        return Undo(folderFd.fd, change, renamed) ? ChangeOutcome::NotChanged : ChangeOutcome::Pending;
    if (result == Result::Failed && begun) {
        KeepPending(folderFd.fd, std::move(change), renamed);
        return ChangeOutcome::Pending;
    }
    End(change, result);
    if (result == Result::Finished) return ChangeOutcome::Done;
    return begun ? ChangeOutcome::Interrupted : ChangeOutcome::NotChanged;
}

int FinishRecordedChanges(const std::string& folder) {
    OpenFile folderFd = OpenFolder(folder);
    if (folderFd.fd < 0) return 0;
    const std::vector<std::string> names = NamesIn(folderFd.fd, IsRecordName);
    std::vector<Change> changes;
    for (const std::string& name : names) {
        Change change{Normal(folder), name, 0, {}};
        // A record of this run's own pending change is left to it.
        if (IsPendingRecord(change.folder, name)) continue;
        std::string contents;
        // A record that cannot be read or was damaged may be of a change half made, whose
        // temporaries hold what no other file does: it is kept, and so are they.
        const RecordState state =
            ReadRecord(folderFd.fd, name, contents) == 0 ? Classify(contents, change) : RecordState::Damaged;
        if (state == RecordState::Whole)
            changes.push_back(std::move(change));
        else if (state == RecordState::Damaged)
            SetAside(change.folder, name);
        else
            ::unlinkat(folderFd.fd, name.c_str(), 0);
    }
    // A later change of the same file must win over an earlier one.
    std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.recordName < b.recordName;
    });
    for (Change& change : changes) {
        std::vector<bool> renamed;
        // A change of a file that an earlier change still holds waits for that one.
        const Result result =
            Settle(FinalPathsOf(change)) ? Finish(folderFd.fd, change, renamed) : Result::Failed;
        if (result == Result::Failed) {
            KeepPending(folderFd.fd, std::move(change), renamed);
            continue;
        }
        End(change, result);
    }
    if (!names.empty()) ::fsync(folderFd.fd);
    return static_cast<int>(names.size());
}

std::string PendingTemporaryOf(const std::string& finalPath) {
    // Asked at every read: nothing to work out while no change is pending.
    if (PendingChanges().empty()) return {};
    const std::string wanted = Normal(finalPath);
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

bool IsPendingTemporary(const std::string& path) {
    if (PendingChanges().empty()) return false;
    const std::string wanted = Normal(path);
    for (const Change& change : PendingChanges())
        for (const Entry& entry : change.entries)
            if (Normal(PathOf(change.folder, entry.names, entry.names.temporaryName)) == wanted) return true;
    return false;
}

bool SettlePendingOf(const std::string& finalPath) {
    return PendingChanges().empty() || Settle({Normal(finalPath)});
}

bool AnyPending() {
    return !PendingChanges().empty();
}

namespace {
// What a pending change has still to do, for the user.
Unfinished Described(const Change& change) {
    Unfinished unfinished{
        Unfinished::Why::RenameRefused, JoinPath(change.folder, change.recordName), {}, {}, change.error};
    for (const Entry& entry : change.entries) {
        unfinished.files.push_back(PathOf(change.folder, entry.names, entry.names.finalName));
        unfinished.kept.push_back(PathOf(change.folder, entry.names, entry.names.temporaryName));
    }
    return unfinished;
}

bool IsTemporary(std::string_view name) {
    return FileSystem::IsTemporaryName(name);
}

bool IsFolderEntry(std::string_view name) {
    return name != "." && name != "..";
}

// The temporaries that lie in the folder and in its direct subfolders (none through a
// link), and the file each replaces where its name tells.
void TemporariesUnder(const std::string& folder, int folderFd, Unfinished& unfinished) {
    auto add = [&](const std::string& subfolder, int fd) {
        for (const std::string& name : NamesIn(fd, IsTemporary)) {
            const std::string in = subfolder.empty() ? folder : JoinPath(folder, subfolder);
            unfinished.kept.push_back(JoinPath(in, name));
            if (const std::string final = FileSystem::FinalNameOf(name); !final.empty())
                unfinished.files.push_back(JoinPath(in, final));
        }
    };
    add("", folderFd);
    for (const std::string& name : NamesIn(folderFd, IsFolderEntry)) {
        OpenFile subfolder(OpenSubfolder(folderFd, name));
        if (subfolder.fd >= 0) add(name, subfolder.fd);
    }
}

// What a record set aside (or one that could not be) stands for: a change whose
// temporaries are gone, as the record still tells; else one whose files only the
// temporaries around it tell, its record unreadable or damaged now or when it was found.
Unfinished DescribedSetAside(const std::string& folder, int folderFd, const std::string& name) {
    Unfinished unfinished{Unfinished::Why::RecordDamaged, JoinPath(folder, name), {}, {}, 0};
    std::string contents;
    Change change{folder, name, 0, {}};
    unfinished.error = ReadRecord(folderFd, name, contents);
    if (unfinished.error == 0 && Parse(contents, change)) {
        Folders folders(folderFd);
        for (const Entry& entry : change.entries) {
            const int fd = folders.Of(entry.names.subfolder);
            const Progress progress = fd < 0 ? Progress::Changed : Where(fd, entry);
            if (progress == Progress::TemporaryGone)
                unfinished.files.push_back(PathOf(folder, entry.names, entry.names.finalName));
            else if (progress == Progress::NotYetRenamed)
                unfinished.kept.push_back(PathOf(folder, entry.names, entry.names.temporaryName));
        }
        if (!unfinished.files.empty()) {
            unfinished.why = Unfinished::Why::FilesGone;
            return unfinished;
        }
        unfinished = {Unfinished::Why::RecordUnreadableBefore, unfinished.record, {}, {}, 0};
    } else if (unfinished.error != 0) {
        unfinished.why = Unfinished::Why::RecordUnreadable;
    }
    TemporariesUnder(folder, folderFd, unfinished);
    return unfinished;
}
} // namespace

std::vector<Unfinished> UnfinishedIn(const std::string& folder) {
    std::vector<Unfinished> found;
    const std::string normal = Normal(folder);
    for (const Change& change : PendingChanges())
        if (change.folder == normal) found.push_back(Described(change));
    OpenFile folderFd = OpenFolder(folder);
    if (folderFd.fd < 0) return found;
    // A record that could not be set aside stands as one set aside.
    for (const std::string& name : NamesIn(folderFd.fd, IsKeptRecordName))
        if (!IsPendingRecord(normal, name)) found.push_back(DescribedSetAside(normal, folderFd.fd, name));
    return found;
}

std::optional<Unfinished> PendingChangeOf(const std::string& finalPath) {
    if (PendingChanges().empty()) return std::nullopt;
    const std::string wanted = Normal(finalPath);
    const std::vector<Change>& pending = PendingChanges();
    for (auto change = pending.rbegin(); change != pending.rend(); ++change)
        if (NamesAnyOf(*change, {wanted})) return Described(*change);
    return std::nullopt;
}

bool SweepWaitsIn(const std::string& folder) {
    // Records lie in the folder of their change's files or in the folder above it.
    for (const std::string& holder : {Normal(folder), Normal(FileSystem::FolderOf(folder))}) {
        OpenFile holderFd = OpenFolder(holder);
        if (holderFd.fd < 0) continue;
        for (const std::string& name : NamesIn(holderFd.fd, IsKeptRecordName))
            if (!IsPendingRecord(holder, name)) return true;
    }
    return false;
}
} // namespace ChangeJournal

void LayerTesting::BeforeEachRename(std::function<void(const std::string& finalPath)> hook) {
    ChangeJournal::BeforeRename() = std::move(hook);
}

void LayerTesting::FailRenamesWith(std::function<int(const std::string& finalPath)> error) {
    ChangeJournal::RenameError() = std::move(error);
}

void LayerTesting::FailRecordReadsWith(int error) {
    ChangeJournal::RecordReadError() = error;
}
