#include "platform/ChangeJournal.h"

#include "platform/FolderItem.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace ChangeJournal {
namespace {

// ".pennyloft-change-" and six letters or digits of mkostemp's. The sweep of temporaries
// does not take these names: a record must outlive the sweep until its change is finished.
constexpr std::string_view kRecordPrefix = ".pennyloft-change-";
constexpr size_t kRecordRandomLength = 6;
constexpr std::string_view kHeader = "pennyloft change 1\n";
constexpr std::string_view kTrailer = "end ";

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string FolderOf(const std::string& path) {
    std::string folder = fs::path(path).parent_path();
    return folder.empty() ? "." : folder;
}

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

// Records name their files relative to their own folder where they lie in it, so a data
// folder that was moved or restored elsewhere still finishes its changes.
std::string Stored(const std::string& folder, const std::string& path) {
    return FolderOf(path) == folder ? fs::path(path).filename().string() : fs::absolute(path).string();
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
    if (newline == std::string_view::npos || newline == 0 || newline > 9) return false;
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

struct Recorded {
    std::string path;
    uint64_t stamp = 0;
    std::vector<Replacement> replacements;
};

// False for a record that is not whole.
bool Parse(const std::string& folder, const std::string& contents, Recorded& record) {
    std::string_view text(contents);
    const size_t trailer = text.rfind(kTrailer);
    if (!text.starts_with(kHeader) || trailer == std::string_view::npos ||
        text.substr(trailer) != std::string(kTrailer) + Hex(Checksum(text.substr(0, trailer))) + "\n")
        return false;
    std::string_view rest = text.substr(kHeader.size(), trailer - kHeader.size());
    std::string field;
    if (!ReadField(rest, field)) return false;
    record.stamp = std::strtoull(field.c_str(), nullptr, 10);
    while (!rest.empty()) {
        Replacement replacement;
        if (!ReadField(rest, replacement.temporaryPath) || !ReadField(rest, replacement.finalPath))
            return false;
        for (std::string* path : {&replacement.temporaryPath, &replacement.finalPath})
            if (path->find('/') == std::string::npos) *path = JoinPath(folder, *path);
        record.replacements.push_back(std::move(replacement));
    }
    return true;
}

// Only a temporary of the writer's own naming, beside its file, is ever renamed: whatever
// a record says, nothing else in the folder is touched.
bool MayFinish(const Replacement& replacement) {
    const fs::path temporary(replacement.temporaryPath), final(replacement.finalPath);
    struct stat entry {};
    return temporary.parent_path() == final.parent_path() &&
           IsTemporaryFor(temporary.filename().string(), final.filename().string()) &&
           ::lstat(replacement.temporaryPath.c_str(), &entry) == 0 && S_ISREG(entry.st_mode);
}

void Finish(const Recorded& record) {
    std::vector<std::string> folders;
    for (const Replacement& replacement : record.replacements) {
        if (!MayFinish(replacement)) continue;
        if (::rename(replacement.temporaryPath.c_str(), replacement.finalPath.c_str()) != 0) continue;
        const std::string folder = FolderOf(replacement.finalPath);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    for (const std::string& folder : folders)
        SyncFolder(folder);
}

uint64_t Now() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}
} // namespace

bool WriteFully(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A failure here does not undo a rename that already happened, so it is not reported.
void SyncFolder(const std::string& folder) {
    int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return;
    ::fsync(dirFd);
    ::close(dirFd);
}

std::string Record(const std::string& folder, const std::vector<Replacement>& replacements) {
    std::string text(kHeader);
    AppendField(text, std::to_string(Now()));
    for (const Replacement& replacement : replacements) {
        AppendField(text, Stored(folder, replacement.temporaryPath));
        AppendField(text, Stored(folder, replacement.finalPath));
    }
    text += kTrailer;
    text += Hex(Checksum(text.substr(0, text.size() - kTrailer.size())));
    text += '\n';

    std::string path = JoinPath(folder, std::string(kRecordPrefix) + std::string(kRecordRandomLength, 'X'));
    int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) return {};
    const bool written = WriteFully(fd, text) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written) {
        ::unlink(path.c_str());
        return {};
    }
    SyncFolder(folder);
    return path;
}

// The folder is not synced again: a record that a power cut brings back names temporaries
// that are gone by then, and finishing it changes nothing.
void Drop(const std::string& recordPath) {
    if (!recordPath.empty()) ::unlink(recordPath.c_str());
}

int FinishRecordedChanges(const std::string& folder) {
    std::error_code error;
    std::vector<Recorded> records;
    int found = 0;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!IsRecordName(name)) continue;
        struct stat info {};
        const std::string path = entry.path().string();
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        ++found;
        Recorded record;
        record.path = path;
        auto stream = FolderItem(path).OpenAsTextFile();
        if (stream && Parse(folder, stream->ReadAll(), record))
            records.push_back(std::move(record));
        else
            ::unlink(path.c_str());
    }
    // A later change of the same file must win over an earlier one.
    std::sort(records.begin(), records.end(), [](const Recorded& a, const Recorded& b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.path < b.path;
    });
    for (const Recorded& record : records) {
        Finish(record);
        ::unlink(record.path.c_str());
    }
    if (found > 0) SyncFolder(folder);
    return found;
}
} // namespace ChangeJournal
