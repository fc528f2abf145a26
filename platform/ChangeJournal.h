#pragma once
// The record of a change that replaces several files. Once every temporary file of the
// change is written and synced, the set is written down in a small file of its own in the
// folder, and only then are the temporaries renamed over their files; the record goes when
// the last rename is made. A process killed between two renames leaves the record, and
// the next start finishes the change from it: so a change is on disk whole or not at all.

#include <string>
#include <string_view>
#include <vector>

namespace ChangeJournal {
struct Replacement {
    std::string temporaryPath;
    std::string finalPath;
};

// Writes and syncs the record of `replacements` in `folder` (and syncs the folder, so the
// record is there before any rename is). Gives the record's path, or "" when it could not
// be written: the change must then not begin.
std::string Record(const std::string& folder, const std::vector<Replacement>& replacements);
// Removes the record of a change that is over.
void Drop(const std::string& recordPath);

// Finishes every change recorded in `folder`, oldest first: each temporary file of the
// set that is still there is renamed over its file, then the record goes. A record that
// is itself incomplete (the process was killed while writing it) is removed unread: no
// rename of its change had begun, and its temporaries are left to the sweep. Gives the
// number of records found.
int FinishRecordedChanges(const std::string& folder);

// Whether `temporaryName` is a name the writer gives the temporary file of `finalName`
// (defined beside the writer's naming of temporaries).
bool IsTemporaryFor(std::string_view temporaryName, std::string_view finalName);

// Shared with the stream writer: hands all of `bytes` to the file (false on a failed
// write or a full disk), and syncs a folder's entries ("" is the current folder).
bool WriteFully(int fd, std::string_view bytes);
void SyncFolder(const std::string& folder);
} // namespace ChangeJournal
