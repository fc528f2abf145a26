#include "storage/BudgetFileNames.h"

#include "platform/FolderItem.h"
#include "platform/Listbox.h"
#include "platform/Text.h"
#include "storage/ListboxManager.h"
#include "storage/StoredText.h"

namespace BudgetFileNames {
namespace {
Ref<FolderItem> FolderOf(Folder folder) {
    if (folder == Folder::Data) return ListboxManager::ProgramDataFolder;
    auto support = ListboxManager::SupportFolder();
    return support ? support->Child(folder == Folder::Notes ? "Notes" : "Resources") : nullptr;
}

// A list file of the data folder under its full name and under the one the reader falls
// back to.
void AddListFile(std::set<File>& files, const std::string& fileName) {
    files.insert({Folder::Data, FolderItem::StoredName(fileName)});
    files.insert({Folder::Data, FolderItem::StoredName(OlderName(fileName))});
}

std::set<File> OwnFilesOf(const std::string& key) {
    std::set<File> files;
    AddListFile(files, key + "CategoryData");
    AddListFile(files, key + "ExpenseData");
    files.insert({Folder::Notes, FolderItem::StoredName(key + "Notes")});
    files.insert({Folder::Links, FolderItem::StoredName(key + "Resources")});
    return files;
}

// The first of `files` that is also in `others`, or nullptr.
const File* FirstShared(const std::set<File>& files, const std::set<File>& others) {
    for (const auto& file : files)
        if (others.contains(file)) return &file;
    return nullptr;
}

std::string SharedFileMessage(const File& file, const std::string& owner) {
    return "That name would use the file \"" + file.name + "\", which is also the file of " + owner +
           ": one would overwrite the other. Please enter a different name.";
}

std::string BudgetName(const std::string& key) {
    return "the budget \"" + Mid(key, 3) + "\"";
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

std::vector<std::string> StoredCategoryNames(const std::string& key) {
    std::vector<std::string> names;
    auto folder = ListboxManager::ProgramDataFolder;
    auto file = folder ? folder->Child(FoundName(key + "CategoryData")) : nullptr;
    auto stream = file && file->Exists() ? file->OpenAsTextFile() : nullptr;
    if (!stream) return names;
    while (!stream->EndOfFile()) {
        std::string line = stream->ReadLine();
        if (!line.empty()) names.push_back(NthField(line, "@@@", 2));
    }
    stream->Close();
    return names;
}

std::string NameRefusal(const std::string& name, const std::set<File>& files,
                        const std::vector<Budget>& others) {
    std::vector<std::string> fileNames;
    for (const auto& file : files)
        fileNames.push_back(file.name);
    if (auto refusal = StoredNameRefusal(name, fileNames); !refusal.empty()) return refusal;
    for (const auto& other : others) {
        if (const File* shared = FirstShared(files, OwnFilesOf(other.key)))
            return SharedFileMessage(*shared, BudgetName(other.key));
        for (const auto& category : other.categories)
            if (const File* shared = FirstShared(files, CategoryFiles(other.key, category)))
                return SharedFileMessage(*shared,
                                         "the category \"" + category + "\" of " + BudgetName(other.key));
    }
    return "";
}

void DeleteUnlessNamed(const std::set<File>& files, const std::vector<Budget>& others) {
    std::set<File> named;
    for (const auto& other : others)
        named.merge(FilesOf(other));
    for (const auto& file : files) {
        if (named.contains(file)) continue;
        auto folder = FolderOf(file.folder);
        auto item = folder ? folder->Child(file.name) : nullptr;
        if (item && item->Exists()) item->Delete();
    }
}
} // namespace BudgetFileNames
