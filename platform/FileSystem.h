#pragma once
// The layer's plain file work, in one place for every writer: paths, whole writes and
// bounded reads, synced folders, the one owner of a descriptor, the one text form of a
// file's identity and stamp, and the names the layer gives the files it makes for a while.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace FileSystem {
// `name` inside `folder` ("" gives `name` as it stands).
std::string JoinPath(const std::string& folder, const std::string& name);
// The folder that holds `path`; "." for a bare name.
std::string FolderOf(const std::string& path);
// One spelling per path: "a/b/", "a//b" and "a/./b" give "a/b", so that paths compare. A
// ".." stays: the folder it leads to depends on the links before it, which only the disk
// knows, so the path keeps reaching what it reached.
std::string NormalPath(const std::string& path);
// The name of one entry of a folder: not "", "." or "..", and neither "/" nor NUL in it.
bool IsBareName(std::string_view name);

// An open file or folder, closed when it goes out of scope unless kept.
class OpenFile {
  public:
    explicit OpenFile(int descriptor = -1) : fd(descriptor) {}
    OpenFile(OpenFile&& other) noexcept;
    OpenFile& operator=(OpenFile&& other) noexcept;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile();
    // Hands the descriptor over: it is no longer closed here.
    int Keep();

    int fd;
};

// Opens `name` in the folder open at `folderFd` (AT_FDCWD for a path) for reading, the one
// way every file of the data is read: only a regular file, at once (a pipe under the name
// must not hold up the program), and, without `followLink`, never through a link. 0 with
// the file in `file`, or the error: ELOOP for a link, EISDIR for a folder, ENXIO for a
// pipe, a device or a socket.
int OpenRegularFile(int folderFd, const std::string& name, bool followLink, OpenFile& file);
// Words for what an entry that OpenRegularFile refused is ("a link", "a folder" ...); "" for
// any other error.
std::string NotAFileWords(int error);

// Hands the name of each entry of the folder open at `folderFd` ("." and ".." left out) to
// `visit`, in the order the folder gives them. The one loop that lists a folder.
void ListFolder(int folderFd, const std::function<void(std::string_view name)>& visit);

// Hands all of `bytes` to the file; false on a failed write or a full disk.
bool WriteFully(int fd, std::string_view bytes);
// Reads the rest of the open file into `contents`, but never more than `most` bytes:
// 0, EFBIG when the file holds more, or the error number of the failed read.
int ReadAtMost(int fd, size_t most, std::string& contents);
// Syncs the data of the open file `fd`, which is to become `finalPath`: 0, or the error number.
// Linux tells a failed write-back once to each open file, and a duplicate of a descriptor is
// the same open file: whatever writes a file syncs it once and takes a failure for final.
int SyncFile(int fd, const std::string& finalPath);
// Syncs a folder's entries, so that a rename or a new file in it lasts ("" is the current
// folder). A failure does not undo what was renamed, so it is not reported.
void SyncFolder(const std::string& folder);

// A file's identity as text: its inode number, which tells it from every other file of its
// folder. The device number, which the kernel gives anew each time a disk is mounted, is
// left out of what is kept on disk; `withDevice` puts it in front, for a comparison of
// files of different folders within one run.
std::string IdentityText(const struct stat& info, bool withDevice = false);
// The identity with the size and the time of the last write: text that stays the same
// while the file is not replaced, written or removed. Not the time of the last change of
// the file's attributes, which a change of its mode or flags alone moves on. "absent" for
// no file.
std::string StampText(const struct stat* info);

// Every file the layer makes for a while is named by a stem of its own followed by six
// random letters or digits: the pattern ends in "XXXXXX".
std::string UniqueNamePattern(std::string_view stem);
// Whether `name` is the stem followed by six letters or digits.
bool HasUniqueTail(std::string_view name, std::string_view stem);
// Makes a new file, readable and writable by the user only, of the pattern `path` (from
// UniqueNamePattern), which then holds the name made. The open file, or -1 with errno set.
int CreateUnique(std::string& path);

// The temporary file of the writer that replaces `finalName` is named "." + a stem +
// ".tmp-" + six letters or digits. The stem is the final name itself up to 199 bytes; a
// longer name, whose temporary would not fit the 255 bytes of a folder entry, gets a stem
// of exactly 200 bytes: its start and a digest of the whole name. So a stem is made for
// one final name only, and two long names with the same start have different temporaries.
std::string TemporaryNamePattern(std::string_view finalName); // ends in "XXXXXX"
// Whether `name` is shaped like a temporary of the writer (of any file).
bool IsTemporaryName(std::string_view name);
// Whether `temporaryName` is a temporary the writer makes for exactly `finalName`.
bool IsTemporaryFor(std::string_view temporaryName, std::string_view finalName);
// The file the writer's temporary `temporaryName` replaces, where its name tells it whole;
// "" where it does not (a long name's digest, or no temporary).
std::string FinalNameOf(std::string_view temporaryName);
} // namespace FileSystem
