#pragma once
// The record of a change that replaces several files. Once every temporary file of the
// change is written and synced, the set is written down in a small file of its own, and
// only then are the temporaries renamed over their files; the record goes when the last
// rename is made. A process killed between two renames leaves the record, and the next
// start finishes the change from it: so a change is on disk whole or not at all.
//
// A record lies in one folder and holds only bare names: of that folder's own entries, or
// of the entries of one of its direct subfolders (a budget's list in the support folder
// and its files in Books, Notes and Resources are one change). Whatever a record says,
// its replay touches nothing outside its folder and those subfolders, follows no link,
// and renames only a temporary of the writer made for exactly the file it replaces.

#include <string>
#include <utility>
#include <vector>

namespace ChangeJournal {
struct Replacement {
    // "" for the record's own folder, else the bare name of a direct subfolder of it.
    std::string subfolder;
    std::string temporaryName;
    std::string finalName;
};

// Where the record of a change of the files at `temporaryAndFinalPaths` lies and what it
// holds: the one folder that holds every file itself or in a direct subfolder (a folder,
// not a link to one). False when the files have no such folder, when a temporary does not
// lie beside its file or is not the writer's temporary of it: the change must then not
// begin.
bool Plan(const std::vector<std::pair<std::string, std::string>>& temporaryAndFinalPaths, std::string& folder,
          std::vector<Replacement>& replacements);

// Writes and syncs the record of `replacements` in `folder` (and syncs the folder, so the
// record is there before any rename is), with the identity of each temporary file and of
// the file it replaces as they are now. Gives the record's path, or "" when it could not
// be written: the change must then not begin.
std::string Record(const std::string& folder, const std::vector<Replacement>& replacements);
// Removes the record of a change that is over.
void Drop(const std::string& recordPath);

// Finishes every change recorded in `folder`, oldest first, and removes the records. A
// change is finished only where each of its files is as the record saw it: its temporary
// still there and its file unchanged since the record was written, or the temporary
// already renamed over the file. A record of which any file was changed since (a later
// save, a copy restored by hand) is stale and removed unreplayed, as is a record that is
// not whole (killed while written), too large for any change, of another format, or that
// names anything but the writer's temporaries of files beside them. Their temporaries
// are left to the sweep. Gives the number of records found.
int FinishRecordedChanges(const std::string& folder);
} // namespace ChangeJournal
