#pragma once
// The budget files: where they lie, and the writer and reader of the category and
// expense lists. Every budget file is written through WriteFilesTogether, which replaces
// the files of one change atomically, all or none, and says when it could not: once for
// each file, until it is written well again.

#include "platform/ChangeJournal.h"
#include "platform/FolderItem.h"
#include "platform/Listbox.h"
#include "platform/Picture.h"
#include "platform/Ref.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ListboxManager {
// The data folder "Books"; nil until start-up has set it.
extern Ref<FolderItem> ProgramDataFolder;

// Writes every row of the list to the file of that name in the data folder: each cell
// followed by "@@@", one line per row.
void saveListBox(const Ref<Listbox>& list, const std::string& fileName);
// Saves the lists, each to the file named beside it, as one change: when one file cannot
// be written, none of them is replaced.
void saveListBoxes(const std::vector<std::pair<Ref<Listbox>, std::string>>& lists);
// The list holds what the file of that name holds now, written by other means (a budget's
// files carried to its new name): saving it again would write nothing new.
void MarkSaved(const Ref<Listbox>& list, const std::string& fileName);
// Whether the file of that name holds what the list holds now: nothing of it waits to be
// saved there.
bool IsSaved(const Ref<Listbox>& list, const std::string& fileName);
// Empties the list and, for the main window's category or expense list, fills it from the
// file of that name in the data folder (or from the name without its first two
// characters, where older files lie). A file that is there but cannot be read leaves the
// list empty and disabled, told, and not to be saved over (see UnreadWhy) until a
// later load reads it.
void loadListBox(const Ref<Listbox>& list, const std::string& fileName);
// Why the list may not be changed (see UnreadableWhy): the file it was last loaded from is
// there but could not be read, so nothing may be written over it; "" when it may.
std::string UnreadWhy(const Ref<Listbox>& list);
// Reads a budget file by the one rule of every reader (FolderItem::ReadTextFile); one that
// is there but cannot be read is told (TellUnreadable).
FolderItem::TextRead ReadDataFile(const Ref<FolderItem>& file);
// Tells, once in an action of the user, that a file could not be read and what follows.
void TellUnreadable(const std::string& why);
// Why the file could not be read, in the user's words: its name, its folder and the
// system's reason.
std::string UnreadableWhy(const Ref<FolderItem>& file, int error);
// What the user is told where a change is refused because `why` (from UnreadableWhy).
std::string UnreadChangeRefusal(const std::string& why);
// The colour chip of a category row: row 1 pc5, rows 2 to 4 pc2 to pc4, row 5 pc1,
// rows 6 to 20 their own chip; nil for any other row.
Ref<Picture> getRowPic(int row);

// A file of a change: its name in the folder and its whole text.
struct FileText {
    std::string name;
    std::string_view contents;
};
// The one writer of budget files: replaces the files in `folder` as one change, every
// temporary file written and synced before any is renamed, so that a failed write or a full
// disk leaves all the old files. False when they were not replaced; the user is told
// which, once for each file until it is written well again.
bool WriteFilesTogether(const Ref<FolderItem>& folder, const std::vector<FileText>& files);
// A file of a change that may span folders: its folder, its name there and its whole text.
struct FolderFileText {
    Ref<FolderItem> folder;
    std::string name;
    std::string_view contents;
};
// Writes the files through the same writer, durably, each put in place by itself (see
// WholeBy::CallersNote: the caller's note names them), and tells the user nothing: for a
// caller that tells in its own words what a failure means (a budget's rename). False when
// a file was not replaced; `failed` is then the first such, and `error` the system's reason
// where one is known (0 else).
bool WriteFilesUntold(const std::vector<FolderFileText>& files, size_t& failed, int& error);
// One file with these lines.
bool WriteTextFile(const Ref<FolderItem>& folder, const std::string& name,
                   const std::vector<std::string>& lines);
// The same with the lines already joined, each ended by "\n".
bool WriteFileContents(const Ref<FolderItem>& folder, const std::string& name, const std::string& contents);
// Tells the user, in one notice, of every change of budget files that the start could not
// finish: the budgets and files each concerns, why, where what it wrote is kept, and what to
// do. Every start tells again while such a change stands.
void TellUnfinishedChanges(const std::vector<ChangeJournal::Unfinished>& changes);
// The support folder (the parent of the data folder), or nil.
Ref<FolderItem> SupportFolder();
// The folders "Notes" and "Resources" of the support folder, where each budget's notes and
// links lie; nil without a data folder. `create` makes a missing one.
Ref<FolderItem> NotesFolder(bool create = false);
Ref<FolderItem> LinksFolder(bool create = false);
} // namespace ListboxManager
