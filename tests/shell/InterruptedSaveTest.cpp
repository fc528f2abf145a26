// A change of several files stopped dead between two of its renames (a kill, a power cut)
// is finished whole by the next start, and one stopped before its record was whole is
// undone whole: never a mix of old and new files, never a temporary left behind.
#include "ScriptedResponder.h"
#include "TestEnvironment.h"

#include "platform/Application.h"
#include "platform/FileSystem.h"
#include "platform/FolderItem.h"
#include "platform/Testing.h"
#include "shell/Startup.h"
#include "storage/ListboxManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sys/stat.h>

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

void WriteOldFiles() {
    for (const auto& name : kNames)
        TestEnv::WriteFile(Books() + "/" + name, "old\n");
}

// Every file of the change holds its new text, and nothing else is left.
void ExpectFinishedWhole() {
    for (const auto& name : kNames)
        EXPECT_EQ(TestEnv::ReadFile(Books() + "/" + name), "new " + name + "\n") << name;
    EXPECT_EQ(Entries(), std::set<std::string>(kNames.begin(), kNames.end()));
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

// A record left by a killed save, whose file was replaced by a later save before any start
// finished the record: the later save stays, the record is dropped unreplayed, and its
// temporaries are swept.
TEST(InterruptedSave, RecordOfFilesChangedSinceIsDroppedUnreplayed) {
    for (size_t replaced : {size_t{0}, size_t{1}}) {
        SCOPED_TRACE("later save of " + kNames[replaced]);
        fs::remove_all(TestEnv::DataHome());
        for (const auto& name : kNames)
            TestEnv::WriteFile(Books() + "/" + name, "old\n");
        SaveKilledBeforeRename(1);
        ASSERT_TRUE(
            ListboxManager::WriteFilesTogether(New<FolderItem>(Books()), {{kNames[replaced], "555.55\n"}}));

        StartUp();
        EXPECT_EQ(TestEnv::ReadFile(Books() + "/" + kNames[replaced]), "555.55\n");
        EXPECT_EQ(TestEnv::ReadFile(Books() + "/" + kNames[2]), "old\n")
            << "nothing of the record is replayed";
        EXPECT_EQ(Entries(), std::set<std::string>(kNames.begin(), kNames.end()));
        LayerTesting::Reset();
    }
}

// A record cut short at any byte, as a kill while it was written leaves it (no rename was
// made yet), is removed without a word, and the old files stay. A whole record changed in
// one byte anywhere may be of a change half made: it is set aside, and its folder keeps every
// temporary of the change, which may hold the only copy of a file.
TEST(InterruptedSave, RecordCutShortIsRemovedAndOneChangedInAnyByteIsSetAside) {
    WriteOldFiles();
    SaveKilledBeforeRename(0);
    std::set<std::string> before = Entries();
    std::string record;
    for (const auto& name : before)
        if (name.starts_with(".pennyloft-change-")) record = Books() + "/" + name;
    ASSERT_FALSE(record.empty());
    before.erase(fs::path(record).filename().string());
    const std::string whole = TestEnv::ReadFile(record);
    auto books = New<FolderItem>(Books());
    for (size_t length = 0; length < whole.size(); ++length) {
        TestEnv::WriteFile(record, whole.substr(0, length));
        books->FinishInterruptedChanges();
        ASSERT_EQ(Entries(), before) << "cut at " << length;
    }
    // Each byte with its lowest bit turned, and each made a "9" (a length that runs past the end).
    for (size_t at = 0; at < 2 * whole.size(); ++at) {
        std::string changed = whole;
        char& byte = changed[at % whole.size()];
        byte = at < whole.size() ? static_cast<char>(byte ^ 1) : byte == '9' ? '8' : '9';
        TestEnv::WriteFile(record, changed);
        books->FinishInterruptedChanges();
        EXPECT_EQ(books->DeleteLeftoverTemporaries(), 0);
        std::set<std::string> after = Entries();
        ASSERT_EQ(std::erase_if(after,
                                [](const std::string& name) {
                                    return name.starts_with(".pennyloft-set-aside-change-");
                                }),
                  1u)
            << "changed at " << at;
        EXPECT_EQ(after, before) << "changed at " << at;
        for (const auto& name : Entries())
            if (name.starts_with(".pennyloft-set-aside-change-")) fs::remove(Books() + "/" + name);
    }
    for (const auto& name : kNames)
        EXPECT_EQ(TestEnv::ReadFile(Books() + "/" + name), "old\n");
}

// A file of the change whose attributes alone changed since (its mode, a flag set and
// taken away again) holds what the record saw: the change is finished.
TEST(InterruptedSave, ChangeIsFinishedWhenOnlyTheAttributesOfItsFilesChanged) {
    WriteOldFiles();
    SaveKilledBeforeRename(1);
    for (const auto& name : kNames)
        fs::permissions(Books() + "/" + name, fs::perms::owner_read | fs::perms::owner_write);

    StartUp();
    ExpectFinishedWhole();
}

// A change of a budget's list in the support folder and of its files in Books and Notes is
// one change: killed between two renames, it is finished whole at the next start.
TEST(InterruptedSave, ChangeAcrossTheSupportFolderAndItsSubfoldersIsFinishedWhole) {
    const std::string support = TestEnv::DataHome() + "/pennyloft/Application Support/Pennyloft";
    const std::vector<std::string> paths = {support + "/BookList", Books() + "/  TripCategoryData",
                                            support + "/Notes/  TripNotes"};
    for (const auto& path : paths)
        TestEnv::WriteFile(path, "old\n");
    std::vector<Ref<TextOutputStream>> streams;
    std::vector<TextOutputStream*> closing;
    for (const auto& path : paths) {
        streams.push_back(New<FolderItem>(path)->CreateTextFile());
        ASSERT_TRUE(streams.back());
        streams.back()->Write("new\n");
        closing.push_back(streams.back().get());
    }
    size_t seen = 0;
    LayerTesting::BeforeEachRename([&](const std::string&) {
        if (seen++ == 1) throw Killed();
    });
    EXPECT_THROW(TextOutputStream::CloseTogether(closing), Killed);
    LayerTesting::BeforeEachRename(nullptr);

    StartUp();
    for (const auto& path : paths)
        EXPECT_EQ(TestEnv::ReadFile(path), "new\n") << path;
    for (const std::string& folder : {support, Books(), support + "/Notes"})
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_TRUE(entry.is_directory() || entry.path().filename() == "BookList" ||
                        entry.path().filename().string().starts_with("  Trip"))
                << entry.path();
}

namespace {
// A record as a hand or a damaged disk may leave it: whole, with a valid checksum and the
// true identities of what its names reach, but names of any kind.
struct RawEntry {
    std::string subfolder, temporary, final;
};

std::string Field(std::string_view text) {
    return std::to_string(text.size()) + "\n" + std::string(text) + "\n";
}

// What a name reaches from the folder, as the kernel takes it (up to a NUL).
std::string Reached(const std::string& folder, const RawEntry& entry, const std::string& name) {
    if (name.starts_with("/")) return name;
    return folder + (entry.subfolder.empty() ? "" : "/" + entry.subfolder) + "/" + name;
}

// In the record format with the device number in front, which `device` stands for when
// it is given (the number the disk had before it was mounted again).
std::string IdentityOf(const std::string& path, bool stamp, std::optional<dev_t> device = std::nullopt) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return "absent";
    std::string text = std::to_string(device.value_or(info.st_dev)) + " " + std::to_string(info.st_ino);
    if (stamp)
        for (long long value :
             {static_cast<long long>(info.st_size), static_cast<long long>(info.st_mtim.tv_sec),
              static_cast<long long>(info.st_mtim.tv_nsec), static_cast<long long>(info.st_ctim.tv_sec),
              static_cast<long long>(info.st_ctim.tv_nsec)})
            text += " " + std::to_string(value);
    return text;
}

void WriteRawRecord(const std::string& folder, const std::vector<RawEntry>& entries, int number,
                    std::optional<dev_t> device = std::nullopt) {
    std::string text = "pennyloft change 2\n" + Field(std::to_string(1000 + number));
    for (const RawEntry& entry : entries)
        text += Field(entry.subfolder) + Field(entry.temporary) + Field(entry.final) +
                Field(IdentityOf(Reached(folder, entry, entry.temporary), false, device)) +
                Field(IdentityOf(Reached(folder, entry, entry.final), true, device));
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char checksum[17];
    std::snprintf(checksum, sizeof checksum, "%016llx", static_cast<unsigned long long>(hash));
    TestEnv::WriteFile(folder + "/.pennyloft-change-fuzz" + std::to_string(10 + number % 90),
                       text + "end " + checksum + "\n");
}

// Every file and link under the roots, with its text or target.
std::map<std::string, std::string> Tree(std::initializer_list<std::string> roots) {
    std::map<std::string, std::string> tree;
    for (const std::string& root : roots)
        for (const auto& entry : fs::recursive_directory_iterator(root))
            tree[entry.path().string()] = entry.is_symlink() ? "-> " + fs::read_symlink(entry.path()).string()
                                          : entry.is_directory() ? "folder"
                                                                 : TestEnv::ReadFile(entry.path().string());
    return tree;
}
} // namespace

// Records of valid checksum whose names reach out of their folder (absolute, "..", through
// a link, a NUL inside, another long file's temporary, the program's own lock file) are
// void whole: nothing anywhere is renamed, not even their one fair entry.
TEST(InterruptedSave, RecordNamingAnythingButItsOwnFilesIsVoidWhole) {
    const std::string support = TestEnv::DataHome() + "/pennyloft/Application Support/Pennyloft";
    const std::string outside = TestEnv::Root() + "/outside", moved = TestEnv::Root() + "/moved";
    const std::string longA = std::string(230, 'n') + "A", longB = std::string(230, 'n') + "B";
    std::string temporaryOfA = FileSystem::TemporaryNamePattern(longA);
    temporaryOfA.replace(temporaryOfA.size() - 6, 6, "abcdef");
    const std::string cutStem = "." + longA.substr(0, 200) + ".tmp-abcdef";
    const std::string toOutside = fs::relative(outside, Books()).string();
    const RawEntry fair = {"Books", ".  TripFoodExpenseData.tmp-fair01", "  TripFoodExpenseData"};
    const std::vector<RawEntry> hostile = {
        {"Books", outside + "/.victim.tmp-abcdef", outside + "/victim"},
        {"Books", toOutside + "/.victim.tmp-abcdef", toOutside + "/victim"},
        {"..", ".victim.tmp-abcdef", "victim"},
        {"Books", ".link/victim.tmp-abcdef", "link/victim"}, // each name whole is "." + the other
        {"Books/link", ".victim.tmp-abcdef", "victim"},
        {"Notes", ".victim.tmp-abcdef", "victim"}, // Notes is a link out of the folder
        {"Books", std::string(".hidden\0x.tmp-abcdef", 20), std::string("hidden\0x", 8)},
        {"Books", temporaryOfA, longB},
        {"Books", cutStem, longB},
        {"Books", "..pennyloft.lock.tmp-abcdef", ".pennyloft.lock"},
        {"Books", "", "  TripRentExpenseData"},
        {"Books", ".  TripFoodExpenseData.tmp-fair01", "."},
        {"", ".Books.tmp-abcdef", "Books"},
    };
    auto arrange = [&] {
        for (const auto& folder : {TestEnv::DataHome(), outside, moved})
            fs::remove_all(folder);
        TestEnv::WriteFile(Books() + "/" + fair.final, "old\n");
        TestEnv::WriteFile(Books() + "/" + fair.temporary, "new\n");
        for (const std::string& folder : {outside, moved}) {
            TestEnv::WriteFile(folder + "/victim", "victim\n");
            TestEnv::WriteFile(folder + "/.victim.tmp-abcdef", "planted\n");
        }
        fs::create_symlink(outside, Books() + "/link");
        fs::create_symlink(outside, Books() + "/.link");
        TestEnv::WriteFile(outside + "/victim.tmp-abcdef", "planted\n");
        fs::create_symlink(moved, support + "/Notes");
        TestEnv::WriteFile(Books() + "/.hidden", "hidden temporary\n");
        TestEnv::WriteFile(Books() + "/hidden", "hidden\n");
        TestEnv::WriteFile(Books() + "/" + longB, "B\n");
        TestEnv::WriteFile(Books() + "/" + temporaryOfA, "A's temporary\n");
        TestEnv::WriteFile(Books() + "/" + cutStem, "cut\n");
        TestEnv::WriteFile(Books() + "/.pennyloft.lock", "");
        TestEnv::WriteFile(Books() + "/..pennyloft.lock.tmp-abcdef", "lock\n");
        TestEnv::WriteFile(support + "/.Books.tmp-abcdef", "");
    };
    arrange();
    const auto before = Tree({TestEnv::DataHome(), outside, moved});
    auto finish = [&] {
        for (const std::string& folder : {support, Books()})
            New<FolderItem>(folder)->FinishInterruptedChanges();
    };

    // The fair entry alone is finished: the records are well made, only their names void them.
    WriteRawRecord(support, {fair}, 0);
    finish();
    EXPECT_EQ(TestEnv::ReadFile(Books() + "/" + fair.final), "new\n");

    std::mt19937 random(23);
    // Each hostile entry once, then random sets of them.
    for (size_t round = 0; round < hostile.size() + 40; ++round) {
        arrange();
        std::vector<RawEntry> entries = {fair};
        if (round < hostile.size()) entries.push_back(hostile[round]);
        for (size_t i = 0, count = round < hostile.size() ? 0 : 1 + random() % 3; i < count; ++i)
            entries.push_back(hostile[random() % hostile.size()]);
        std::shuffle(entries.begin(), entries.end(), random);
        std::string described;
        for (const auto& entry : entries)
            described += "[" + entry.subfolder + "|" + entry.temporary + "|" + entry.final + "] ";
        SCOPED_TRACE(described);
        WriteRawRecord(support, entries, static_cast<int>(round));
        finish();
        ASSERT_EQ(Tree({TestEnv::DataHome(), outside, moved}), before);
    }
}

// A Books, Notes or Resources folder that is a link to a folder elsewhere is one the budgets
// are written in, held by the lock: the start tidies it there as its own. What a killed save
// left is swept, and a record that is none is set aside and told (the temporaries beside it
// then wait, as it may have named them), while nothing else there is touched and no link
// within it is followed.
TEST(InterruptedSave, TidyUpReachesALinkedFolderAndFollowsNoLinkWithin) {
    const std::string support = TestEnv::DataHome() + "/pennyloft/Application Support/Pennyloft";
    const std::string elsewhere = TestEnv::Root() + "/elsewhere", beyond = TestEnv::Root() + "/beyond";
    const std::string temporary = elsewhere + "/.Trip.tmp-abcdef", kept = elsewhere + "/kept";
    for (const bool withRecord : {false, true})
        for (const char* name : {"Books", "Notes", "Resources"}) {
            SCOPED_TRACE(std::string(name) + (withRecord ? " with a record that is none" : ""));
            for (const std::string& folder : {TestEnv::DataHome(), elsewhere, beyond})
                fs::remove_all(folder);
            TestEnv::WriteFile(temporary, "a save killed half-way\n");
            if (withRecord) TestEnv::WriteFile(elsewhere + "/.pennyloft-change-abcdef", "not a record\n");
            TestEnv::WriteFile(kept, "a file of the user's\n");
            TestEnv::WriteFile(beyond + "/.Other.tmp-abcdef", "beyond a link\n");
            fs::create_symlink(beyond, elsewhere + "/inner");
            fs::create_directories(support);
            fs::create_symlink(elsewhere, support + "/" + name);
            const auto beyondBefore = Tree({beyond});
            auto told = std::make_shared<ScriptedResponder>();
            InstallResponder(told);
            StartUp();

            auto tree = Tree({elsewhere});
            size_t setAside = 0;
            for (auto entry = tree.begin(); entry != tree.end();) {
                if (!fs::path(entry->first).filename().string().starts_with(".pennyloft-set-aside-change-")) {
                    ++entry;
                    continue;
                }
                EXPECT_EQ(entry->second, "not a record\n");
                ++setAside;
                entry = tree.erase(entry);
            }
            std::map<std::string, std::string> expected = {{kept, "a file of the user's\n"},
                                                           {elsewhere + "/inner", "-> " + beyond}};
            if (withRecord) expected[temporary] = "a save killed half-way\n";
            EXPECT_EQ(setAside, withRecord ? 1u : 0u);
            EXPECT_EQ(tree, expected);
            EXPECT_EQ(Tree({beyond}), beyondBefore);
            EXPECT_EQ(told->messages.size(), withRecord ? 1u : 0u);
            LayerTesting::Reset();
        }
}

// A save of several files killed between its renames in a Books folder that is a link to a
// folder elsewhere is finished there by the next start, as in a Books of its own.
TEST(InterruptedSave, ChangeInALinkedBooksFolderIsFinishedAtTheNextStart) {
    const std::string elsewhere = TestEnv::Root() + "/elsewhere";
    for (size_t renames : {size_t{0}, size_t{1}, size_t{2}}) {
        SCOPED_TRACE("renames done " + std::to_string(renames));
        fs::remove_all(TestEnv::DataHome());
        fs::remove_all(elsewhere);
        fs::create_directories(elsewhere);
        fs::create_directories(fs::path(Books()).parent_path());
        fs::create_symlink(elsewhere, Books());
        WriteOldFiles();
        SaveKilledBeforeRename(renames);
        StartUp();
        ExpectFinishedWhole();
        LayerTesting::Reset();
    }
}

// A change cut before its renames is finished when the disk comes back under another
// device number (mounted again through another loop, USB or NVMe device): records know
// their files within their folder, never by device. Here a record of the format that kept
// the device number, which is read without it, has the number the disk had before.
TEST(InterruptedSave, ChangeIsFinishedWhenTheDiskComesBackUnderAnotherDeviceNumber) {
    WriteOldFiles();
    SaveKilledBeforeRename(0);
    std::vector<RawEntry> entries;
    for (const auto& name : Entries()) {
        if (name.starts_with(".pennyloft-change-")) fs::remove(Books() + "/" + name);
        for (const auto& final : kNames)
            if (FileSystem::IsTemporaryFor(name, final)) entries.push_back({"", name, final});
    }
    ASSERT_EQ(entries.size(), kNames.size());
    struct stat info {};
    ASSERT_EQ(::stat(Books().c_str(), &info), 0);
    WriteRawRecord(Books(), entries, 0, info.st_dev + 7);

    StartUp();
    ExpectFinishedWhole();
}

// A record whose file has the form of a writer's temporary is void: two of its entries
// could otherwise chain, the first renaming a file over the second's temporary, which the
// second then puts in place of a file the record never gave it.
TEST(InterruptedSave, RecordChainingTwoRenamesIsVoid) {
    const std::string a = Books() + "/A";
    TestEnv::WriteFile(a, "a\n");
    TestEnv::WriteFile(Books() + "/.A.tmp-aaaaaa", "A's new text\n");
    TestEnv::WriteFile(Books() + "/..A.tmp-aaaaaa.tmp-bbbbbb", "chained\n");
    WriteRawRecord(Books(), {{"", "..A.tmp-aaaaaa.tmp-bbbbbb", ".A.tmp-aaaaaa"}, {"", ".A.tmp-aaaaaa", "A"}},
                   0);
    New<FolderItem>(Books())->FinishInterruptedChanges();
    EXPECT_EQ(TestEnv::ReadFile(a), "a\n");
    EXPECT_EQ(TestEnv::ReadFile(Books() + "/.A.tmp-aaaaaa"), "A's new text\n");
}
