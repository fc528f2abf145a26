// Speed of a budget's rename in place, at a family's size (10 categories of 50 items) and at
// 50 categories, beside a floor that writes the same files with the same safety, as the
// program's writer does: the note of the rename, then the budget's files under the new name,
// then the budget list, each to a temporary file that is synced and renamed over its name;
// the note and the budget list each with their folder synced, the budget's files with each
// of their folders synced once after all are renamed; then the old files and the note go.

#include "bench/BenchProgram.h"
#include "bench/FloorFiles.h"
#include "platform/Text.h"
#include "workspace/MainWindow.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
const std::string kNames[2] = {"Family", "Famille"};

std::string Support() {
    return fs::path(dataFolder).parent_path().string();
}

// The budget "Family" on disk with `categories` categories of 50 items, its notes and links,
// alone in the budget list; nothing else.
void WriteFamily(int categories) {
    fs::remove_all(dataFolder);
    for (const std::string folder : {"/Notes", "/Resources"})
        fs::remove_all(Support() + folder);
    for (const std::string& folder : {dataFolder, Support() + "/Notes", Support() + "/Resources"})
        fs::create_directories(folder);
    fs::remove(Support() + "/FormerNames");
    const std::string key = "  " + kNames[0];
    std::ofstream(Support() + "/BookList") << key << "\n";
    std::ofstream list(dataFolder + "/" + key + "CategoryData");
    list << " @@@Totals@@@0.00@@@@@@@@@@@@@@@\n";
    for (int c = 1; c <= categories; ++c) {
        const std::string category = "Category " + std::to_string(c);
        list << " @@@" << category << "@@@500.00@@@@@@@@@@@@note@@@\n";
        std::ofstream items(dataFolder + "/" + key + category + "ExpenseData");
        for (int i = 0; i < 50; ++i)
            items << "Item " << i << "@@@10.25@@@9.10@@@@@@memo@@@\n";
    }
    std::ofstream(Support() + "/Notes/" + key + "Notes") << "Pack light.\n";
    std::ofstream(Support() + "/Resources/" + key + "Resources") << "Site@@@https://example.org/@@@web###\n";
}

// The main window with the family's budget of `categories` categories open, as after a
// click on it. The budget open before (of an earlier run) is closed before the disk is set.
Ref<class MainWindow> OpenFamily(int categories) {
    auto main = MainWindow();
    main->budgetList->DeleteAllRows();
    WriteFamily(categories);
    main->budgetList->AddRow("BUDGETS");
    main->budgetList->AddRow("  " + kNames[0]);
    main->budgetList->SetListIndex(1);
    return main;
}

// The rename as the user makes it: the name typed into the budget's row, ended by Return.
void Rename(const Ref<class MainWindow>& main, const std::string& name) {
    main->budgetList->SimulateDoubleClick(1, 0);
    main->budgetList->UserEditText(name);
    main->budgetList->UserKey(Chr(13));
    if (main->budgetList->Cell(1, 0) != "  " + name) std::abort();
}

void Categories(benchmark::internal::Benchmark* b) {
    b->ArgName("categories")->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
}

void BM_RenameBudget(benchmark::State& state) {
    SetUpProgram();
    auto main = OpenFamily(static_cast<int>(state.range(0)));
    int turn = 0;
    for (auto _ : state)
        Rename(main, kNames[++turn % 2]);
}
BENCHMARK(BM_RenameBudget)->Apply(Categories);

std::string TemporaryOf(const std::string& path) {
    return fs::path(path).parent_path() / ("." + fs::path(path).filename().string() + ".tmp");
}

// A temporary written and synced, then renamed over the file.
void WriteAndRename(const std::string& path, const std::string& bytes) {
    const std::string temporary = TemporaryOf(path);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fsync(fd) != 0 || ::close(fd) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0)
        std::abort();
}

// One file as the writer puts it in place: written, renamed, its folder synced.
void WriteDurably(const std::string& path, const std::string& bytes) {
    WriteAndRename(path, bytes);
    SyncFolder(fs::path(path).parent_path());
}

// The budget's files under one key: each with its folder and its name without the key.
struct KeyedFile {
    std::string folder, rest;
};

void BM_RenameBudgetFloor(benchmark::State& state) {
    SetUpProgram();
    const int categories = static_cast<int>(state.range(0));
    WriteFamily(categories);
    std::vector<KeyedFile> files = {{dataFolder, "CategoryData"},
                                    {Support() + "/Notes", "Notes"},
                                    {Support() + "/Resources", "Resources"}};
    for (int c = 1; c <= categories; ++c)
        files.push_back({dataFolder, "Category " + std::to_string(c) + "ExpenseData"});
    int turn = 0;
    for (auto _ : state) {
        const std::string from = "  " + kNames[turn % 2], to = "  " + kNames[++turn % 2];
        WriteDurably(Support() + "/FormerNames", from + "\n" + to + "\n");
        for (const KeyedFile& file : files)
            WriteAndRename(file.folder + "/" + to + file.rest, ReadAll(file.folder + "/" + from + file.rest));
        for (const std::string& folder : {dataFolder, Support() + "/Notes", Support() + "/Resources"})
            SyncFolder(folder);
        WriteDurably(Support() + "/BookList", to + "\n");
        for (const KeyedFile& file : files)
            if (::unlink((file.folder + "/" + from + file.rest).c_str()) != 0) std::abort();
        if (::unlink((Support() + "/FormerNames").c_str()) != 0) std::abort();
    }
}
BENCHMARK(BM_RenameBudgetFloor)->Apply(Categories);
} // namespace
