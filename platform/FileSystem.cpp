#include "platform/FileSystem.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace FileSystem {
namespace {
constexpr std::string_view kTempMarker = ".tmp-";
constexpr size_t kTempRandomLength = 6;
constexpr size_t kTempTail = kTempMarker.size() + kTempRandomLength;
// Names up to this length are their own stem; longer ones get a stem of one byte more.
constexpr size_t kLongestPlainStem = 199;
constexpr size_t kDigestStem = 200;
// The hex digits of the digest that close a long name's stem.
constexpr size_t kDigestLength = 32;

bool IsRandomCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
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
} // namespace

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string FolderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? "." : folder;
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
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

void SyncFolder(const std::string& folder) {
    int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return;
    ::fsync(dirFd);
    ::close(dirFd);
}

std::string TemporaryNamePattern(std::string_view finalName) {
    return "." + Stem(finalName) + std::string(kTempMarker) + std::string(kTempRandomLength, 'X');
}

bool IsTemporaryName(std::string_view name) {
    if (name.size() < 2 + kTempTail || name.size() > 1 + kDigestStem + kTempTail || name.front() != '.')
        return false;
    if (name.substr(name.size() - kTempTail, kTempMarker.size()) != kTempMarker) return false;
    return std::all_of(name.end() - kTempRandomLength, name.end(), IsRandomCharacter);
}

bool IsTemporaryFor(std::string_view temporaryName, std::string_view finalName) {
    if (!IsTemporaryName(temporaryName) || !IsBareName(finalName)) return false;
    const std::string_view stem = temporaryName.substr(1, temporaryName.size() - 1 - kTempTail);
    return stem == Stem(finalName);
}
} // namespace FileSystem
