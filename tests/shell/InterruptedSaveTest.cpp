// A change of several files stopped dead between two of its renames (a kill, a power cut)
// is finished whole by the next start, and one stopped before its record was whole is
// undone whole: never a mix of old and new files, never a temporary left behind.
#include "ScriptedResponder.h"
#include "TestEnvironment.h"

#include "platform/Application.h"
#include "platform/FileSystem.h"
#include "platform/FolderItem.h"
#include "platform/Testing.h"
#include "shell/App.h"
#include "shell/Startup.h"
#include "storage/ListboxManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <linux/fs.h>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Writes "old" into each file of `paths`, then "new" as one change, stopped dead before its
// second rename.
void ChangeKilledBeforeSecondRename(const std::vector<std::string>& paths) {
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
    ChangeKilledBeforeSecondRename(paths);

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
// a link, a NUL inside, another long file's temporary, the program's own lock file) rename
// nothing anywhere, not even their one fair entry.
TEST(InterruptedSave, RecordNamingAnythingButItsOwnFilesRenamesNothing) {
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

    // The fair entry alone is finished: the records are well made, only their names stop them.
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
        // A record naming a folder that is none by the rule (a link not held as a data folder)
        // is kept for a start that can open it; nothing else changes.
        auto after = Tree({TestEnv::DataHome(), outside, moved});
        std::erase_if(after, [](const auto& entry) {
            return fs::path(entry.first).filename().string().starts_with(".pennyloft-change-");
        });
        ASSERT_EQ(after, before);
    }
}

// A Books, Notes, Resources or Preferences folder that is a link to a folder elsewhere is one
// the program writes in, held by the lock: the start tidies it there as its own. What a killed save
// left is swept, and a record that is none is set aside and told (the temporaries beside it
// then wait, as it may have named them), while nothing else there is touched and no link
// within it is followed.
TEST(InterruptedSave, TidyUpReachesALinkedFolderAndFollowsNoLinkWithin) {
    const std::string support = TestEnv::DataHome() + "/pennyloft/Application Support/Pennyloft";
    const std::string elsewhere = TestEnv::Root() + "/elsewhere", beyond = TestEnv::Root() + "/beyond";
    const std::string temporary = elsewhere + "/.Trip.tmp-abcdef", kept = elsewhere + "/kept";
    for (const bool withRecord : {false, true})
        for (const std::string name : {"Books", "Notes", "Resources", "../../Preferences"}) {
            SCOPED_TRACE(name + (withRecord ? " with a record that is none" : ""));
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

// A record whose file has the form of a writer's temporary renames nothing: two of its entries
// could otherwise chain, the first renaming a file over the second's temporary, which the
// second then puts in place of a file the record never gave it.
TEST(InterruptedSave, RecordChainingTwoRenamesRenamesNothing) {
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

namespace {
std::string Support() {
    return TestEnv::DataHome() + "/pennyloft/Application Support/Pennyloft";
}

std::vector<std::string> NamesStartingWith(const std::string& folder, std::string_view prefix) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(prefix)) names.push_back(entry.path().filename());
    return names;
}

std::string RecordIn(const std::string& folder) {
    const auto records = NamesStartingWith(folder, ".pennyloft-change-");
    return records.size() == 1 ? folder + "/" + records.front() : std::string();
}

std::shared_ptr<ScriptedResponder> StartTold() {
    auto told = std::make_shared<ScriptedResponder>();
    InstallResponder(told);
    StartUp();
    return told;
}
} // namespace

// A record whose change renamed a file was whole once: cut afterwards (a damaged disk, a
// hand), at a field's end or in a field, or with an empty line where a length belongs, it is
// set aside with every temporary beside it and told, never removed as one a kill cut while
// it was written. An empty length line is damage even where nothing was renamed yet.
TEST(InterruptedSave, RecordCutAfterItsChangeBeganIsSetAsideWithItsTemporaries) {
    struct Case {
        const char* name;
        size_t renames;
        std::function<std::string(const std::string&)> cut;
    };
    // The first entry ends after the header, the stamp field and its five fields.
    auto firstEntryEnd = [](const std::string& whole) {
        size_t at = whole.find('\n') + 1;
        for (int field = 0; field < 6; ++field) {
            const size_t newline = whole.find('\n', at);
            at = newline + 1 + std::stoul(whole.substr(at, newline - at)) + 1;
        }
        return at;
    };
    const Case cases[] = {
        {"at the end of its first entry", 1,
         [&](const std::string& w) { return w.substr(0, firstEntryEnd(w)); }},
        {"in a field of its second entry", 1,
         [&](const std::string& w) { return w.substr(0, firstEntryEnd(w) + 5); }},
        {"with an empty length line, one rename made", 1,
         [&](const std::string& w) { return w.substr(0, firstEntryEnd(w)) + "\n"; }},
        {"with an empty length line, none made", 0,
         [&](const std::string& w) { return w.substr(0, firstEntryEnd(w)) + "\n"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(TestEnv::DataHome());
        TestEnv::WriteFile(Support() + "/BookList", "  Trip\n");
        WriteOldFiles();
        SaveKilledBeforeRename(c.renames);
        const std::string record = RecordIn(Books());
        ASSERT_FALSE(record.empty());
        TestEnv::WriteFile(record, c.cut(TestEnv::ReadFile(record)));
        std::set<std::string> before = Entries();
        before.erase(fs::path(record).filename().string());
        const std::vector<std::string> contents = Contents();

        auto told = StartTold();
        std::set<std::string> after = Entries();
        EXPECT_EQ(std::erase_if(after,
                                [](const std::string& name) {
                                    return name.starts_with(".pennyloft-set-aside-change-");
                                }),
                  1u);
        EXPECT_EQ(after, before) << "every temporary is kept";
        EXPECT_EQ(Contents(), contents);
        ASSERT_EQ(told->messages.size(), 1u);
        EXPECT_NE(told->messages[0].message.find("the budget \"Trip\""), std::string::npos)
            << told->messages[0].message;
        LayerTesting::Reset();
    }
}

// An empty file under a set-aside record's name (an older start killed between making the
// name and renaming the record onto it) is no record: it goes unannounced, and the
// temporaries beside it are tidied. A record that lies under its own name and under a
// set-aside name (a start killed between the link and the unlink that set it aside where the
// file system cannot rename without replacing) is one record set aside, told once.
TEST(InterruptedSave, HalfMadeSetAsideLeavesNothingThatAlarms) {
    TestEnv::WriteFile(Books() + "/.pennyloft-set-aside-change-abcdef", "");
    TestEnv::WriteFile(Books() + "/.  TripFoodExpenseData.tmp-abcdef", "a save killed half-way\n");
    WriteOldFiles();
    auto told = StartTold();
    EXPECT_TRUE(told->messages.empty());
    EXPECT_EQ(Entries(), std::set<std::string>(kNames.begin(), kNames.end()));
    LayerTesting::Reset();

    TestEnv::WriteFile(Books() + "/.pennyloft-change-abcdef", "damaged\n");
    ASSERT_EQ(::link((Books() + "/.pennyloft-change-abcdef").c_str(),
                     (Books() + "/.pennyloft-set-aside-change-abcdef").c_str()),
              0);
    told = StartTold();
    EXPECT_EQ(told->messages.size(), 1u);
    EXPECT_EQ(NamesStartingWith(Books(), ".pennyloft-change-"), std::vector<std::string>{});
    EXPECT_EQ(NamesStartingWith(Books(), ".pennyloft-set-aside-change-"),
              std::vector<std::string>{".pennyloft-set-aside-change-abcdef"});
    LayerTesting::Reset();

    // Where the file system cannot rename without replacing, a record is set aside through a
    // second link; killed between the two steps, the next start finds it as above.
    fs::remove(Books() + "/.pennyloft-set-aside-change-abcdef");
    TestEnv::WriteFile(Books() + "/.pennyloft-change-abcdef", "damaged\n");
    LayerTesting::SetAsideByLinking([] { throw Killed(); });
    EXPECT_THROW(New<FolderItem>(Books())->FinishInterruptedChanges(), Killed);
    LayerTesting::SetAsideByLinking(nullptr);
    EXPECT_EQ(NamesStartingWith(Books(), ".pennyloft-change-").size(), 1u);
    told = StartTold();
    EXPECT_EQ(told->messages.size(), 1u);
    EXPECT_EQ(NamesStartingWith(Books(), ".pennyloft-change-"), std::vector<std::string>{});
    EXPECT_EQ(NamesStartingWith(Books(), ".pennyloft-set-aside-change-").size(), 1u);
}

// Whatever a start has to tell is told in one notice: several records set aside, each with
// the budget its kept temporaries belong to, and the folder where they lie.
TEST(InterruptedSave, SeveralRecordsSetAsideAreToldInOneNoticeNamingTheirBudgets) {
    const std::vector<std::string> budgets = {"Trip", "Camp", "Home"};
    for (size_t i = 0; i < budgets.size(); ++i) {
        TestEnv::WriteFile(Books() + "/.pennyloft-change-abcde" + std::to_string(i), "damaged\n");
        TestEnv::WriteFile(Books() + "/.  " + budgets[i] + "CategoryData.tmp-abcde" + std::to_string(i),
                           "kept\n");
    }
    auto told = StartTold();
    ASSERT_EQ(told->messages.size(), 1u);
    const std::string& notice = told->messages[0].message;
    for (const std::string& budget : budgets)
        EXPECT_NE(notice.find("\"" + budget + "\""), std::string::npos) << budget << ": " << notice;
    EXPECT_NE(notice.find(" in " + Books()), std::string::npos) << notice;
    EXPECT_EQ(NamesStartingWith(Books(), ".pennyloft-set-aside-change-").size(), budgets.size());
    EXPECT_EQ(NamesStartingWith(Books(), ".  ").size(), budgets.size()) << "the temporaries are kept";
}

// Under a temporary's name may lie what no writer made: a pipe beside a record set aside,
// named as a temporary of the rename note whose budget the notice looks up, is
// refused at once (the start goes on) and named; a link there is not followed out.
TEST(InterruptedSave, PipeOrLinkUnderATemporarysNameHoldsUpNoStartAndIsNamed) {
    const std::string outside = TestEnv::Root() + "/outside";
    TestEnv::WriteFile(outside, "  Elsewhere\n");
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "a pipe" : "a link");
        fs::remove_all(TestEnv::DataHome());
        TestEnv::WriteFile(Support() + "/.pennyloft-set-aside-change-abcdef", "damaged\n");
        const std::string odd = Support() + "/.FormerNames.tmp-abcdef";
        if (pipe)
            ASSERT_EQ(::mkfifo(odd.c_str(), 0600), 0);
        else
            fs::create_symlink(outside, odd);
        // A start held up by the pipe would never come back: it is stopped, and fails.
        ::alarm(60);
        auto told = StartTold();
        ::alarm(0);
        ASSERT_EQ(told->messages.size(), 1u);
        const std::string& notice = told->messages[0].message;
        EXPECT_NE(notice.find(".FormerNames.tmp-abcdef"), std::string::npos) << notice;
        EXPECT_EQ(notice.find("Elsewhere"), std::string::npos) << notice;
        EXPECT_TRUE(fs::is_symlink(odd) || fs::is_fifo(odd));
        LayerTesting::Reset();
    }
}

// A record whose folders cannot be opened (Books a link to a disk not connected) tells
// nothing of its files: it is kept with its temporaries and told, and the start that reaches
// the folder again finishes the change.
TEST(InterruptedSave, RecordWhoseFoldersCannotBeOpenedIsKeptAndToldThenFinished) {
    const std::string elsewhere = TestEnv::Root() + "/elsewhere", gone = TestEnv::Root() + "/not connected";
    fs::create_directories(elsewhere);
    fs::create_directories(Support());
    fs::create_directory_symlink(elsewhere, Books());
    const std::vector<std::string> paths = {Support() + "/BookList", Books() + "/  TripCategoryData",
                                            Books() + "/  TripFoodExpenseData"};
    for (const auto& path : paths)
        TestEnv::WriteFile(path, "");
    ASSERT_TRUE(App::OpenDataFolder());
    ChangeKilledBeforeSecondRename(paths);
    LayerTesting::Reset();
    const std::string record = RecordIn(Support());
    ASSERT_FALSE(record.empty());

    fs::remove(Books());
    fs::create_directory_symlink(gone, Books());
    auto told = StartTold();
    const auto texts = told->MessageTexts();
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& text) {
                                return text.find(Books() + " cannot be opened") != std::string::npos;
                            }),
              1)
        << ::testing::PrintToString(texts);
    EXPECT_TRUE(fs::exists(record));
    LayerTesting::Reset();

    fs::remove(Books());
    fs::create_directory_symlink(elsewhere, Books());
    told = StartTold();
    EXPECT_TRUE(told->messages.empty());
    for (const auto& path : paths)
        EXPECT_EQ(TestEnv::ReadFile(path), "new\n") << path;
    for (const auto& name : NamesStartingWith(Support(), "."))
        EXPECT_EQ(name, ".pennyloft.lock");
    for (const auto& name : NamesStartingWith(elsewhere, "."))
        EXPECT_EQ(name, ".pennyloft.lock");
}

// The budget list is read by one rule wherever it is read: a line that lost the key's two
// leading blanks (a file edited by hand) is that budget's key still, in the list as in the
// notice of a change set aside, which names the budget of an expense file by it.
TEST(InterruptedSave, NoticeNamesTheBudgetOfAListLineWithoutItsBlanks) {
    TestEnv::WriteFile(Support() + "/BookList", "Trip\n");
    TestEnv::WriteFile(Books() + "/.pennyloft-change-abcdef", "damaged\n");
    TestEnv::WriteFile(Books() + "/.  TripFoodExpenseData.tmp-abcdef", "kept\n");
    auto told = StartTold();
    ASSERT_EQ(told->messages.size(), 1u);
    EXPECT_NE(told->messages[0].message.find("the budget \"Trip\""), std::string::npos)
        << told->messages[0].message;
}

namespace {
// Makes the folder one whose entries cannot be removed or added, as a folder on a disk that
// can only be read, even for the administrator; false where the file system cannot.
bool SetImmutable(const std::string& folder, bool on) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    const bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                      (flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL,
                       ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (fd >= 0) ::close(fd);
    return done;
}
} // namespace

// A record with nothing left to do (its files changed since by a later save) that cannot be
// removed, its folder one that cannot be changed, is told as such: not as one that could not
// be read.
TEST(InterruptedSave, StaleRecordThatCannotBeRemovedIsToldAsSuch) {
    WriteOldFiles();
    SaveKilledBeforeRename(1);
    ASSERT_TRUE(ListboxManager::WriteFilesTogether(New<FolderItem>(Books()), {{kNames[0], "555.55\n"}}));
    if (!SetImmutable(Books(), true)) GTEST_SKIP() << "this file system keeps no folder from being changed";
    auto told = StartTold();
    SetImmutable(Books(), false);
    ASSERT_EQ(told->messages.size(), 1u);
    const std::string& notice = told->messages[0].message;
    EXPECT_NE(notice.find("could not remove it"), std::string::npos) << notice;
    EXPECT_EQ(notice.find("could not be read"), std::string::npos) << notice;
    EXPECT_FALSE(RecordIn(Books()).empty());
}
