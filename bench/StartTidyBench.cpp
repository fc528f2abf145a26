// Speed of the start's tidy of the data folders with 1,000 budgets (a category file and
// three expense files each in Books, notes and links beside them), beside a floor that does
// the least the tidy must: open each folder and list it once, looking at every name for the
// program's own records and temporaries. The tidy finds none here, as at almost every start,
// so the ratio shows what it costs beyond listing each folder once.

#include "platform/ChangeJournal.h"
#include "platform/FileSystem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr int kBudgets = 1000;

// The data home's folders as a start tidies them, filled once.
const std::vector<std::string>& DataFolders() {
    static std::vector<std::string> folders = [] {
        char pattern[] = "/tmp/pennyloft-tidy-bench-XXXXXX";
        const std::string support = std::string(mkdtemp(pattern)) + "/Application Support/Pennyloft";
        std::vector<std::string> made = {fs::path(support).parent_path().parent_path() / "Preferences",
                                         support, support + "/Books", support + "/Notes",
                                         support + "/Resources"};
        for (const std::string& folder : made)
            fs::create_directories(folder);
        std::ofstream list(support + "/BookList");
        for (int budget = 0; budget < kBudgets; ++budget) {
            const std::string key = "  Budget " + std::to_string(budget);
            list << key << "\n";
            for (const std::string& name : {key + "CategoryData", key + "FoodExpenseData",
                                            key + "RentExpenseData", key + "TripExpenseData"})
                std::ofstream(support + "/Books/" + name) << "1@@@2@@@\n";
            std::ofstream(support + "/Notes/" + key + "Notes") << "notes\n";
            std::ofstream(support + "/Resources/" + key + "Resources") << "links\n";
        }
        std::ofstream(made.front() + "/AppName_WindowData") << "0\n";
        return made;
    }();
    return folders;
}

void BM_StartTidy(benchmark::State& state) {
    const std::vector<std::string>& folders = DataFolders();
    for (auto _ : state)
        benchmark::DoNotOptimize(ChangeJournal::TidyAtStart(folders));
}
BENCHMARK(BM_StartTidy)->Unit(benchmark::kMicrosecond);

void BM_StartTidyFloor(benchmark::State& state) {
    const std::vector<std::string>& folders = DataFolders();
    for (auto _ : state) {
        size_t ours = 0;
        for (const std::string& folder : folders) {
            DIR* listing = ::opendir(folder.c_str());
            while (const dirent* entry = listing ? ::readdir(listing) : nullptr) {
                const std::string_view name = entry->d_name;
                ours += name.starts_with(".pennyloft") || FileSystem::IsTemporaryName(name);
            }
            if (listing) ::closedir(listing);
        }
        benchmark::DoNotOptimize(ours);
    }
}
BENCHMARK(BM_StartTidyFloor)->Unit(benchmark::kMicrosecond);
} // namespace
