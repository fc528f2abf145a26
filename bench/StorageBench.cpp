// Speed of the per-edit recalculation and save, and of loading a large expense list,
// each beside the floor of what the file system work alone costs.

#include "platform/Testing.h"
#include "platform/Text.h"
#include "storage/ListboxManager.h"
#include "workspace/MainWindow.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
std::string dataFolder;

void SetUpProgram() {
    static bool done = false;
    if (done) return;
    done = true;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char pattern[] = "/tmp/pennyloft-bench-XXXXXX";
    std::string root = mkdtemp(pattern);
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    dataFolder = root + "/Books";
    fs::create_directories(dataFolder);
    static int argc = 1;
    static char name[] = "pennyloft_bench";
    static char* argv[] = {name, nullptr};
    LayerTesting::Init(argc, argv);
    ListboxManager::ProgramDataFolder = New<FolderItem>(dataFolder);
}

// A budget of 200 categories whose shown category holds `items` expense items.
Ref<class MainWindow> LargeBudget(int items) {
    auto main = MainWindow();
    main->budgetList->DeleteAllRows();
    main->budgetList->AddRow("BUDGETS");
    main->budgetList->AddRow("  Big");
    main->budgetList->SetListIndex(1);
    main->theBudget = "  Big";
    main->categoryBox->DeleteAllRows();
    main->categoryBox->AddRow({" ", "Totals", "0.00", "", "", "", ""});
    for (int i = 1; i < 200; ++i)
        main->categoryBox->AddRow({" ", "Category " + std::to_string(i), "1000.00", "0.00", "0.00", "0.00", "note"});
    main->categoryBox->SetListIndex(1);
    main->theCategory = "Category 1";
    main->expenseBox->DeleteAllRows();
    for (int i = 0; i < items; ++i)
        main->expenseBox->AddRow({"Item " + std::to_string(i), Str(10 + i % 90) + ".25", Str(i % 70) + ".10", "", "memo"});
    return main;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void PlainWrite(const std::string& path, const std::string& bytes) {
    std::string temp = path + ".plain-tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::close(fd);
    if (std::rename(temp.c_str(), path.c_str()) != 0) std::abort();
}

void BM_RecalcAndSave(benchmark::State& state) {
    SetUpProgram();
    auto main = LargeBudget(10000);
    for (auto _ : state) main->getDiff(0);
}
BENCHMARK(BM_RecalcAndSave)->Unit(benchmark::kMillisecond);

void BM_PlainAtomicWrite(benchmark::State& state) {
    SetUpProgram();
    auto main = LargeBudget(10000);
    main->getDiff(0);
    const std::string categories = ReadAll(dataFolder + "/  BigCategoryData");
    const std::string expenses = ReadAll(dataFolder + "/  BigCategory 1ExpenseData");
    for (auto _ : state) {
        PlainWrite(dataFolder + "/floor-categories", categories);
        PlainWrite(dataFolder + "/floor-expenses", expenses);
    }
}
BENCHMARK(BM_PlainAtomicWrite)->Unit(benchmark::kMillisecond);

const std::string kLargeFile = "  LargeItemsExpenseData";

void WriteLargeExpenseFile() {
    static bool written = false;
    if (written) return;
    written = true;
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "Item " + std::to_string(i) + "@@@" + std::to_string(10 + i % 90) + ".25@@@" +
                std::to_string(i % 70) + ".10@@@0.00@@@memo " + std::to_string(i) + "@@@\n";
    PlainWrite(dataFolder + "/" + kLargeFile, text);
}

void BM_LoadListBox(benchmark::State& state) {
    SetUpProgram();
    WriteLargeExpenseFile();
    auto main = MainWindow();
    for (auto _ : state) {
        ListboxManager::loadListBox(main->expenseBox, kLargeFile);
        benchmark::DoNotOptimize(main->expenseBox->ListCount());
    }
}
BENCHMARK(BM_LoadListBox)->Unit(benchmark::kMillisecond);

void BM_ReadAndSplit(benchmark::State& state) {
    SetUpProgram();
    WriteLargeExpenseFile();
    for (auto _ : state) {
        std::string text = ReadAll(dataFolder + "/" + kLargeFile);
        std::vector<std::vector<std::string>> rows;
        size_t begin = 0;
        while (begin < text.size()) {
            size_t end = text.find('\n', begin);
            if (end == std::string::npos) end = text.size();
            rows.push_back(Split(text.substr(begin, end - begin), "@@@"));
            begin = end + 1;
        }
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_ReadAndSplit)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
