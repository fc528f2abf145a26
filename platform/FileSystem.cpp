/*
 * Gathers the layer's POSIX file work: path spelling, a move-only descriptor owner, opening only
 * regular files, folder listing, whole writes, bounded reads, syncs and stamps. The temporary-name
 * helpers build on each other: Stem shortens long names with a SHA-256 digest, TemporaryStem wraps
 * it in "." and ".tmp-", and the pattern, the recognisers and FinalNameOf all work from the same
 * constants. SyncError is the one stored hook that SyncFile consults and
 * LayerTesting::FailSyncsWith sets.
 */
#include "platform/FileSystem.h"

#include "platform/Testing.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <unistd.h>
#include <utility>

namespace FileSystem {
namespace {
constexpr std::string_view kTempMarker = ".tmp-";
constexpr size_t kTempRandomLength = 6;
// 11 bytes: the five of ".tmp-" and the six random characters.
constexpr size_t kTempTail = kTempMarker.size() + kTempRandomLength;
// Names up to this length are their own stem; longer ones get a stem of one byte more.
constexpr size_t kLongestPlainStem = 199;
// 167 bytes of the name, a '~' and 32 hex digits make these 200 bytes, so a long name's temporary
// is 212 bytes at most.
constexpr size_t kDigestStem = 200;
// The hex digits of the digest that close a long name's stem.
constexpr size_t kDigestLength = 32;

// The six letters or digits that close the name of a file the layer made.
bool EndsInRandomTail(std::string_view name) {
    return name.size() >= kTempRandomLength &&
           std::all_of(name.end() - kTempRandomLength, name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

// For tests: the error a sync of a file gives instead of syncing (0: sync as usual).
std::function<int(const std::string&)>& SyncError() {
    static std::function<int(const std::string&)> error;
    return error;
}

// A digest that nobody can aim at: a hand-made name cannot share a long name's stem.
std::string Stem(std::string_view finalName) {
    if (finalName.size() <= kLongestPlainStem) return std::string(finalName);
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray(finalName.data(), static_cast<qsizetype>(finalName.size())),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(kDigestLength);
    std::string stem(finalName.substr(0, kDigestStem - kDigestLength - 1));
    stem += '~';
    stem.append(digest.constData(), static_cast<size_t>(digest.size()));
    return stem;
}

// What the temporaries of `finalName` are named before their six random characters.
std::string TemporaryStem(std::string_view finalName) {
    return "." + Stem(finalName) + std::string(kTempMarker);
}
} // namespace

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string FolderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? "." : folder;
}

std::string NormalPath(const std::string& path) {
    const bool absolute = !path.empty() && path.front() == '/';
    std::string normal = absolute ? "/" : "";
    normal.reserve(path.size());
    for (size_t begin = 0; begin < path.size();) {
        const size_t end = std::min(path.find('/', begin), path.size());
        const std::string_view part(path.data() + begin, end - begin);
        if (!part.empty() && part != ".") {
            // A separator goes only between kept parts, never before the first nor after an
            // absolute path's leading "/": "a//./b/" gives "a/b", "/" stays "/", and "" gives ".".
            if (normal.size() > (absolute ? 1u : 0u)) normal += '/';
            normal += part;
        }
        begin = end + 1;
    }
    return normal.empty() ? "." : normal;
}

bool IsBareName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

bool WriteFully(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            // An interrupted write is retried; a write of zero bytes counts as failure, so the
            // loop never spins.
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

int SyncFile(int fd, const std::string& finalPath) {
    // The test hook goes first; a nonzero result stands for the sync's error and no fsync happens.
    if (SyncError())
        if (const int error = SyncError()(finalPath)) return error;
    return ::fsync(fd) == 0 ? 0 : errno;
}

void SyncFolder(const std::string& folder) {
    // "" opens the current folder; O_DIRECTORY makes a non-folder fail, and the descriptor is
    // closed when opened leaves the if.
    if (OpenFile opened(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        opened.fd >= 0)
        ::fsync(opened.fd);
}

OpenFile::OpenFile(OpenFile&& other) noexcept : fd(std::exchange(other.fd, -1)) {}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
    if (this != &other) {
        if (fd >= 0) ::close(fd);
        fd = std::exchange(other.fd, -1);
    }
    return *this;
}

OpenFile::~OpenFile() {
    if (fd >= 0) ::close(fd);
}

int OpenFile::Keep() {
    // -1 is left behind, so the destructor no longer closes what the caller now owns.
    return std::exchange(fd, -1);
}

int OpenRegularFile(int folderFd, const std::string& name, bool followLink, OpenFile& file) {
    file = OpenFile(
        ::openat(folderFd, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW)));
    struct stat info {};
    // fstat looks at the object actually opened, not the name again. errno is taken before the
    // reset, whose close could change it.
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0) {
        const int error = errno;
        file = OpenFile();
        return error;
    }
    if (S_ISREG(info.st_mode)) return 0;
    file = OpenFile();
    return S_ISDIR(info.st_mode) ? EISDIR : ENXIO;
}

std::string NotAFileWords(int error) {
    switch (error) {
    case ELOOP:
        return "a link";
    case EISDIR:
        return "a folder";
    case ENXIO:
        return "a pipe or a device";
    default:
        return "";
    }
}

void ListFolder(int folderFd, const std::function<void(std::string_view name)>& visit) {
    // The duplicate belongs to the DIR, so closedir closes it and folderFd stays open; if the
    // duplicate fails, fdopendir fails too and nothing is visited.
    if (DIR* listing = ::fdopendir(::fcntl(folderFd, F_DUPFD_CLOEXEC, 0))) {
        // The copy shares where the folder was last read to.
        ::rewinddir(listing);
        while (const dirent* entry = ::readdir(listing)) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") visit(name);
        }
        ::closedir(listing);
    }
}

int ReadAtMost(int fd, size_t most, std::string& contents) {
    contents.clear();
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0)
        contents.reserve(std::min(static_cast<size_t>(info.st_size), most));
    char chunk[64 * 1024];
    for (;;) {
        // One byte more than the most asked for tells a file that holds more.
        const size_t room = most - std::min(most, contents.size());
        // room + 1 is formed only when room is under the chunk size, so it cannot overflow, even
        // for most = SIZE_MAX.
        const ssize_t n = ::read(fd, chunk, room < sizeof chunk ? room + 1 : sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        // For most = 10: a 10-byte file reads 10, not above room, then asks 1 more byte and gets
        // 0, giving 0; an 11-byte file gives 11 on the first read, above room, so EFBIG.
        if (static_cast<size_t>(n) > room) return EFBIG;
        contents.append(chunk, static_cast<size_t>(n));
    }
}

std::string IdentityText(const struct stat& info, bool withDevice) {
    std::string text = std::to_string(info.st_ino);
    return withDevice ? std::to_string(info.st_dev) + ":" + text : text;
}

std::string StampText(const struct stat* info) {
    if (!info) return "absent";
    // Four numbers with single spaces: inode, size, and the seconds and nanoseconds of the last
    // write.
    return IdentityText(*info) + " " + std::to_string(info->st_size) + " " +
           std::to_string(info->st_mtim.tv_sec) + " " + std::to_string(info->st_mtim.tv_nsec);
}

std::string UniqueNamePattern(std::string_view stem) {
    return std::string(stem) + std::string(kTempRandomLength, 'X');
}

bool HasUniqueTail(std::string_view name, std::string_view stem) {
    return name.size() == stem.size() + kTempRandomLength && name.starts_with(stem) && EndsInRandomTail(name);
}

int CreateUnique(std::string& path) {
    // mkostemp replaces the trailing XXXXXX in the buffer itself, so path ends holding the name
    // made; O_CLOEXEC keeps the descriptor out of started programs.
    return ::mkostemp(path.data(), O_CLOEXEC);
}

std::string TemporaryNamePattern(std::string_view finalName) {
    return UniqueNamePattern(TemporaryStem(finalName));
}

bool IsTemporaryName(std::string_view name) {
    // 13 bytes is the shortest: ".", a one-byte stem and the 11-byte tail; 212 the longest, for a
    // 200-byte digest stem.
    if (name.size() < 2 + kTempTail || name.size() > 1 + kDigestStem + kTempTail || name.front() != '.')
        return false;
    return name.substr(name.size() - kTempTail, kTempMarker.size()) == kTempMarker && EndsInRandomTail(name);
}

bool IsTemporaryFor(std::string_view temporaryName, std::string_view finalName) {
    return IsBareName(finalName) && HasUniqueTail(temporaryName, TemporaryStem(finalName));
}

std::string FinalNameOf(std::string_view temporaryName) {
    // "." + the name + ".tmp-" + six letters or digits, for a name short enough to be whole.
    constexpr size_t kAround = 1 + 5 + 6;
    if (temporaryName.size() <= kAround) return {};
    // Drops the leading "." and the 11-byte tail: ".notes.txt.tmp-a1B2c3" (21 bytes) gives
    // "notes.txt". A long name's 200-byte stem, taken as a final name, gets a stem ending in its
    // own digest rather than the whole name's, so the check fails and "" results.
    const std::string_view final = temporaryName.substr(1, temporaryName.size() - kAround);
    return IsTemporaryFor(temporaryName, final) ? std::string(final) : std::string();
}
} // namespace FileSystem

void LayerTesting::FailSyncsWith(std::function<int(const std::string& finalPath)> error) {
    FileSystem::SyncError() = std::move(error);
}
