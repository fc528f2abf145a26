// Speed of the per-edit recalculation and save, and of loading and saving a large expense
// list, each beside a floor that does the same file system work with the same safety: the
// edit's floor writes the same two files' bytes through temporary files, fsyncs them,
// records the change, renames them and fsyncs the folder, as the program does; the whole
// list's save floor does so for its one file; the load's floor reads the file and splits it
// into rows of cells, also for a file damaged by a line of 50 MB.

#include "bench/BenchProgram.h"
#include "bench/FloorFiles.h"
#include "bench/LargeBudget.h"
#include "platform/Interaction.h"
#include "platform/Testing.h"
#include "platform/Text.h"
#include "platform/WidgetGrab.h"
#include "storage/ListboxManager.h"
#include "workspace/MainWindow.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
int OpenTemporary(const std::string& path) {
    int fd = ::open((path + ".floor-tmp").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    return fd;
}

void WriteAndSync(int fd, const std::string& bytes) {
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    if (::fsync(fd) != 0 || ::close(fd) != 0) std::abort();
}

// Both files written and synced before either is renamed; the names of the change written
// to a record of their own, synced with the folder, before the first rename (so that a kill
// between the renames is finished at the next start); the folder synced after the renames,
// then the record removed: what the program does for the two files of one change.
void DurableWriteBoth(const std::string& first, const std::string& firstBytes, const std::string& second,
                      const std::string& secondBytes) {
    WriteAndSync(OpenTemporary(first), firstBytes);
    WriteAndSync(OpenTemporary(second), secondBytes);
    const std::string record = dataFolder + "/floor-record";
    WriteAndSync(OpenTemporary(record),
                 first + ".floor-tmp\n" + first + "\n" + second + ".floor-tmp\n" + second + "\n");
    SyncFolder(dataFolder);
    if (std::rename((first + ".floor-tmp").c_str(), first.c_str()) != 0) std::abort();
    if (std::rename((second + ".floor-tmp").c_str(), second.c_str()) != 0) std::abort();
    SyncFolder(dataFolder);
    if (::unlink((record + ".floor-tmp").c_str()) != 0) std::abort();
}

void ItemCounts(benchmark::internal::Benchmark* b) {
    b->ArgName("items")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

void RowCounts(benchmark::internal::Benchmark* b) {
    b->ArgName("rows")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

void BM_RecalcAndSave(benchmark::State& state) {
    SetUpProgram();
    auto main = LargeBudget(static_cast<int>(state.range(0)));
    // The first recalculation after the list was filled reads and writes every row once;
    // what is measured is each edit after it.
    EditOneItem(main, true);
    bool second = false;
    for (auto _ : state) {
        EditOneItem(main, second);
        second = !second;
    }
}
BENCHMARK(BM_RecalcAndSave)->Apply(ItemCounts);

void BM_DurableWrite(benchmark::State& state) {
    SetUpProgram();
    auto main = LargeBudget(static_cast<int>(state.range(0)));
    EditOneItem(main, true);
    const std::string categories = ReadAll(dataFolder + "/  BigCategoryData");
    const std::string expenses = ReadAll(dataFolder + "/  BigCategory 1ExpenseData");
    for (auto _ : state)
        DurableWriteBoth(dataFolder + "/floor-categories", categories, dataFolder + "/floor-expenses",
                         expenses);
}
BENCHMARK(BM_DurableWrite)->Apply(ItemCounts);

std::string LargeFileName(int rows) {
    return "  Large" + std::to_string(rows) + "ExpenseData";
}

void WriteLargeExpenseFile(int rows) {
    const std::string path = dataFolder + "/" + LargeFileName(rows);
    if (fs::exists(path)) return;
    std::string text;
    for (int i = 0; i < rows; ++i)
        text += "Item " + std::to_string(i) + "@@@" + std::to_string(10 + i % 90) + ".25@@@" +
                std::to_string(i % 70) + ".10@@@0.00@@@memo " + std::to_string(i) + "@@@\n";
    std::ofstream(path, std::ios::binary) << text;
}

void BM_LoadListBox(benchmark::State& state) {
    SetUpProgram();
    const int rows = static_cast<int>(state.range(0));
    WriteLargeExpenseFile(rows);
    auto main = MainWindow();
    for (auto _ : state) {
        ListboxManager::loadListBox(main->expenseBox, LargeFileName(rows));
        benchmark::DoNotOptimize(main->expenseBox->ListCount());
    }
    main->expenseBox->DeleteAllRows();
}
BENCHMARK(BM_LoadListBox)->Apply(RowCounts);

// A whole list saved, each row's line made anew from its cells (as when the list was filled
// from another file). Only the save is timed.
[[gnu::noinline]] void SaveWholeList(const Ref<Listbox>& list) {
    ListboxManager::saveListBox(list, "  SavedExpenseData");
}

void BM_SaveListBox(benchmark::State& state) {
    SetUpProgram();
    const int rows = static_cast<int>(state.range(0));
    WriteLargeExpenseFile(rows);
    auto main = MainWindow();
    for (auto _ : state) {
        state.PauseTiming();
        ListboxManager::loadListBox(main->expenseBox, LargeFileName(rows));
        state.ResumeTiming();
        SaveWholeList(main->expenseBox);
    }
    main->expenseBox->DeleteAllRows();
}
BENCHMARK(BM_SaveListBox)->Apply(RowCounts);

// The save's floor: the same bytes written to a temporary file and synced, renamed over
// the file, and the folder synced.
void BM_DurableWriteOne(benchmark::State& state) {
    SetUpProgram();
    const int rows = static_cast<int>(state.range(0));
    WriteLargeExpenseFile(rows);
    const std::string bytes = ReadAll(dataFolder + "/" + LargeFileName(rows));
    const std::string file = dataFolder + "/floor-saved";
    for (auto _ : state) {
        WriteAndSync(OpenTemporary(file), bytes);
        if (std::rename((file + ".floor-tmp").c_str(), file.c_str()) != 0) std::abort();
        SyncFolder(dataFolder);
    }
}
BENCHMARK(BM_DurableWriteOne)->Apply(RowCounts);

void BM_ReadAndSplit(benchmark::State& state) {
    SetUpProgram();
    const int count = static_cast<int>(state.range(0));
    WriteLargeExpenseFile(count);
    for (auto _ : state) {
        std::string text = ReadAll(dataFolder + "/" + LargeFileName(count));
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
BENCHMARK(BM_ReadAndSplit)->Apply(RowCounts);

// A damaged expense file: one line of 50 MB among ordinary ones. The program reads it,
// shows the line shortened and paints the list; the floor reads the file and splits it.
const std::string kDamagedFile = "  DamagedExpenseData";

void WriteDamagedExpenseFile() {
    const std::string path = dataFolder + "/" + kDamagedFile;
    if (fs::exists(path)) return;
    std::ofstream(path, std::ios::binary) << "Taxi@@@20.00@@@25.00@@@-5.00@@@" << std::string(50 << 20, 'x')
                                          << "@@@\nHotel@@@80.00@@@80.00@@@0.00@@@@@@\n";
}

void BM_LoadDamagedLineAndPaint(benchmark::State& state) {
    SetUpProgram();
    // The notice that a line is shown shortened is taken as read, without waiting.
    InstallResponder(std::make_shared<NobodyAnswers>());
    WriteDamagedExpenseFile();
    auto main = MainWindow();
    for (auto _ : state) {
        ListboxManager::loadListBox(main->expenseBox, kDamagedFile);
        benchmark::DoNotOptimize(LayerTesting::Grab(*main->expenseBox));
    }
    main->expenseBox->DeleteAllRows();
    InstallResponder(nullptr);
}
BENCHMARK(BM_LoadDamagedLineAndPaint)->Unit(benchmark::kMillisecond);

void BM_ReadAndSplitDamagedLine(benchmark::State& state) {
    SetUpProgram();
    WriteDamagedExpenseFile();
    for (auto _ : state) {
        std::string text = ReadAll(dataFolder + "/" + kDamagedFile);
        std::vector<std::string> lines = Split(text, "\n");
        std::vector<std::vector<std::string>> rows;
        for (const auto& line : lines)
            rows.push_back(Split(line, "@@@"));
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_ReadAndSplitDamagedLine)->Unit(benchmark::kMillisecond);
} // namespace

// The windows the benchmarks made go while Qt is still there, not with the statics at exit,
// whose order the benchmarks that ran first decide.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    LayerTesting::Reset();
    return 0;
}
