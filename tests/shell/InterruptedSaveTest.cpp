// A change of several files stopped dead between two of its renames (a kill, a power cut)
// is finished whole by the next start, and one stopped before its record was whole is
// undone whole: never a mix of old and new files, never a temporary left behind.
#include "ScriptedResponder.h"
#include "TestEnvironment.h"

#include "platform/Application.h"
#include "platform/ChangeJournal.h"
#include "platform/Testing.h"
#include "shell/Startup.h"
#include "storage/ListboxManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {
std::string Books() {
    return TestEnv::DataHome() + "/pennyloft/Application Support/Pennyloft/Books";
}
const std::vector<std::string> kNames = {"  TripCategoryData", "  TripFoodExpenseData",
                                         "  TripRentExpenseData"};

// What a kill leaves: nothing after the instant runs, no stream cleans up.
struct Killed {};

std::set<std::string> Entries() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(Books()))
        names.insert(entry.path().filename().string());
    return names;
}

std::vector<std::string> Contents() {
    std::vector<std::string> texts;
    for (const auto& name : kNames)
        texts.push_back(TestEnv::ReadFile(Books() + "/" + name));
    return texts;
}

// Saves new texts of the three files as one change, stopped dead before rename `renames`.
void SaveKilledBeforeRename(size_t renames) {
    std::vector<std::string> texts;
    for (const auto& name : kNames)
        texts.push_back("new " + name + "\n");
    std::vector<ListboxManager::FileText> files;
    for (size_t i = 0; i < kNames.size(); ++i)
        files.push_back({kNames[i], texts[i]});
    size_t seen = 0;
    LayerTesting::BeforeEachRename([&](const std::string&) {
        if (seen++ == renames) throw Killed();
    });
    EXPECT_THROW(ListboxManager::WriteFilesTogether(New<FolderItem>(Books()), files), Killed);
    LayerTesting::BeforeEachRename(nullptr);
}

void StartUp() {
    _Startup();
    RaiseApplicationOpen();
}
} // namespace

TEST(InterruptedSave, NextStartFinishesTheChangeOrLeavesItUndoneWhole) {
    const std::vector<std::string> oldTexts = {"old categories\n", "old food\n", "old rent\n"};
    std::vector<std::string> newTexts;
    for (const auto& name : kNames)
        newTexts.push_back("new " + name + "\n");
    struct Case {
        size_t renamesDone;
        bool tornRecord; // killed while the record itself was being written
        bool finished;
    } cases[] = {{0, false, true}, {1, false, true}, {2, false, true}, {0, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("renames done " + std::to_string(c.renamesDone) + (c.tornRecord ? ", torn record" : ""));
        fs::remove_all(TestEnv::DataHome());
        for (size_t i = 0; i < kNames.size(); ++i)
            TestEnv::WriteFile(Books() + "/" + kNames[i], oldTexts[i]);
        SaveKilledBeforeRename(c.renamesDone);
        std::set<std::string> records;
        for (const auto& name : Entries())
            if (name.starts_with(".pennyloft-change-")) records.insert(name);
        ASSERT_EQ(records.size(), 1u);
        if (c.tornRecord) {
            const std::string record = Books() + "/" + *records.begin();
            fs::resize_file(record, fs::file_size(record) - 5);
        }

        StartUp();
        EXPECT_EQ(Contents(), c.finished ? newTexts : oldTexts);
        EXPECT_EQ(Entries(), std::set<std::string>(kNames.begin(), kNames.end()));
        LayerTesting::Reset();
    }
    EXPECT_TRUE(Script().messages.empty());
}
