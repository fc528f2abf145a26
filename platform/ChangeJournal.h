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
// finished. Meanwhile a later change of a file it has still to replace is refused (it would
// make the record stale), and a reader of such a file reads what the change puts there.
//
// A record lies in one folder and holds only bare names: of that folder's own entries, or
// of the entries of one of its direct subfolders (a budget's list in the support folder
// and its files in Books, Notes and Resources are one change). A folder the lock holds is
// reached as the lock holds it (through a link the user made, see DataFolderLock), any
// other subfolder only where it is a folder itself. Whatever a record says, its replay
// touches nothing outside its folder and those subfolders, follows no link within them,
// and renames only a temporary of the writer made for exactly the file it replaces, and
// only while that temporary is still the file the change wrote. Files are known by their
// inode, size and times within their folder, never by the number of their device, which
// the kernel gives anew when a disk is mounted again.

#include "platform/TextStream.h"

#include <optional>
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
// holds: the one folder that holds every file itself or in a direct subfolder (a data
// folder the lock holds, or a folder that is no link). False when the files have no such folder, when a
// temporary does not lie beside its file or is not the writer's temporary of it, or when a file's name has
// the form of a temporary: the change must then not begin.
bool Plan(const std::vector<std::pair<std::string, std::string>>& temporaryAndFinalPaths, std::string& folder,
          std::vector<Replacement>& replacements);

// Makes the change: first the pending changes are tried again, and none may still name a
// file of this one; then the change is recorded in `folder` (when it has several files),
// and each temporary, still the file written, is renamed over its file in turn. A rename
// that fails is tried again at once; `renamed` tells, for each replacement, whether its
// file was replaced. NotChanged leaves every old file: the temporaries are then the
// caller's to remove; Pending keeps them for the change. A change begun that cannot be
// finished at once is kept pending; `error` tells why the change stopped, where the system
// said. A change kept whole by its caller's note (see WholeBy) is not recorded: a rename that
// fails ends it (Interrupted where it had begun).
ChangeOutcome Commit(const std::string& folder, const std::vector<Replacement>& replacements,
                     std::vector<bool>& renamed, WholeBy wholeBy, int& error);

// Finishes every change recorded in `folder`, oldest first, and removes the records. A
// change is finished only where each of its files is as the record saw it: its temporary
// still there and its file unchanged since the record was written, or the temporary
// already renamed over the file. A record of which any file was changed since (a later
// save, a copy restored by hand) is stale and removed unreplayed, as is a record cut short
// while it was written (it renamed nothing: none of the files it names shows a rename), or
// a whole one that names anything but the writer's temporaries of files beside them. Their
// temporaries are left to the sweep. A change whose renames fail stays pending with its
// record; one whose folders cannot be opened keeps its record for a later start. A record
// that cannot be read, is damaged, or whose change lost temporaries it had still to rename
// is set aside (in one step, under a name no reader of records takes) with every temporary
// around it: what it did rename is not known, and its temporaries may hold the only copy of
// a file. Gives the number of records found.
int FinishRecordedChanges(const std::string& folder);

// A change that is not finished, as the user is told of it.
struct Unfinished {
    enum class Why {
        RenameRefused,          // pending: the system refuses a rename (`error`)
        RecordUnreadable,       // set aside: its record cannot be read (`error`)
        RecordDamaged,          // set aside: its record was changed since it was written
        TemporariesLost,        // set aside: temporaries it had still to rename are gone (`files`)
        RecordUnreadableBefore, // set aside when its record could not be read; it can now
        FoldersUnreachable,     // kept: a folder of it (`files`) cannot be opened (`error`)
        RecordNotRemoved,       // a record with nothing left to do that could not be removed (`error`)
    };
    Why why = Why::RenameRefused;
    // Where its record lies (one set aside is under a name of its own).
    std::string record;
    // The files it has still to replace, the first the one whose rename failed; for
    // TemporariesLost those that can no longer be replaced; for FoldersUnreachable the folder;
    // else those the kept temporaries tell.
    std::vector<std::string> files;
    // The temporaries kept for it: they hold what it was to put in place.
    std::vector<std::string> kept;
    int error = 0;
    // What lies under the name of a temporary beside it but is no file (a pipe, a device, a
    // link, a folder): no writer made it, and it is left alone.
    std::vector<std::string> notFiles;
};

// The start's tidy of the data folders `folders` (each as the lock holds it), each listed
// once: every change recorded in them is finished (FinishRecordedChanges), then in each
// folder that no record kept or set aside (in it or in the folder above) holds up, the
// temporaries that nothing will rename are deleted (SweepTemporaries). Gives every change
// that stays unfinished: those pending, those whose records are kept, and those set aside
// now or at an earlier start, which stay until the user deletes them.
std::vector<Unfinished> TidyAtStart(const std::vector<std::string>& folders);
// Deletes the temporaries of `folder` that nothing will rename, unless a record set aside or
// not dealt with lies in it or in the folder above. Gives the number.
int SweepTemporaries(const std::string& folder);
// The pending change that has still to replace the file at `finalPath`, if one has.
std::optional<Unfinished> PendingChangeOf(const std::string& finalPath);

// The temporary that a pending change is still to rename over the file at `finalPath`;
// "" when none is.
std::string PendingTemporaryOf(const std::string& finalPath);
// Tries the pending changes again; false when one still pending has to replace the file at
// `finalPath`.
bool SettlePendingOf(const std::string& finalPath);
// Whether any change is pending.
bool AnyPending();
} // namespace ChangeJournal
