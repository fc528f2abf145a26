#pragma once
// The files a budget keeps its data in, named as they lie on disk, and the one check that
// no two budgets or categories share one. A key and a category name are joined with
// nothing between them, "/" is stored as ":", and the reader of a list file also looks
// under the name without the key's two leading blanks: different names can make the same
// file, so names are compared as the files they make, never as they are shown.

#include "platform/FolderItem.h"
#include "platform/Ref.h"

#include <compare>
#include <set>
#include <string>
#include <vector>

class Listbox;

namespace BudgetFileNames {
// The data folder, or the folders "Notes" and "Resources" beside it.
enum class Folder { Data, Notes, Links };

struct File {
    Folder folder;
    std::string name; // as it lies in its folder
    auto operator<=>(const File&) const = default;
};

// A budget as its files know it: its key and the names of its categories.
struct Budget {
    std::string key;
    std::vector<std::string> categories;
    // Why its categories are not known (its category file is there but cannot be read), in
    // the user's words; "" when they are. A budget whose files are not known may share a
    // name no one can see: no name is checked against it and nothing deleted beside it.
    std::string unknownWhy = {};
};
// The first reason of `budgets` whose categories are not known; "" when all are.
std::string UnknownCategoriesWhy(const std::vector<Budget>& budgets);

// The name without the key's two leading blanks, where the list reader looks when there
// is no file of the full name (older versions stored the lists there).
std::string OlderName(const std::string& fileName);
// The name under which the reader finds a list file of the data folder: the full name,
// or the older one when only that exists.
std::string FoundName(const std::string& fileName);

// The expense file of a category, under both names.
std::set<File> CategoryFiles(const std::string& key, const std::string& category);
// Every file of a budget: its category file and its expense file of no category, the
// expense file of each category (these under both names), its notes and its links.
std::set<File> FilesOf(const Budget& budget);

// The names of a category list's categories below its Totals row (cell 1), but the one in
// row `exceptRow`. The Totals row keeps no items: its name makes no file.
std::vector<std::string> CategoryNamesOf(const Listbox& categories, int exceptRow = -1);
// The category names (field 2 of each line, the Totals row's first) of the budget's
// category file, read where the reader finds it; none without a file. Where the file is
// there but cannot be read, none either, and `unknownWhy` (when given) says why.
std::vector<std::string> StoredCategoryNames(const std::string& key, std::string* unknownWhy = nullptr);

// The support folder's list of the budgets, one key a line.
extern const char* const kBudgetListFile;
// The keys of the budget list, in its order, read by the one rule for it: a line that lost
// the key's two leading blanks (a hand-edited file) is the key with them, and an empty line
// is none. No list is an empty one; one that is there but cannot be read gives no keys and
// why it cannot (ListboxManager::UnreadableWhy), else "".
std::string ReadBudgetList(std::vector<std::string>& keys);

// The support folder's note of a budget's rename: its old key on the first line, its new
// key on the second, then the name of each of its categories, a line each. It is written
// before any file of the new name, so that whatever stops the rename, the note names what
// it wrote; the budget list, written after every file, then tells which side is the
// budget's and which goes (see MainWindow::SettleRename).
extern const char* const kFormerNamesFile;
struct RenameNote {
    Budget former;
    std::string newKey;
};
std::string RenameNoteText(const RenameNote& note);
// How reading the note went.
enum class FormerNamesRead {
    Absent,
    Read,
    // It is there but cannot be read now: it stays for a later start.
    Unreadable,
    // Not a note the program writes (larger than any, or without its two keys): it names
    // nothing.
    NotARecord,
};
FormerNamesRead ReadRenameNote(RenameNote& note);
// The same of the file `file` (a temporary of the note that the writer left).
FormerNamesRead ReadRenameNote(RenameNote& note, const Ref<FolderItem>& file);

// What a name being chosen would make: the files of `budget` under its key (a new or
// renamed budget), or only those of its categories (a category being named). A renamed
// budget also names its key before the rename.
struct Naming {
    Budget budget;
    bool categoriesOnly = false;
    std::string formerKey = {};
};

// "" when `name` can be stored and none of the files it would make is also a file of a
// budget or category of `others`, nor, for a renamed budget, the file that another of its
// own lists keeps now (its category "X" under "AlphaB" is its category "BX" under "Alpha"):
// a rename writes every file under a name that no file holds, so that a budget cut short
// at any instant is whole under one of its names. Otherwise the message that says, in the
// user's words, whose name it would share and what to change. Names are compared as the
// strictest file system a home folder may lie on would compare them, whatever lies on disk
// yet, and a file that already lies under a new name is also compared as the file it is: a
// new name that is its own list's old file (a budget renamed in another case where names
// fold) takes nothing. A renamed budget is refused, too, where a file already lies under
// one of its new names (not the file itself of its own list): such a file is no budget's
// yet, and a rename never writes over what it does not know.
std::string NameRefusal(const std::string& name, const Naming& naming, const std::vector<Budget>& others);

// The keys of the budgets that the files at `paths` (or the writer's temporaries of them)
// belong to, as far as their names tell: a category file, notes or links name their
// budget, an expense file the longest key of the budget list or of the rename note that it
// begins with, and a temporary of the rename note the budget it renames.
std::set<std::string> BudgetsOfFiles(const std::vector<std::string>& paths);

// Deletes those of `files` that exist, but none while the categories of a budget of
// `others` are not known (its files are not), none that a budget of `others` names, nor one
// that is the same file as one of theirs (device and inode: a file system that folds case
// reaches "  FoodNotes" by "  foodNotes" too).
void DeleteUnlessNamed(const std::set<File>& files, const std::vector<Budget>& others);
} // namespace BudgetFileNames
