// The driver of the kill test (scripts/kill-test.sh): the program's own save of a
// recalculation, run in a loop to be killed at random instants, and the program's own
// start that follows, which then checks what is on disk.
//
//   save_kill_driver prepare <data home> <reference folder>
//       saves both contents once and keeps copies of the two files of each
//   save_kill_driver loop <data home> <ready file>
//       takes the data as the program does, then saves the two contents in turn, for ever;
//       the ready file appears once the loop runs
//   save_kill_driver check <data home> <reference folder>
//       starts as the program does and prints what it finds; exit 0 when the two files
//       come whole from one change and nothing else is left in the data folder
//
// A recalculation writes the category file (its totals) and the expense file (its items)
// as one change; the two contents differ in one amount spent, so a category file and an
// expense file of different changes are told apart.

#include "bench/LargeBudget.h"
#include "platform/FolderItem.h"
#include "platform/Testing.h"
#include "shell/App.h"
#include "storage/ListboxManager.h"
#include "workspace/MainWindow.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {
const std::string kCategories = "  BigCategoryData", kExpenses = "  BigCategory 1ExpenseData";
constexpr int kItems = 10000;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Books() {
    return ListboxManager::ProgramDataFolder->NativePath();
}

void KeepCopy(const std::string& name, const std::string& copy) {
    fs::copy_file(Books() + "/" + name, copy, fs::copy_options::overwrite_existing);
}

int Check(const std::string& references) {
    int leftovers = 0;
    for (const auto& entry : fs::directory_iterator(Books())) {
        const std::string name = entry.path().filename().string();
        if (name != kCategories && name != kExpenses) ++leftovers;
    }
    const std::string categories = ReadAll(Books() + "/" + kCategories);
    const std::string expenses = ReadAll(Books() + "/" + kExpenses);
    auto generation = [&](const std::string& text, const std::string& file) {
        if (text == ReadAll(references + "/A " + file)) return 'A';
        if (text == ReadAll(references + "/B " + file)) return 'B';
        return '?';
    };
    const char c = generation(categories, "categories"), e = generation(expenses, "expenses");
    const bool torn = c == '?' || e == '?';
    const bool mixed = !torn && c != e;
    std::printf("torn=%d mixed=%d leftovers=%d categories=%c expenses=%c\n", torn, mixed, leftovers, c, e);
    return torn || mixed || leftovers > 0 ? 1 : 0;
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
    if (mode == "check") return Check(other);

    auto main = LargeBudget(kItems);
    if (mode == "prepare") {
        fs::create_directories(other);
        for (bool second : {false, true}) {
            EditOneItem(main, second);
            const std::string tag = second ? "B " : "A ";
            KeepCopy(kCategories, other + "/" + tag + "categories");
            KeepCopy(kExpenses, other + "/" + tag + "expenses");
        }
        return 0;
    }
    EditOneItem(main, false);
    std::ofstream(other) << "ready\n";
    for (bool second = true;; second = !second)
        EditOneItem(main, second);
}
