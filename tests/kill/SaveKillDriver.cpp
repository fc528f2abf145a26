// The driver of the kill test (scripts/kill-test.sh): the program's own saves of a
// recalculation and renames of the budget, run in a loop to be killed at random instants,
// and the program's own start that follows, which then checks what is on disk.
//
//   save_kill_driver prepare <data home> <reference folder>
//       saves both contents once and keeps copies of the files of each
//   save_kill_driver loop <data home> <ready file>
//       takes the data as the program does, then saves the two contents in turn, renaming
//       the budget between its two names after each save, for ever; the ready file appears
//       once the loop runs
//   save_kill_driver check <data home> <reference folder>
//       starts as the program does and prints what it finds; exit 0 when the budget list
//       names one of the two keys, every file of that budget comes whole from one change,
//       each category holds its own items, and nothing else is left in the program's folders
//
// A recalculation writes the category file (its totals) and the expense file (its items)
// as one change; the two contents differ in one amount spent, so a category file and an
// expense file of different changes are told apart. The budget's second category is
// "BCategory 1": a rename that gave one category's file to the other ("Big" renamed "BigB")
// is refused, so a category found holding the other's items, or an item in no file, is a
// fault of the change, whenever the kill came.

#include "bench/LargeBudget.h"
#include "platform/FolderItem.h"
#include "platform/Testing.h"
#include "platform/Text.h"
#include "shell/App.h"
#include "storage/ListboxManager.h"
#include "workspace/MainWindow.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {
const std::string kKeys[2] = {"  Big", "  Bag"};
const std::string kShown = "Category 1", kOther = "BCategory 1";
constexpr int kItems = 10000;

std::string CategoriesOf(const std::string& key) {
    return key + "CategoryData";
}
std::string ItemsOf(const std::string& key, const std::string& category) {
    return key + category + "ExpenseData";
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Books() {
    return ListboxManager::ProgramDataFolder->NativePath();
}

std::string Support() {
    return ListboxManager::SupportFolder()->NativePath();
}

// The key the budget list names, "" when it names none or more than one.
std::string StoredKey() {
    const std::string list = ReadAll(Support() + "/BookList");
    const size_t end = list.find('\n');
    return end != std::string::npos && end + 1 == list.size() ? list.substr(0, end) : std::string();
}

void KeepCopy(const std::string& name, const std::string& copy) {
    fs::copy_file(Books() + "/" + name, copy, fs::copy_options::overwrite_existing);
}

// The files of the budget under `key`, and the notes of that key: anything else in the
// support folder, the data folder, the notes or the links is left over.
int CountLeftovers(const std::string& key) {
    const std::set<std::string> expected = {"Books/" + CategoriesOf(key),
                                            "Books/" + ItemsOf(key, kShown),
                                            "Books/" + ItemsOf(key, kOther),
                                            "Notes/" + key + "Notes",
                                            "BookList",
                                            "Books",
                                            "Notes",
                                            "Resources"};
    int leftovers = 0;
    // Books, Notes and Resources are looked into wherever a link of the user's leads.
    std::error_code ignoreMissing;
    for (const std::string folder : {"", "Books", "Notes", "Resources"})
        for (const auto& entry : fs::directory_iterator(fs::path(Support()) / folder, ignoreMissing)) {
            const std::string name = entry.path().lexically_relative(Support()).string();
            if (!expected.contains(name)) {
                std::printf("left over: %s\n", name.c_str());
                ++leftovers;
            }
        }
    return leftovers;
}

int Check(const std::string& references) {
    const std::string key = StoredKey();
    const bool named = key == kKeys[0] || key == kKeys[1];
    const std::string others = ReadAll(references + "/other expenses");
    const std::string shownText = ReadAll(Books() + "/" + ItemsOf(key, kShown));
    const std::string otherText = ReadAll(Books() + "/" + ItemsOf(key, kOther));
    auto generation = [&](const std::string& text, const std::string& reference) {
        if (text == ReadAll(references + "/A " + reference)) return 'A';
        if (text == ReadAll(references + "/B " + reference)) return 'B';
        return '?';
    };
    const char c = generation(ReadAll(Books() + "/" + CategoriesOf(key)), "categories");
    const char e = generation(shownText, "expenses"), o = generation(otherText, "expenses");
    // Whole files, but a category holds the other's items.
    const bool swapped = shownText == others || o != '?';
    const bool torn =
        !named || c == '?' || (e == '?' && shownText != others) || (otherText != others && o == '?');
    const bool mixed = !torn && !swapped && c != e;
    const int leftovers = named ? CountLeftovers(key) : 0;
    std::printf("torn=%d mixed=%d swapped=%d leftovers=%d key=%s categories=%c expenses=%c\n", torn, mixed,
                swapped, leftovers, key.c_str(), c, e);
    return torn || mixed || swapped || leftovers > 0 ? 1 : 0;
}

// The budget as the loop edits it, under the key the budget list names: the shown
// category's items, and a second category whose file under one key is the shown
// category's under the other.
Ref<class MainWindow> Budget(const std::string& key) {
    auto main = LargeBudget(kItems);
    main->budgetList->SetCell(1, 0, key);
    main->theBudget = key;
    main->notesKey = key;
    main->categoryBox->SetCell(2, 1, kOther);
    return main;
}

// The rename as the user makes it, in place in the budget list.
void Rename(const Ref<class MainWindow>& main, const std::string& key) {
    main->budgetList->SimulateDoubleClick(1, 0);
    main->budgetList->UserEditText(key.substr(2));
    main->budgetList->UserKey(Chr(13));
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s prepare|loop|check <data home> <folder or file>\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1], other = argv[3];
    setenv("XDG_DATA_HOME", argv[2], 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    LayerTesting::Init(qtArgc, argv);
    if (!App::OpenDataFolder()) {
        std::printf("locked: another copy still holds the data\n");
        return 3;
    }
    // The main window opens as at every start, finishing what a rename left to do.
    if (mode == "check") return MainWindow() ? Check(other) : 2;

    if (mode == "prepare") {
        auto main = Budget(kKeys[0]);
        fs::create_directories(other);
        ListboxManager::WriteFileContents(ListboxManager::ProgramDataFolder, ItemsOf(kKeys[0], kOther),
                                          "Other item@@@5.00@@@1.00@@@@@@memo@@@\n");
        KeepCopy(ItemsOf(kKeys[0], kOther), other + "/other expenses");
        for (bool second : {false, true}) {
            EditOneItem(main, second);
            const std::string tag = second ? "B " : "A ";
            KeepCopy(CategoriesOf(kKeys[0]), other + "/" + tag + "categories");
            KeepCopy(ItemsOf(kKeys[0], kShown), other + "/" + tag + "expenses");
        }
        main->saveBooks();
        main->saveNotes(kKeys[0]);
        return 0;
    }
    std::string key = StoredKey();
    auto main = Budget(key);
    EditOneItem(main, false);
    std::ofstream(other) << "ready\n";
    for (bool second = true;; second = !second) {
        EditOneItem(main, second);
        key = key == kKeys[0] ? kKeys[1] : kKeys[0];
        Rename(main, key);
    }
}
