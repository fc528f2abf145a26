#include "platform/FolderItem.h"

#include "platform/Application.h"
#include "platform/ChangeJournal.h"
#include "platform/DataFolderLock.h"
#include "platform/FileSystem.h"
#include "platform/Interaction.h"
#include "platform/Picture.h"
#include "platform/Testing.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <pwd.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using FileSystem::JoinPath;
using FileSystem::OpenFile;

namespace {

constexpr const char* kSaveInfoPrefix = "pennyloft-ref:";

// One spelling per item: "/a/b/" and "/a/b" name the same folder and must give the same
// Name, Parent and saved reference.
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The process umask cannot be read without setting it, and setting it races with other
// threads creating files, so it is taken from the kernel's status file where there is one.
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Entry names of a folder in byte order, hidden ones included; empty with `error` set
// when the folder cannot be read.
std::vector<std::string> SortedEntries(const std::string& folder, int& error) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename());
    error = ec.value();
    if (ec) names.clear();
    std::sort(names.begin(), names.end());
    return names;
}

// For tests: the error a read of a file gives instead of reading it (0: read as usual).
std::function<int(const std::string&)>& ReadError() {
    static std::function<int(const std::string&)> error;
    return error;
}

// Reads a whole file of at most `most` bytes into `contents`; 0 or an error number (EFBIG
// for a larger file, and those of FileSystem::OpenRegularFile for what is no regular file).
// Within the data folders no link is followed; elsewhere a link to a file is the file.
int ReadWholeFile(const std::string& path, size_t most, std::string& contents) {
    if (ReadError())
        if (const int error = ReadError()(path)) return error;
    OpenFile file;
    if (const int error =
            FileSystem::OpenRegularFile(AT_FDCWD, path, !DataFolderLock::WithinHeldFolder(path), file))
        return error;
    return FileSystem::ReadAtMost(file.fd, most, contents);
}

// Opens a temporary file beside `finalPath` that the returned stream renames over it on
// Close. A file being replaced keeps its permissions; a new one gets those any program
// would give it (0666 less the umask), not mkstemp's private 0600.
Ref<TextOutputStream> OpenReplacement(const std::string& finalPath, int& error) {
    fs::path target(finalPath);
    std::string name = target.filename();
    if (name.empty()) {
        error = EISDIR;
        return nullptr;
    }
    mode_t mode = 0666 & ~CurrentUmask();
    struct stat existing {};
    if (::stat(finalPath.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            error = EISDIR;
            return nullptr;
        }
        mode = existing.st_mode & 07777;
    }
    std::string tempPath = JoinPath(FileSystem::FolderOf(finalPath), FileSystem::TemporaryNamePattern(name));
    int fd = FileSystem::CreateUnique(tempPath);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    ::fchmod(fd, mode);
    error = 0;
    return New<TextOutputStream>(std::move(tempPath), finalPath, fd);
}

// mkdir -p with the private mode the XDG rules ask for; folders already there are left
// as they are. A held data folder moved away is not made anew where it was.
void MakeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        if (!DataFolderLock::MayWriteIn(prefix)) break;
        ::mkdir(prefix.c_str(), 0700);
        if (slash == std::string::npos) break;
    }
}

bool NeedsEscape(unsigned char c) {
    return c == '%' || c == '@' || c == '#' || c < 0x20 || c >= 0x7F;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Ref<FolderItem> Ancestor(Ref<FolderItem> item, int levels) {
    for (int i = 0; i < levels && item; ++i)
        item = item->Parent();
    return item;
}

std::string& ExecutablePathOverride() {
    static std::string path;
    return path;
}

} // namespace

FolderItem::FolderItem(std::string path) : path_(WithoutTrailingSlashes(std::move(path))) {}

Ref<FolderItem> FolderItem::Child(const std::string& name) const {
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos) return nullptr;
    return New<FolderItem>(JoinPath(path_, StoredName(name)));
}

std::string FolderItem::StoredName(const std::string& name) {
    std::string stored = name;
    std::replace(stored.begin(), stored.end(), '/', ':');
    return stored;
}

Ref<FolderItem> FolderItem::Parent() const {
    fs::path path(path_);
    if (path.is_relative()) {
        std::error_code ec;
        path = fs::absolute(path, ec);
        if (ec) return nullptr;
    }
    if (path == path.root_path()) return nullptr;
    return New<FolderItem>(FileSystem::FolderOf(path.string()));
}

bool FolderItem::Exists() const {
    std::error_code ec;
    return fs::exists(path_, ec) || !ChangeJournal::PendingTemporaryOf(path_).empty();
}

std::string FolderItem::FileIdentity() const {
    struct stat info {};
    if (::stat(path_.c_str(), &info) != 0) return {};
    return FileSystem::IdentityText(info, true);
}

bool FolderItem::Directory() const {
    std::error_code ec;
    return fs::is_directory(path_, ec);
}

bool FolderItem::Alias() const {
    std::error_code ec;
    return fs::is_symlink(path_, ec);
}

std::string FolderItem::Name() const {
    if (path_ == "/") return "";
    size_t slash = path_.rfind('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

std::string FolderItem::DisplayName() const {
    std::string path = path_;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path == "/") return path;
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int FolderItem::Count() const {
    return static_cast<int>(SortedEntries(path_, lastError_).size());
}

Ref<FolderItem> FolderItem::Item(int index) const {
    std::vector<std::string> names = SortedEntries(path_, lastError_);
    if (index < 1 || static_cast<size_t>(index) > names.size()) return nullptr;
    return New<FolderItem>(JoinPath(path_, names[static_cast<size_t>(index) - 1]));
}

bool FolderItem::CreateAsFolder() {
    // Nothing is made in a data folder this copy no longer holds (moved or replaced).
    if (!DataFolderLock::MayWriteIn(path_)) {
        lastError_ = EXDEV;
        return false;
    }
    lastError_ = ::mkdir(path_.c_str(), 0777) == 0 ? 0 : errno;
    return lastError_ == 0;
}

bool FolderItem::Delete() {
    // A file that a pending change is still to replace is not deleted under it.
    if (!ChangeJournal::SettlePendingOf(path_)) {
        lastError_ = EBUSY;
        return false;
    }
    lastError_ = ::remove(path_.c_str()) == 0 ? 0 : errno;
    return lastError_ == 0;
}

int FolderItem::DeleteLeftoverTemporaries() {
    return ChangeJournal::SweepTemporaries(path_);
}

int FolderItem::FinishInterruptedChanges() {
    return ChangeJournal::FinishRecordedChanges(path_);
}

std::string FolderItem::ContentStamp() const {
    struct stat info {};
    if (::stat(path_.c_str(), &info) != 0) return {};
    return FileSystem::StampText(&info);
}

// The copy goes through the same temporary-file-and-rename path as a written file, so
// an interrupted copy never leaves a half file that a later start would take as done.
bool FolderItem::CopyFileTo(const Ref<FolderItem>& destination) {
    std::string target = destination->Directory() ? JoinPath(destination->path_, Name()) : destination->path_;
    struct stat existing {};
    if (::lstat(target.c_str(), &existing) == 0) {
        lastError_ = EEXIST;
        return false;
    }
    std::string contents;
    lastError_ = ReadWholeFile(path_, SIZE_MAX, contents);
    if (lastError_ != 0) return false;
    Ref<TextOutputStream> out = OpenReplacement(target, lastError_);
    if (!out) return false;
    out->Write(contents);
    if (!out->Close()) lastError_ = EIO;
    return lastError_ == 0;
}

bool FolderItem::Launch() {
    if (CurrentResponder().LaunchFile(path_)) return true;
    TellNotOpened(path_);
    return false;
}

Ref<TextInputStream> FolderItem::OpenAsTextFile(size_t mostBytes) {
    // A file that a pending change is still to replace reads as the change leaves it.
    const std::string pending = ChangeJournal::PendingTemporaryOf(path_);
    std::string contents;
    lastError_ = ReadWholeFile(pending.empty() ? path_ : pending, mostBytes, contents);
    if (lastError_ != 0) return nullptr;
    return New<TextInputStream>(std::move(contents));
}

FolderItem::TextRead FolderItem::ReadTextFile(size_t mostBytes) {
    TextRead read;
    read.stream = OpenAsTextFile(mostBytes);
    read.error = read.stream ? 0 : lastError_;
    // A name too long for a folder entry names no file. ENOTDIR is no absence: a file lies
    // where a folder of the path should be.
    const bool absent = read.error == ENOENT || read.error == ENAMETOOLONG;
    read.state = read.stream ? TextRead::State::Read
                 : absent    ? TextRead::State::Absent
                             : TextRead::State::Failed;
    return read;
}

Ref<TextOutputStream> FolderItem::CreateTextFile() {
    return OpenReplacement(path_, lastError_);
}

void LayerTesting::FailReadsWith(std::function<int(const std::string& path)> error) {
    ReadError() = std::move(error);
}

Ref<FolderItem> FolderItem::CreateUniqueFile(const std::string& prefix) {
    std::string pattern = JoinPath(path_, FileSystem::UniqueNamePattern(StoredName(prefix)));
    // Made with O_EXCL and mode 0600.
    if (OpenFile file(FileSystem::CreateUnique(pattern)); file.fd < 0) {
        lastError_ = errno;
        return nullptr;
    }
    lastError_ = 0;
    return New<FolderItem>(pattern);
}

Ref<Picture> FolderItem::OpenAsPicture() const {
    return Picture::Open(path_);
}

// The saved form is the absolute path behind a prefix of our own, percent-encoded so that
// it stays one line and never holds the separators ("@@@", "###") of the files it is
// stored in. Paths on Linux do not move between runs, so nothing relative is needed.
std::string FolderItem::GetSaveInfo(const Ref<FolderItem>& /*relativeTo*/) const {
    std::error_code ec;
    std::string absolute = fs::path(path_).is_absolute() ? path_ : fs::absolute(path_, ec).string();
    static const char* const kHex = "0123456789ABCDEF";
    std::string info = kSaveInfoPrefix;
    for (unsigned char c : absolute) {
        if (NeedsEscape(c)) {
            info += '%';
            info += kHex[c >> 4];
            info += kHex[c & 0xF];
        } else {
            info += static_cast<char>(c);
        }
    }
    return info;
}

Ref<FolderItem> FolderItem::GetRelative(const std::string& saveInfo) {
    const std::string prefix = kSaveInfoPrefix;
    if (saveInfo.compare(0, prefix.size(), prefix) != 0) return nullptr;
    std::string path;
    for (size_t i = prefix.size(); i < saveInfo.size(); ++i) {
        if (saveInfo[i] != '%') {
            path += saveInfo[i];
            continue;
        }
        int high = i + 2 < saveInfo.size() ? HexValue(saveInfo[i + 1]) : -1;
        int low = high < 0 ? -1 : HexValue(saveInfo[i + 2]);
        if (low < 0) return nullptr;
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return nullptr;
    return New<FolderItem>(std::move(path));
}

namespace SpecialFolder {

Ref<FolderItem> UserLibrary() {
    std::string base;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid by the XDG rules and are ignored like unset ones.
    if (dataHome && dataHome[0] == '/') {
        base = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            const passwd* entry = ::getpwuid(::getuid());
            home = entry ? entry->pw_dir : nullptr;
        }
        if (!home || home[0] != '/') return nullptr;
        base = JoinPath(home, ".local/share");
    }
    // In the one spelling the lock holds its folders by, so that every path made from it
    // compares with theirs.
    return New<FolderItem>(JoinPath(FileSystem::NormalPath(base), "pennyloft"));
}

Ref<FolderItem> Preferences() {
    auto library = UserLibrary();
    if (!library) return nullptr;
    std::string folder = JoinPath(library->NativePath(), "Preferences");
    MakeFolders(folder);
    return New<FolderItem>(folder);
}

Ref<FolderItem> Temporary() {
    const char* tmp = std::getenv("TMPDIR");
    return New<FolderItem>(tmp && tmp[0] != '\0' ? tmp : "/tmp");
}

} // namespace SpecialFolder

Ref<FolderItem> GetFolderItem(const std::string& path) {
    // The executable lies in <appRoot>/Pennyloft/bin/.
    if (path.empty()) return Ancestor(ExecutableFile(), 3);
    return New<FolderItem>(path);
}

Ref<FolderItem> ExecutableFile() {
    if (!ExecutablePathOverride().empty()) return New<FolderItem>(ExecutablePathOverride());
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return nullptr;
    return New<FolderItem>(exe.string());
}

void SetExecutablePath(const std::string& path) {
    ExecutablePathOverride() = path;
}

Ref<FolderItem> BundleResourcesFolder() {
    Ref<FolderItem> contents = Ancestor(ExecutableFile(), 2);
    return contents ? contents->Child("Resources") : nullptr;
}
