#pragma once
// The record of a change that replaces several files. Once every temporary file of the
// change is written and synced, the set is written down in a small file of its own, and
// only then are the temporaries renamed over their files; the record goes when the last
// rename is made. A process killed between two renames leaves the record, and the next
// start finishes the change from it: so a change is on disk whole or not at all.
//
// A rename that fails after others were made leaves the change pending: its record (from
// then on of the files still to be replaced) and their temporaries stay, and the change is
// tried again before any later change of the process and at the next start, until it is
// finished. Meanwhile a later change of a file it has still to replace is refused (it
// would make the record stale), and a reader of such a file reads what the change puts
// there.
//
// A record lies in one folder and holds only bare names: of that folder's own entries, or
// of the entries of one of its direct subfolders (a budget's list in the support folder
// and its files in Books, Notes and Resources are one change). Whatever a record says,
// its replay touches nothing outside its folder and those subfolders, follows no link,
// and renames only a temporary of the writer made for exactly the file it replaces, and
// only while that temporary is still the file the change wrote. Files are known by their
// inode, size and times within their folder, never by the number of their device, which
// the kernel gives anew when a disk is mounted again.

#include "platform/TextStream.h"

#include <string>
#include <utility>
#include <vector>

namespace ChangeJournal {
struct Replacement {
    // "" for the record's own folder, else the bare name of a direct subfolder of it.
    std::string subfolder;
    std::string temporaryName;
    std::string finalName;
    // The temporary file as the writer wrote it (FileSystem::IdentityText).
    std::string temporaryIdentity;
};

// Where the record of a change of the files at `temporaryAndFinalPaths` lies and what it
// holds: the one folder that holds every file itself or in a direct subfolder (a folder,
// not a link to one). False when the files have no such folder, when a temporary does not
// lie beside its file or is not the writer's temporary of it, or when a file's name has the
// form of a temporary: the change must then not begin.
bool Plan(const std::vector<std::pair<std::string, std::string>>& temporaryAndFinalPaths, std::string& folder,
          std::vector<Replacement>& replacements);

// Makes the change: first the pending changes are tried again, and none may still name a
// file of this one; then the change is recorded in `folder` (when it has several files),
// and each temporary, still the file written, is renamed over its file in turn. A rename
// that fails is tried again at once; `renamed` tells, for each replacement, whether its
// file was replaced. NotChanged leaves every old file: the temporaries are then the
// caller's to remove; Pending keeps them for the change.
ChangeOutcome Commit(const std::string& folder, const std::vector<Replacement>& replacements,
                     std::vector<bool>& renamed);

// Finishes every change recorded in `folder`, oldest first, and removes the records. A
// change is finished only where each of its files is as the record saw it: its temporary
// still there and its file unchanged since the record was written, or the temporary
// already renamed over the file. A record of which any file was changed since (a later
// save, a copy restored by hand) is stale and removed unreplayed, as is a record that is
// not whole (killed while written), too large for any change, of another format, or that
// names anything but the writer's temporaries of files beside them. Their temporaries
// are left to the sweep. A change whose renames fail stays pending with its record.
// Gives the number of records found.
int FinishRecordedChanges(const std::string& folder);

// The temporary that a pending change is still to rename over the file at `finalPath`;
// "" when none is.
std::string PendingTemporaryOf(const std::string& finalPath);
// Whether the file at `path` is a temporary that a pending change is still to rename.
bool IsPendingTemporary(const std::string& path);
// Tries the pending changes again; false when one still pending has to replace the file at
// `finalPath`.
bool SettlePendingOf(const std::string& finalPath);
// Whether any change is pending.
bool AnyPending();
} // namespace ChangeJournal
