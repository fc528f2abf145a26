#include "platform/ChangeJournal.h"

#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ChangeJournal {
namespace {

// ".pennyloft-change-" and six letters or digits of mkostemp's. The sweep of temporaries
// does not take these names: a record must outlive the sweep until its change is finished.
constexpr std::string_view kRecordPrefix = ".pennyloft-change-";
constexpr size_t kRecordRandomLength = 6;
// The program's own entries (its lock file, these records) are never a file of a change.
constexpr std::string_view kReservedPrefix = ".pennyloft";
constexpr std::string_view kHeader = "pennyloft change 2\n";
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
// Seven numbers of at most 20 digits with spaces between (the file's stamp); two for the
// temporary's identity.
constexpr size_t kStampText = 7 * 20 + 6, kIdentityText = 2 * 20 + 1;
constexpr size_t kReplacementBound =
    3 * FieldBound(kLongestName) + FieldBound(kIdentityText) + FieldBound(kStampText);
constexpr size_t kLargestRecord =
    kHeader.size() + FieldBound(20) + kMostReplacements * kReplacementBound + kTrailer.size() + 16 + 1;

bool IsRecordName(std::string_view name) {
    if (name.size() != kRecordPrefix.size() + kRecordRandomLength || !name.starts_with(kRecordPrefix))
        return false;
    return std::all_of(name.end() - kRecordRandomLength, name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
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

// What a record says of one file: the identity of its temporary, and the stamp of the
// file it replaces as it was before the change ("absent" when there was none).
std::string IdentityText(const struct stat& info) {
    return std::to_string(info.st_dev) + " " + std::to_string(info.st_ino);
}
std::string StampText(const struct stat* info) {
    if (!info) return "absent";
    return IdentityText(*info) + " " + std::to_string(info->st_size) + " " +
           std::to_string(info->st_mtim.tv_sec) + " " + std::to_string(info->st_mtim.tv_nsec) + " " +
           std::to_string(info->st_ctim.tv_sec) + " " + std::to_string(info->st_ctim.tv_nsec);
}

// An open folder, closed when it goes out of scope.
struct FolderFd {
    int fd = -1;
    explicit FolderFd(int descriptor) : fd(descriptor) {}
    FolderFd(FolderFd&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    FolderFd(const FolderFd&) = delete;
    FolderFd& operator=(const FolderFd&) = delete;
    ~FolderFd() {
        if (fd >= 0) ::close(fd);
    }
};

// A direct subfolder of the folder open at `folderFd` (or that folder itself for ""),
// opened without following a link; -1 when it is no folder.
int OpenSubfolder(int folderFd, const std::string& subfolder) {
    if (subfolder.empty()) return ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    return ::openat(folderFd, subfolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

struct Entry {
    Replacement names;
    std::string temporaryIdentity, finalStamp;
};

struct Recorded {
    std::string name;
    uint64_t stamp = 0;
    std::vector<Entry> entries;
};

bool IsAllowedFinal(const std::string& name) {
    return FileSystem::IsBareName(name) && name.size() <= kLongestName && !name.starts_with(kReservedPrefix);
}

// False for a record that is not whole or names anything but bare names of its folder
// and its direct subfolders, each temporary the writer's own of its file.
bool Parse(std::string_view text, Recorded& record) {
    const size_t trailer = text.rfind(kTrailer);
    if (!text.starts_with(kHeader) || trailer == std::string_view::npos ||
        text.substr(trailer) != std::string(kTrailer) + Hex(Checksum(text.substr(0, trailer))) + "\n")
        return false;
    std::string_view rest = text.substr(kHeader.size(), trailer - kHeader.size());
    std::string field;
    if (!ReadField(rest, field) || field.empty() || field.size() > 20 ||
        field.find_first_not_of("0123456789") != std::string::npos)
        return false;
    record.stamp = std::strtoull(field.c_str(), nullptr, 10);
    std::set<std::pair<std::string, std::string>> finals;
    while (!rest.empty()) {
        Entry entry;
        if (!ReadField(rest, entry.names.subfolder) || !ReadField(rest, entry.names.temporaryName) ||
            !ReadField(rest, entry.names.finalName) || !ReadField(rest, entry.temporaryIdentity) ||
            !ReadField(rest, entry.finalStamp))
            return false;
        const Replacement& names = entry.names;
        if (!names.subfolder.empty() &&
            (!FileSystem::IsBareName(names.subfolder) || names.subfolder.size() > kLongestName))
            return false;
        if (!IsAllowedFinal(names.finalName) ||
            !FileSystem::IsTemporaryFor(names.temporaryName, names.finalName))
            return false;
        if (!finals.insert({names.subfolder, names.finalName}).second) return false;
        record.entries.push_back(std::move(entry));
        if (record.entries.size() > kMostReplacements) return false;
    }
    return !record.entries.empty();
}

// Reads at most one byte more than the largest whole record; false for anything else
// than a plain file of at most that size.
bool ReadRecord(int folderFd, const std::string& name, std::string& contents) {
    int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              static_cast<size_t>(info.st_size) <= kLargestRecord;
    contents.clear();
    while (ok && contents.size() <= kLargestRecord) {
        char chunk[64 * 1024];
        ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, kLargestRecord + 1 - contents.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        contents.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return ok && contents.size() <= kLargestRecord;
}

enum class Progress { NotYetRenamed, AlreadyRenamed, Changed };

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
        return S_ISREG(temporary.st_mode) && IdentityText(temporary) == entry.temporaryIdentity &&
                       StampText(hasFinal ? &replaced : nullptr) == entry.finalStamp
                   ? Progress::NotYetRenamed
                   : Progress::Changed;
    return hasFinal && IdentityText(replaced) == entry.temporaryIdentity ? Progress::AlreadyRenamed
                                                                      : Progress::Changed;
}

// Finishes the change when every file of it is where the record left it; a record of
// which any file changed since is stale and renames nothing.
void Finish(int folderFd, const Recorded& record) {
    std::map<std::string, FolderFd> subfolders;
    std::vector<const Entry*> toRename;
    for (const Entry& entry : record.entries) {
        auto found = subfolders.find(entry.names.subfolder);
        if (found == subfolders.end())
            found =
                subfolders
                    .emplace(entry.names.subfolder, FolderFd(OpenSubfolder(folderFd, entry.names.subfolder)))
                    .first;
        if (found->second.fd < 0) return;
        switch (Where(found->second.fd, entry)) {
        case Progress::Changed:
            return;
        case Progress::AlreadyRenamed:
            break;
        case Progress::NotYetRenamed:
            toRename.push_back(&entry);
        }
    }
    for (const Entry* entry : toRename) {
        const int fd = subfolders.at(entry->names.subfolder).fd;
        ::renameat(fd, entry->names.temporaryName.c_str(), fd, entry->names.finalName.c_str());
    }
    for (const auto& [name, subfolder] : subfolders)
        ::fsync(subfolder.fd);
}

uint64_t Now() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

// One spelling per folder, so that "a/b" and "a/b/" are told to be one.
std::string Normal(const std::string& folder) {
    std::string normal = fs::path(folder).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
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
                                    fs::path(temporaryAndFinalPaths[i].second).filename().string()});
        }
        if (replacements.size() != folders.size()) continue;
        for (const Replacement& replacement : replacements) {
            struct stat info {};
            if (!replacement.subfolder.empty() &&
                (!FileSystem::IsBareName(replacement.subfolder) ||
                 ::lstat(FileSystem::JoinPath(candidate, replacement.subfolder).c_str(), &info) != 0 ||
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

std::string Record(const std::string& folder, const std::vector<Replacement>& replacements) {
    FolderFd folderFd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd.fd < 0) return {};
    std::string text(kHeader);
    AppendField(text, std::to_string(Now()));
    for (const Replacement& replacement : replacements) {
        FolderFd subfolder(OpenSubfolder(folderFd.fd, replacement.subfolder));
        struct stat temporary {};
        struct stat replaced {};
        if (subfolder.fd < 0 ||
            ::fstatat(subfolder.fd, replacement.temporaryName.c_str(), &temporary, AT_SYMLINK_NOFOLLOW) != 0)
            return {};
        const bool hasFinal =
            ::fstatat(subfolder.fd, replacement.finalName.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) == 0;
        AppendField(text, replacement.subfolder);
        AppendField(text, replacement.temporaryName);
        AppendField(text, replacement.finalName);
        AppendField(text, IdentityText(temporary));
        AppendField(text, StampText(hasFinal ? &replaced : nullptr));
    }
    text += kTrailer;
    text += Hex(Checksum(text.substr(0, text.size() - kTrailer.size())));
    text += '\n';
    // A record too large to be read back would leave the change unfinishable.
    if (text.size() > kLargestRecord) return {};

    std::string path =
        FileSystem::JoinPath(folder, std::string(kRecordPrefix) + std::string(kRecordRandomLength, 'X'));
    int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) return {};
    const bool written = FileSystem::WriteFully(fd, text) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written) {
        ::unlink(path.c_str());
        return {};
    }
    ::fsync(folderFd.fd);
    return path;
}

// The folder is not synced again: a record that a power cut brings back finds its files
// already renamed, and finishing it changes nothing.
void Drop(const std::string& recordPath) {
    if (!recordPath.empty()) ::unlink(recordPath.c_str());
}

int FinishRecordedChanges(const std::string& folder) {
    FolderFd folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folderFd.fd < 0) return 0;
    std::vector<std::string> names;
    if (DIR* listing = ::fdopendir(::fcntl(folderFd.fd, F_DUPFD_CLOEXEC, 0))) {
        while (const dirent* entry = ::readdir(listing))
            if (IsRecordName(entry->d_name)) names.emplace_back(entry->d_name);
        ::closedir(listing);
    }
    std::vector<Recorded> records;
    for (const std::string& name : names) {
        Recorded record;
        record.name = name;
        std::string contents;
        if (ReadRecord(folderFd.fd, name, contents) && Parse(contents, record))
            records.push_back(std::move(record));
        else
            ::unlinkat(folderFd.fd, name.c_str(), 0);
    }
    // A later change of the same file must win over an earlier one.
    std::sort(records.begin(), records.end(), [](const Recorded& a, const Recorded& b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.name < b.name;
    });
    for (const Recorded& record : records) {
        Finish(folderFd.fd, record);
        ::unlinkat(folderFd.fd, record.name.c_str(), 0);
    }
    if (!names.empty()) ::fsync(folderFd.fd);
    return static_cast<int>(names.size());
}
} // namespace ChangeJournal
