#include "storage/BudgetFileNames.h"

#include "platform/DataFolderLock.h"
#include "platform/FileSystem.h"
#include "platform/FolderItem.h"
#include "platform/Listbox.h"
#include "platform/Text.h"
#include "storage/ListboxManager.h"
#include "storage/StoredText.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <tuple>

namespace BudgetFileNames {
namespace {
Ref<FolderItem> FolderOf(Folder folder) {
    if (folder == Folder::Data) return ListboxManager::ProgramDataFolder;
    return folder == Folder::Notes ? ListboxManager::NotesFolder() : ListboxManager::LinksFolder();
}

// A list file of the data folder under its full name and under the one the reader falls
// back to.
void AddListFile(std::set<File>& files, const std::string& fileName) {
    files.insert({Folder::Data, FolderItem::StoredName(fileName)});
    files.insert({Folder::Data, FolderItem::StoredName(OlderName(fileName))});
}

// One of a budget's own lists (its categories' items aside): its files under the key, and
// what it holds, as the user knows it.
struct OwnList {
    std::set<File> files;
    const char* holds;
};

std::vector<OwnList> OwnListsOf(const std::string& key) {
    std::vector<OwnList> lists{{{}, "its categories"},
                               {{}, "its items of no category"},
                               {{{Folder::Notes, FolderItem::StoredName(key + "Notes")}}, "its notes"},
                               {{{Folder::Links, FolderItem::StoredName(key + "Resources")}}, "its links"}};
    AddListFile(lists[0].files, key + "CategoryData");
    AddListFile(lists[1].files, key + "ExpenseData");
    return lists;
}

std::set<File> OwnFilesOf(const std::string& key) {
    std::set<File> files;
    for (const OwnList& list : OwnListsOf(key))
        files.insert(list.files.begin(), list.files.end());
    return files;
}

std::string BudgetName(const std::string& key) {
    return "the budget \"" + Mid(key, 3) + "\"";
}

// A file with the budget or category it belongs to, as the user knows them.
struct Owned {
    File file;
    std::string joined; // the budget's key and the category's name, before "/" is stored as ":"
    std::string owner;
    bool category = false;
};

void AddOwned(std::vector<Owned>& out, const std::set<File>& files, const std::string& joined,
              const std::string& owner, bool category) {
    for (const auto& file : files)
        out.push_back({file, joined, owner, category});
}

void AddOwnedFiles(std::vector<Owned>& out, const Budget& budget, bool categoriesOnly) {
    if (!categoriesOnly) AddOwned(out, OwnFilesOf(budget.key), budget.key, BudgetName(budget.key), false);
    for (const auto& category : budget.categories)
        AddOwned(out, CategoryFiles(budget.key, category), budget.key + category,
                 "the category \"" + category + "\" of " + BudgetName(budget.key), true);
}

// Names that one file system takes for one file another keeps apart count as one: a file
// is known by each form its name takes on some disk, the kind of form kept with it.
using FoldedKey = std::tuple<Folder, int, std::string>;
std::array<FoldedKey, 2> FoldedKeys(const File& file) {
    FoldedNames forms = FoldedName(file.name);
    return {{{file.folder, 0, std::move(forms.folded)}, {file.folder, 1, std::move(forms.upper)}}};
}

std::string IdentityOf(const File& file) {
    auto folder = FolderOf(file.folder);
    auto item = folder ? folder->Child(file.name) : nullptr;
    return item ? item->FileIdentity() : std::string();
}

const char* const kFoldedNamesAreOne =
    " Names that differ only in capital letters, in how a letter is written (such as \"\u00df\" and "
    "\"ss\") or in characters that do not show are stored as one.";

// Why two names would share a file, where the message alone does not show it.
std::string WhyOneName(const Owned& mine, const Owned& theirs) {
    if (mine.file.folder == theirs.file.folder && mine.file.name != theirs.file.name &&
        NamesFoldTogether(mine.file.name, theirs.file.name))
        return kFoldedNamesAreOne;
    if (mine.joined != theirs.joined &&
        FolderItem::StoredName(mine.joined) == FolderItem::StoredName(theirs.joined))
        return " A \"/\" in a name is stored as \":\".";
    auto unblanked = [](const std::string& text) {
        return text.substr(std::min(text.find_first_not_of(' '), text.size()));
    };
    if (mine.joined != theirs.joined && unblanked(mine.joined) == unblanked(theirs.joined))
        return " Blanks at the start of a name do not keep it apart from the name without them.";
    if (mine.joined == theirs.joined && (mine.category || theirs.category))
        return " A category is stored under its budget's name followed by its own.";
    return "";
}

// A file of a budget as a check sees it: whose it is, which of the budget's lists keeps it
// (numbered alike for any key: the same number under the old key and the new one is the
// same list, under its full or its older name), and the forms its name takes and the file
// it is ("" where there is none), each worked out once however often the check asks.
struct Checked {
    Owned owned;
    int list;
    std::array<FoldedKey, 2> keys;
    std::string identity;
};

std::vector<Checked> CheckedFiles(const Budget& budget, bool categoriesOnly) {
    std::vector<Checked> files;
    int list = 0;
    auto add = [&](const std::set<File>& listFiles, const std::string& joined, const std::string& owner,
                   bool category) {
        for (const auto& file : listFiles)
            files.push_back({{file, joined, owner, category}, list, FoldedKeys(file), IdentityOf(file)});
        ++list;
    };
    const std::string& key = budget.key;
    for (const OwnList& own : OwnListsOf(key))
        if (categoriesOnly)
            ++list;
        else
            add(own.files, key, BudgetName(key), false);
    for (const auto& category : budget.categories)
        add(CategoryFiles(key, category), key + category,
            "the category \"" + category + "\" of " + BudgetName(key), true);
    return files;
}

// The file as the budget's own (its categories, its notes ...), for a message about two of
// its lists.
Owned AsItsOwn(const Checked& checked, const std::string& key) {
    Owned own = checked.owned;
    const std::vector<OwnList> lists = OwnListsOf(key);
    own.owner = checked.list < static_cast<int>(lists.size())
                    ? lists[static_cast<size_t>(checked.list)].holds
                    : "the items of its category \"" + Mid(own.joined, key.size() + 1) + "\"";
    return own;
}

// A renamed budget's list `taker` would be stored under the name of its list `taken` now.
std::string OwnSharedNameMessage(const Owned& taker, const Owned& taken, const std::string& formerKey,
                                 const std::string& newKey) {
    std::string text = "The budget \"" + Mid(formerKey, 3) + "\" cannot be renamed \"" + Mid(newKey, 3) +
                       "\": " + taker.owner + " would be stored under the name of the file that holds " +
                       taken.owner + " now, and one would show the other's.";
    auto categoryOf = [](const Owned& owned, const std::string& key) {
        return owned.category ? Mid(owned.joined, key.size() + 1) : std::string();
    };
    const std::string takerCategory = categoryOf(taker, newKey), takenCategory = categoryOf(taken, formerKey);
    if (taker.category || taken.category) {
        auto named = [](const std::string& key, const std::string& category) {
            return "\"" + Mid(key, 3) + "\"" + (category.empty() ? "" : " followed by \"" + category + "\"");
        };
        text += " A category is stored under its budget's name followed by its own: " +
                named(newKey, takerCategory) + " makes the name that " + named(formerKey, takenCategory) +
                " makes.";
    }
    if (taker.file.name != taken.file.name) text += kFoldedNamesAreOne;
    const std::string category = taken.category ? takenCategory : takerCategory;
    if (category.empty()) return text + " Please choose another name for the budget.";
    return text + " Please rename the category \"" + category +
           "\" first, or choose another name for the budget.";
}

// A file already lies under a new name of the renamed budget and is not its own.
std::string LyingFileMessage(const File& file, const std::string& formerKey, const std::string& newKey) {
    const std::string newName = Mid(newKey, 3);
    return "The budget \"" + Mid(formerKey, 3) + "\" cannot be renamed \"" + newName + "\": the file \"" +
           Trim(file.name) + "\" already lies in " + FolderOf(file.folder)->NativePath() +
           ", and no budget names it. Pennyloft does not write over a file it does not know. A new budget "
           "named \"" +
           newName +
           "\" takes such files as its own, so that you can look at them or delete them. Please "
           "choose another name for the budget.";
}

// "" when no file of the budget under its new key (`after`) is, by name or as the file it
// is, the file that another of its lists keeps under its key before, and none lies there
// yet but the file itself of its own list (a rename in another case where names fold). Any
// other file there is no budget's: the rename would write over it, and deleting what the
// rename wrote after a failure would take it along.
std::string OwnFileRefusal(const std::vector<Checked>& after, const Budget& renamed,
                           const std::string& formerKey) {
    const std::vector<Checked> before = CheckedFiles({formerKey, renamed.categories}, false);
    std::map<FoldedKey, const Checked*> held;
    std::map<std::string, const Checked*> heldFiles;
    for (const auto& checked : before) {
        for (const auto& key : checked.keys)
            held.emplace(key, &checked);
        if (!checked.identity.empty()) heldFiles.emplace(checked.identity, &checked);
    }
    auto refusal = [&](const Checked& taker, const Checked& taken) {
        return OwnSharedNameMessage(AsItsOwn(taker, renamed.key), AsItsOwn(taken, formerKey), formerKey,
                                    renamed.key);
    };
    for (const auto& checked : after) {
        for (const auto& key : checked.keys)
            if (auto found = held.find(key); found != held.end() && found->second->list != checked.list)
                return refusal(checked, *found->second);
        if (checked.identity.empty()) continue;
        const auto found = heldFiles.find(checked.identity);
        if (found == heldFiles.end()) return LyingFileMessage(checked.owned.file, formerKey, renamed.key);
        if (found->second->list != checked.list) return refusal(checked, *found->second);
    }
    return "";
}

std::string SharedNameMessage(const Owned& mine, const Owned& theirs, bool category) {
    std::string subject = mine.owner;
    subject[0] = 'T';
    return subject + " and " + theirs.owner +
           " would be stored under one name, so one would overwrite the other." + WhyOneName(mine, theirs) +
           " Please choose another name for the " + (category ? "category." : "budget.");
}
} // namespace

std::string OlderName(const std::string& fileName) {
    return Mid(fileName, 3);
}

std::string FoundName(const std::string& fileName) {
    auto folder = ListboxManager::ProgramDataFolder;
    auto file = folder ? folder->Child(fileName) : nullptr;
    if (file && file->Exists()) return fileName;
    auto older = folder ? folder->Child(OlderName(fileName)) : nullptr;
    return older && older->Exists() ? OlderName(fileName) : fileName;
}

std::set<File> CategoryFiles(const std::string& key, const std::string& category) {
    std::set<File> files;
    AddListFile(files, key + category + "ExpenseData");
    return files;
}

std::set<File> FilesOf(const Budget& budget) {
    std::set<File> files = OwnFilesOf(budget.key);
    for (const auto& category : budget.categories)
        files.merge(CategoryFiles(budget.key, category));
    return files;
}

std::vector<std::string> CategoryNamesOf(const Listbox& categories, int exceptRow) {
    std::vector<std::string> names;
    for (int row = 1; row < categories.ListCount(); ++row)
        if (row != exceptRow) names.push_back(categories.Cell(row, 1));
    return names;
}

std::vector<std::string> StoredCategoryNames(const std::string& key, std::string* unknownWhy) {
    std::vector<std::string> names;
    auto folder = ListboxManager::ProgramDataFolder;
    auto file = folder ? folder->Child(FoundName(key + "CategoryData")) : nullptr;
    const FolderItem::TextRead read = file ? file->ReadTextFile() : FolderItem::TextRead{};
    if (read.state == FolderItem::TextRead::State::Failed && unknownWhy)
        *unknownWhy = ListboxManager::UnreadableWhy(file, read.error);
    if (!read.stream) return names;
    while (!read.stream->EndOfFile()) {
        std::string line = read.stream->ReadLine();
        if (!line.empty()) names.push_back(NthField(line, "@@@", 2));
    }
    return names;
}

std::string UnknownCategoriesWhy(const std::vector<Budget>& budgets) {
    for (const auto& budget : budgets)
        if (!budget.unknownWhy.empty()) return budget.unknownWhy;
    return "";
}

const char* const kBudgetListFile = "BookList";

std::string ReadBudgetList(std::vector<std::string>& keys) {
    keys.clear();
    auto support = ListboxManager::SupportFolder();
    auto list = support ? support->Child(kBudgetListFile) : nullptr;
    const FolderItem::TextRead read = list ? list->ReadTextFile() : FolderItem::TextRead{};
    if (read.state == FolderItem::TextRead::State::Failed)
        return ListboxManager::UnreadableWhy(list, read.error);
    while (read.stream && !read.stream->EndOfFile()) {
        std::string key(read.stream->ReadLineView());
        if (key.empty()) continue;
        keys.push_back(key.starts_with("  ") ? std::move(key) : "  " + key);
    }
    return "";
}

const char* const kFormerNamesFile = "FormerNames";

std::string RenameNoteText(const RenameNote& note) {
    std::string text = note.former.key + "\n" + note.newKey + "\n";
    for (const auto& category : note.former.categories)
        text += category + "\n";
    return text;
}

FormerNamesRead ReadRenameNote(RenameNote& note) {
    auto support = ListboxManager::SupportFolder();
    return ReadRenameNote(note, support ? support->Child(kFormerNamesFile) : nullptr);
}

FormerNamesRead ReadRenameNote(RenameNote& note, const Ref<FolderItem>& file) {
    // Two keys and more categories than a budget can carry, each name at most the 255
    // bytes of a folder entry: a larger file is no note of ours, and is not read whole.
    constexpr size_t kLargestNote = 4098 * 256;
    const FolderItem::TextRead read = file ? file->ReadTextFile(kLargestNote) : FolderItem::TextRead{};
    if (read.state == FolderItem::TextRead::State::Absent) return FormerNamesRead::Absent;
    if (read.state == FolderItem::TextRead::State::Failed)
        return read.error == EFBIG ? FormerNamesRead::NotARecord : FormerNamesRead::Unreadable;
    TextInputStream* stream = read.stream.get();
    note = {{stream->ReadLine(), {}}, stream->ReadLine()};
    while (!stream->EndOfFile())
        if (std::string category = stream->ReadLine(); !category.empty())
            note.former.categories.push_back(category);
    auto isKey = [](const std::string& key) {
        return key.compare(0, 2, "  ") == 0 && !Trim(Mid(key, 3)).empty();
    };
    return isKey(note.former.key) && isKey(note.newKey) && note.former.key != note.newKey
               ? FormerNamesRead::Read
               : FormerNamesRead::NotARecord;
}

std::set<std::string> BudgetsOfFiles(const std::vector<std::string>& paths) {
    std::vector<std::string> keys;
    RenameNote note;
    if (ReadRenameNote(note) == FormerNamesRead::Read)
        keys.insert(keys.end(), {note.former.key, note.newKey});
    std::vector<std::string> listed;
    ReadBudgetList(listed);
    keys.insert(keys.end(), listed.begin(), listed.end());
    std::set<std::string> budgets;
    for (const std::string& path : paths) {
        const std::string entry = std::filesystem::path(path).filename().string();
        // A temporary stands for the file it replaces; one of the rename note tells the
        // budget it renames.
        const bool temporary = FileSystem::IsTemporaryName(entry);
        const std::string name = temporary ? FileSystem::FinalNameOf(entry) : entry;
        RenameNote renamed;
        if (name == kFormerNamesFile && temporary &&
            ReadRenameNote(renamed, New<FolderItem>(path)) == FormerNamesRead::Read)
            budgets.insert(renamed.former.key);
        for (const std::string_view suffix : {"CategoryData", "Notes", "Resources"})
            if (name.starts_with("  ") && name.ends_with(suffix) && name.size() > suffix.size() + 2)
                budgets.insert(name.substr(0, name.size() - suffix.size()));
        if (!name.ends_with("ExpenseData")) continue;
        const std::string* longest = nullptr;
        for (const std::string& key : keys)
            if (name.starts_with(key) && (!longest || key.size() > longest->size())) longest = &key;
        if (longest) budgets.insert(*longest);
    }
    return budgets;
}

std::string NameRefusal(const std::string& name, const Naming& naming, const std::vector<Budget>& others) {
    const std::vector<Checked> mine = CheckedFiles(naming.budget, naming.categoriesOnly);
    std::vector<std::string> fileNames;
    for (const auto& checked : mine)
        fileNames.push_back(checked.owned.file.name);
    if (auto refusal = StoredNameRefusal(name, fileNames); !refusal.empty()) return refusal;
    // A clash with files that cannot be read is a clash no one can see.
    if (auto unknown = UnknownCategoriesWhy(others); !unknown.empty())
        return "Pennyloft cannot tell whether that name is free: " + unknown +
               ". Please try again once it can be read.";
    std::vector<Owned> theirs;
    for (const auto& other : others)
        AddOwnedFiles(theirs, other, false);

    std::map<FoldedKey, const Owned*> taken;
    for (const auto& owned : theirs)
        for (auto& key : FoldedKeys(owned.file))
            taken.emplace(std::move(key), &owned);
    for (const auto& checked : mine)
        for (const auto& key : checked.keys)
            if (auto found = taken.find(key); found != taken.end())
                return SharedNameMessage(checked.owned, *found->second, naming.categoriesOnly);

    // A new name that already reaches a file of another's, though the names differ: a file
    // system that folds names its own way, or a link.
    std::map<std::string, const Owned*> existing;
    for (const auto& checked : mine)
        if (!checked.identity.empty()) existing.emplace(checked.identity, &checked.owned);
    if (!existing.empty())
        for (const auto& owned : theirs)
            if (auto found = existing.find(IdentityOf(owned.file)); found != existing.end())
                return SharedNameMessage(*found->second, owned, naming.categoriesOnly);
    return naming.formerKey.empty() ? "" : OwnFileRefusal(mine, naming.budget, naming.formerKey);
}

void DeleteUnlessNamed(const std::set<File>& files, const std::vector<Budget>& others) {
    if (!UnknownCategoriesWhy(others).empty()) return;
    std::set<File> named;
    for (const auto& other : others)
        named.merge(FilesOf(other));
    std::set<std::string> kept;
    bool keptKnown = false;
    for (const auto& file : files) {
        if (named.contains(file)) continue;
        auto folder = FolderOf(file.folder);
        auto item = folder ? folder->Child(file.name) : nullptr;
        // A folder this copy no longer holds is another's to change.
        if (!item || !item->Exists() || !DataFolderLock::MayWriteIn(folder->NativePath())) continue;
        if (!keptKnown) {
            for (const auto& other : named)
                if (auto identity = IdentityOf(other); !identity.empty()) kept.insert(identity);
            keptKnown = true;
        }
        if (!kept.contains(item->FileIdentity())) item->Delete();
    }
}
} // namespace BudgetFileNames
