#pragma once
// The layer's plain file work, in one place for every writer: paths, whole writes, synced
// folders, and the names the writer gives its temporary files.

#include <string>
#include <string_view>

namespace FileSystem {
// `name` inside `folder` ("" gives `name` as it stands).
std::string JoinPath(const std::string& folder, const std::string& name);
// The folder that holds `path`; "." for a bare name.
std::string FolderOf(const std::string& path);
// The name of one entry of a folder: not "", "." or "..", and neither "/" nor NUL in it.
bool IsBareName(std::string_view name);

// Hands all of `bytes` to the file; false on a failed write or a full disk.
bool WriteFully(int fd, std::string_view bytes);
// Syncs a folder's entries, so that a rename or a new file in it lasts ("" is the current
// folder). A failure does not undo what was renamed, so it is not reported.
void SyncFolder(const std::string& folder);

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
} // namespace FileSystem
