// Speed of the per-edit recalculation and save, and of loading a large expense list,
// each beside a floor that does the same file system work with the same safety: the
// save's floor writes the same two files' bytes through temporary files, fsyncs them,
// records the change, renames them and fsyncs the folder, as the program does; the load's floor reads the
// file and splits it into rows of cells, also for a file damaged by a line of 50 MB.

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
#include <filesystem>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
std::string dataFolder;

void SetUpProgram() {
    static bool done = false;
    if (done) return;
    done = true;
    // Freed memory stays with the allocator instead of going back to the system after each
    // iteration: otherwise whichever benchmark ran before decides whether every iteration
    // pays for page faults, the floor's and the program's alike, and the ratios swing.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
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

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int OpenTemporary(const std::string& path) {
    int fd = ::open((path + ".floor-tmp").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    return fd;
}

void WriteAndSync(int fd, const std::string& bytes) {
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    if (::fsync(fd) != 0 || ::close(fd) != 0) std::abort();
}

void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) std::abort();
    ::close(fd);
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

// Answers the notice that a line is shown shortened, as a person would, without waiting.
class NoticeResponder : public Responder {
  public:
    int Message(const MessageRequest&) override { return 0; }
    bool OpenURL(const std::string&) override { return false; }
    bool LaunchFile(const std::string&) override { return false; }
    void Beep() override {}
    void RunModal(Window&) override {}
    Ref<FolderItem> ChooseFile(const FileDialogRequest&) override { return nullptr; }
    Ref<MenuItem> PopUp(const PopUpRequest&) override { return nullptr; }
    bool PageSetup(PageLayout&) override { return false; }
    std::optional<PrintDestination> Print(const PageLayout&, const std::string&) override {
        return std::nullopt;
    }
};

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
    InstallResponder(std::make_shared<NoticeResponder>());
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

BENCHMARK_MAIN();
