#include "platform/DataFolderLock.h"

#include "platform/Application.h"
#include "platform/FileSystem.h"
#include "platform/Testing.h"
#include "platform/TextStream.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace DataFolderLock {
const char* const kLockFileName = ".pennyloft.lock";
}

namespace {
using namespace DataFolderLock;

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity&) const = default;
};

Identity IdentityOf(const struct stat& info) {
    return {info.st_dev, info.st_ino};
}

// A folder this process holds: the path the program writes into it by, the folder that path
// reached when it was locked, and the open folder and lock file that keep the locks.
struct HeldFolder {
    std::string path;
    Identity folder{};
    int folderFd = -1;
    bool byLockFileAlone = false; // the folder itself could not be locked
    int lockFd = -1;              // -1 without a lock file
    Identity lockFile{};
    bool madeLockFile = false; // made by the claim that took it, until the claim is kept
};

std::vector<HeldFolder>& Held() {
    static std::vector<HeldFolder> held;
    return held;
}

// The held folder whose write MayWriteIn refused last.
std::string& LastRefused() {
    static std::string path;
    return path;
}

// What every lock gives instead of trying, for tests of a file system that cannot lock.
int& InjectedLockError() {
    static int error = 0;
    return error;
}

// For tests: locks follow the rule of Linux's NFS client.
bool& LockingAsNfs() {
    static bool on = false;
    return on;
}

// For tests: runs before each folder's lock is taken.
std::function<void(const std::string&)>& BeforeLock() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

void LetGo(HeldFolder& held) {
    for (int fd : {held.lockFd, held.folderFd})
        if (fd >= 0) ::close(fd);
    held.lockFd = held.folderFd = -1;
}

void ForgetHeldFolders() {
    for (HeldFolder& held : Held())
        LetGo(held);
    Held().clear();
}

const bool registered = [] {
    OnReleaseModuleState([] {
        ForgetHeldFolders();
        LastRefused().clear();
        InjectedLockError() = 0;
        LockingAsNfs() = false;
        BeforeLock() = nullptr;
    });
    return true;
}();

// Takes `fd`'s lock without waiting; 0 or the error number. flock rather than a lock of the
// file's bytes: it belongs to this open file, so no other open of the same file in this
// process lets go of it by closing. Linux's NFS client carries a flock out as a lock of the
// bytes, which needs a descriptor open for writing: through any other it fails with EBADF.
int TryLock(int fd) {
    if (InjectedLockError() != 0) return InjectedLockError();
    if (LockingAsNfs() && (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) return EBADF;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        if (errno != EINTR) return errno;
    return 0;
}

using FileSystem::OpenFile;

struct OpenedLockFile {
    int fd = -1;
    int error = 0;
    bool readOnly = false;
    bool made = false;
};

// The lock file of the open folder `folder`, made when missing: for reading and writing, as
// a lock on NFS needs, where the user may write it; else for reading only, which serves
// wherever a lock needs no more (a lock file left by a start with another user's rights).
// Never through a link; a pipe does not hold up the open.
OpenedLockFile OpenLockFile(int folder) {
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    OpenedLockFile file;
    // A lock file made by another start between the two opens is opened again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        file.fd = ::openat(folder, kLockFileName, O_RDWR | kFlags);
        if (file.fd >= 0) return file;
        file.error = errno;
        if (file.error == EACCES || file.error == EPERM || file.error == EROFS) {
            file.fd = ::openat(folder, kLockFileName, O_RDONLY | kFlags);
            file.readOnly = file.fd >= 0;
            if (file.fd < 0 && errno != ENOENT) file.error = errno;
            return file;
        }
        if (file.error != ENOENT) return file;
        file.fd = ::openat(folder, kLockFileName, O_RDWR | O_CREAT | O_EXCL | kFlags, 0600);
        file.made = file.fd >= 0;
        if (file.fd >= 0) return file;
        file.error = errno;
        if (file.error != EEXIST) return file;
    }
    file.error = EBUSY;
    return file;
}

// Removes the lock file of `folder` if it is still the file `lockFile`.
void RemoveLockFile(int folder, const Identity& lockFile) {
    struct stat named {};
    if (::fstatat(folder, kLockFileName, &named, AT_SYMLINK_NOFOLLOW) == 0 && IdentityOf(named) == lockFile)
        ::unlinkat(folder, kLockFileName, 0);
}

// Whether the folder's path still reaches the folder held and, with `lockFile`, the lock
// file's name still the file locked.
bool StillReached(const HeldFolder& held, int folderFd, bool lockFile) {
    struct stat named {};
    if (::stat(held.path.c_str(), &named) != 0 || IdentityOf(named) != held.folder) return false;
    return !lockFile || (::fstatat(folderFd, kLockFileName, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                         IdentityOf(named) == held.lockFile);
}

bool StillOurs(const HeldFolder& held) {
    return StillReached(held, held.folderFd, held.byLockFileAlone);
}

bool IsHeld(const Identity& folder) {
    return std::any_of(Held().begin(), Held().end(),
                       [&](const HeldFolder& held) { return held.folder == folder; });
}

Result HoldOne(const Folder& wanted) {
    const std::string lockPath = FileSystem::JoinPath(wanted.path, kLockFileName);
    auto unavailable = [&](Step step, int error, bool readOnly = false) {
        return Result{State::Unavailable, step, error, lockPath, readOnly};
    };
    const Result heldElsewhere{
        .state = State::HeldElsewhere, .step = Step::Lock, .error = EWOULDBLOCK, .lockFile = lockPath};
    // A folder or lock file replaced between its open and its lock would be a lock of
    // nothing: the names are checked after locking, and taken again a few times when they moved.
    for (int attempt = 0; attempt < 3; ++attempt) {
        OpenFile folder(::open(wanted.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat folderInfo {};
        if (folder.fd < 0 || ::fstat(folder.fd, &folderInfo) != 0)
            return unavailable(Step::OpenFolder, errno);
        if (IsHeld(IdentityOf(folderInfo))) return {};
        // Held in the one spelling every path is compared in.
        HeldFolder held{.path = FileSystem::NormalPath(wanted.path), .folder = IdentityOf(folderInfo)};
        if (BeforeLock()) BeforeLock()(wanted.path);
        const int folderError = TryLock(folder.fd);
        if (folderError == EWOULDBLOCK) return heldElsewhere;
        held.byLockFileAlone = folderError != 0;
        OpenFile file(-1);
        const bool withLockFile = held.byLockFileAlone || wanted.lockFileAlways;
        if (withLockFile) {
            const OpenedLockFile opened = OpenLockFile(folder.fd);
            if (opened.fd < 0) {
                const bool notFile = opened.error == ELOOP || opened.error == EISDIR;
                return unavailable(notFile ? Step::NotPlainFile : Step::OpenLockFile, opened.error);
            }
            file.fd = opened.fd;
            struct stat info {};
            if (::fstat(file.fd, &info) != 0) return unavailable(Step::OpenLockFile, errno);
            if (!S_ISREG(info.st_mode))
                return unavailable(Step::NotPlainFile, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
            held.lockFile = IdentityOf(info);
            held.madeLockFile = opened.made;
            if (int error = TryLock(file.fd)) {
                if (error == EWOULDBLOCK) return heldElsewhere;
                if (opened.made) RemoveLockFile(folder.fd, held.lockFile);
                return unavailable(Step::Lock, error, opened.readOnly);
            }
        }
        if (StillReached(held, folder.fd, withLockFile)) {
            held.folderFd = folder.Keep();
            held.lockFd = file.Keep();
            Held().push_back(std::move(held));
            return {};
        }
        // The lock file made for a folder that moved meanwhile is no lock of anything: it goes,
        // while still locked, before the next try.
        if (held.madeLockFile) RemoveLockFile(folder.fd, held.lockFile);
    }
    return unavailable(Step::KeptChanging, EBUSY);
}

// mkdir -p with the private mode the XDG rules ask for, noting each folder made.
void MakeMissing(const std::string& path, std::vector<std::string>& made) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0700) == 0) made.push_back(prefix);
        if (slash == std::string::npos) break;
    }
}

// Removes an empty folder made for a refused start, unless another copy locked it meanwhile:
// a start that raced this one and now keeps its files there.
void RemoveMadeFolder(const std::string& path) {
    OpenFile folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.fd < 0 || TryLock(folder.fd) == EWOULDBLOCK) return;
    ::rmdir(path.c_str());
}

bool Within(const std::string& path, const std::string& folder) {
    return path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

// The held folder that `path` lies in most closely (the held folders are taken by the paths
// the program writes by), or nil outside them all. A file is this copy's to write while that
// folder is: its path reaching it goes through every folder above it.
const HeldFolder* NearestHeld(const std::string& path) {
    const HeldFolder* nearest = nullptr;
    for (const HeldFolder& held : Held())
        if (Within(path, held.path) && (!nearest || held.path.size() > nearest->path.size())) nearest = &held;
    return nearest;
}
} // namespace

namespace DataFolderLock {

Claim::Claim() : heldBefore_(Held().size()) {}

Claim::~Claim() {
    if (!kept_) GiveBack();
}

Result Claim::Hold(const std::vector<Folder>& folders) {
    for (const Folder& folder : folders) {
        if (folder.makeMissing) MakeMissing(folder.path, made_);
        Result result = HoldOne(folder);
        if (result.state != State::Held) {
            GiveBack();
            return result;
        }
    }
    return {};
}

void Claim::Made(const std::string& folder) {
    made_.push_back(folder);
}

void Claim::Keep() {
    kept_ = true;
    for (size_t i = heldBefore_; i < Held().size(); ++i)
        Held()[i].madeLockFile = false;
}

// The locks go last taken first, and the folders last made first, each emptied of what was
// made in it before.
void Claim::GiveBack() {
    auto& held = Held();
    while (held.size() > heldBefore_) {
        // Removed while still locked, so that no other start locks a file that then goes.
        if (held.back().madeLockFile) RemoveLockFile(held.back().folderFd, held.back().lockFile);
        LetGo(held.back());
        held.pop_back();
    }
    for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder)
        RemoveMadeFolder(*folder);
    made_.clear();
}

int OpenHeldFolder(const std::string& path) {
    const std::string wanted = FileSystem::NormalPath(path);
    for (const HeldFolder& held : Held())
        if (held.path == wanted) return ::fcntl(held.folderFd, F_DUPFD_CLOEXEC, 0);
    return -1;
}

int OpenHeldSubfolder(int folderFd, const std::string& name) {
    struct stat info {};
    if (::fstat(folderFd, &info) != 0) return -1;
    for (const HeldFolder& held : Held())
        if (held.folder == IdentityOf(info)) return OpenHeldFolder(FileSystem::JoinPath(held.path, name));
    return -1;
}

bool WithinHeldFolder(const std::string& path) {
    return NearestHeld(FileSystem::NormalPath(path)) != nullptr;
}

bool MayWriteIn(const std::string& folder) {
    const HeldFolder* nearest = NearestHeld(FileSystem::NormalPath(folder));
    if (!nearest || StillOurs(*nearest)) return true;
    LastRefused() = nearest->path;
    return false;
}

bool MayReplace(const std::vector<TextOutputStream*>& streams) {
    LastRefused().clear();
    return std::all_of(streams.begin(), streams.end(), [](const TextOutputStream* stream) {
        return MayWriteIn(FileSystem::FolderOf(stream->TemporaryPath()));
    });
}

std::string WhyWritesAreRefused() {
    const HeldFolder* refused = NearestHeld(LastRefused());
    if (!refused || StillOurs(*refused)) return "";
    const std::string another = ", so another copy of Pennyloft may be using the budgets there now, and "
                                "Pennyloft saves nothing into that folder. ";
    const std::string restart =
        "quit Pennyloft and start it again: it then opens the budgets that are in the folder now.";
    // The outermost folder on the way that moved is the one the user moved.
    for (const HeldFolder& held : Held())
        if (Within(refused->path, held.path) && !StillReached(held, held.folderFd, false))
            return "The folder " + held.path + " was moved or replaced while Pennyloft ran" + another +
                   "If you moved or restored it yourself, put the old folder back where it was and "
                   "Pennyloft saves again; otherwise " +
                   restart;
    return "Pennyloft's lock file " + FileSystem::JoinPath(refused->path, kLockFileName) +
           " was deleted or replaced while Pennyloft ran" + another + "To go on, " + restart;
}

} // namespace DataFolderLock

void LayerTesting::FailLocksWith(int error) {
    InjectedLockError() = error;
}

void LayerTesting::BeforeEachLock(std::function<void(const std::string& folder)> hook) {
    BeforeLock() = std::move(hook);
}

void LayerTesting::LockAsNfsDoes(bool on) {
    LockingAsNfs() = on;
}

void LayerTesting::ForgetDataFolderLocks() {
    ForgetHeldFolders();
}
