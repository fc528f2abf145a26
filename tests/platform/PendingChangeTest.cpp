// A change of several files whose renames fail part-way is never left half-done: what
// was not begun is undone whole, a rename that fails once is made again at once, and a
// change that cannot be finished now is kept, its files read as it leaves them and kept
// from later changes, until it is finished in this run or at the next start. No rename
// ever puts in place a file the change did not write.
#include "platform/FileSystem.h"
#include "platform/FolderItem.h"
#include "platform/Testing.h"
#include "platform/TextStream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {
class PendingChange : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pending-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        for (const auto& name : kNames)
            Write(name, "old " + name + "\n");
    }
    void TearDown() override {
        LayerTesting::Reset();
        fs::remove_all(root_);
    }

    std::string Path(const std::string& name) const { return root_ + "/" + name; }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    // The file as a reader of the program reads it.
    std::string Read(const std::string& name) const {
        auto stream = New<FolderItem>(Path(name))->OpenAsTextFile();
        return stream ? stream->ReadAll() : "(none)";
    }
    // As it lies on disk, whatever a pending change will make of it.
    std::string OnDisk(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(root_))
            names.insert(entry.path().filename().string());
        return names;
    }
    std::set<std::string> OnlyTheFiles() const { return {kNames.begin(), kNames.end()}; }

    // Writes "new <name>" to each of `names` as one change; `failed` gets each stream's Failed.
    ChangeOutcome Save(const std::vector<std::string>& names, std::vector<bool>* failed = nullptr,
                       const std::string& text = "new ") const {
        std::vector<Ref<TextOutputStream>> streams;
        std::vector<TextOutputStream*> closing;
        for (const auto& name : names) {
            streams.push_back(New<FolderItem>(Path(name))->CreateTextFile());
            EXPECT_TRUE(streams.back());
            streams.back()->Write(text + name + "\n");
            closing.push_back(streams.back().get());
        }
        const ChangeOutcome outcome = TextOutputStream::CloseTogether(closing);
        if (failed)
            for (const auto& stream : streams)
                failed->push_back(stream->Failed());
        return outcome;
    }
    // Every rename over the file `name` fails with an I/O error while `failing` holds.
    void FailRenamesOf(const std::string& name, const bool& failing) const {
        LayerTesting::FailRenamesWith([path = Path(name), &failing](const std::string& finalPath) {
            return failing && finalPath == path ? EIO : 0;
        });
    }

    const std::vector<std::string> kNames = {"a", "b", "c"};
    std::string root_;
};
} // namespace

// The first rename fails: nothing of the change was made, so it is undone whole. A rename
// that fails once after others were made is made again at once.
TEST_F(PendingChange, NotBegunIsUndoneAndAPassingErrorIsRetriedAtOnce) {
    bool failing = true;
    FailRenamesOf("a", failing);
    std::vector<bool> failed;
    EXPECT_EQ(Save(kNames, &failed), ChangeOutcome::NotChanged);
    EXPECT_EQ(failed, (std::vector<bool>{true, true, true}));
    for (const auto& name : kNames)
        EXPECT_EQ(OnDisk(name), "old " + name + "\n");
    EXPECT_EQ(Entries(), OnlyTheFiles()) << "no temporary, no record";

    int renamesOfB = 0;
    LayerTesting::FailRenamesWith(
        [&](const std::string& path) { return path == Path("b") && renamesOfB++ == 0 ? EIO : 0; });
    EXPECT_EQ(Save(kNames), ChangeOutcome::Done);
    EXPECT_EQ(renamesOfB, 2);
    for (const auto& name : kNames)
        EXPECT_EQ(OnDisk(name), "new " + name + "\n");
    EXPECT_EQ(Entries(), OnlyTheFiles());
}

// A rename that keeps failing after one was made: the change is kept, its files read as it
// leaves them (one it makes exists already), and the files it has still to replace take no
// other change, nor are deleted or swept, until the disk lets it finish; then a later
// change goes on top of it.
TEST_F(PendingChange, KeptWhileItCannotBeFinishedAndFinishedBeforeTheNextChangeOfItsFiles) {
    bool failing = true;
    FailRenamesOf("b", failing);
    std::vector<bool> failed;
    const std::vector<std::string> names = {"a", "b", "c", "d"};
    ASSERT_EQ(Save(names, &failed), ChangeOutcome::Pending);
    EXPECT_EQ(failed, (std::vector<bool>{false, true, true, true}));
    EXPECT_TRUE(TextOutputStream::AnyChangePending());
    EXPECT_EQ(OnDisk("b"), "old b\n");
    EXPECT_FALSE(fs::exists(Path("d")));
    for (const auto& name : names)
        EXPECT_EQ(Read(name), "new " + name + "\n") << name << " reads as the change leaves it";
    EXPECT_TRUE(New<FolderItem>(Path("d"))->Exists());

    EXPECT_EQ(Save({"c"}, nullptr, "later "), ChangeOutcome::NotChanged);
    EXPECT_EQ(Save({"a"}, nullptr, "later "), ChangeOutcome::Done) << "a file already replaced is free";
    auto c = New<FolderItem>(Path("c"));
    EXPECT_FALSE(c->Delete());
    EXPECT_EQ(c->LastErrorCode(), EBUSY);
    EXPECT_EQ(New<FolderItem>(root_)->DeleteLeftoverTemporaries(), 0);
    EXPECT_EQ(Entries().size(), 3u + 3u + 1u) << "the temporaries of b, c and d and the record stay";

    failing = false;
    EXPECT_EQ(Save({"c"}, nullptr, "later "), ChangeOutcome::Done);
    EXPECT_FALSE(TextOutputStream::AnyChangePending());
    EXPECT_EQ(OnDisk("a"), "later a\n");
    EXPECT_EQ(OnDisk("b"), "new b\n");
    EXPECT_EQ(OnDisk("c"), "later c\n");
    EXPECT_EQ(OnDisk("d"), "new d\n");
    EXPECT_EQ(Entries(), (std::set<std::string>{"a", "b", "c", "d"}));
}

// The run ends with the change kept: the next start finishes it, or keeps it again with
// its temporaries while the disk still refuses, for a start after.
TEST_F(PendingChange, KeptChangeIsFinishedByALaterStart) {
    bool refusing = true;
    FailRenamesOf("c", refusing);
    ASSERT_EQ(Save(kNames), ChangeOutcome::Pending);
    for (bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "the disk still refuses" : "the disk takes it");
        LayerTesting::Reset(); // the run ends: nothing of it is remembered but the disk
        refusing = refused;
        FailRenamesOf("c", refusing);
        auto folder = New<FolderItem>(root_);
        EXPECT_EQ(folder->FinishInterruptedChanges(), 1);
        folder->DeleteLeftoverTemporaries();
        EXPECT_EQ(TextOutputStream::AnyChangePending(), refused);
        EXPECT_EQ(OnDisk("c"), refused ? "old c\n" : "new c\n");
        EXPECT_EQ(Read("c"), "new c\n");
        EXPECT_EQ(Entries().size(), OnlyTheFiles().size() + (refused ? 2 : 0));
    }
    for (const auto& name : kNames)
        EXPECT_EQ(OnDisk(name), "new " + name + "\n");
}

// A temporary replaced by another file just before its rename (by hand, by another
// program) is not put in place: only what the change wrote ever is, for one file or
// several.
TEST_F(PendingChange, TemporarySwappedBeforeItsRenameIsNeverPutInPlace) {
    for (const std::vector<std::string>& names : {std::vector<std::string>{"a"}, kNames}) {
        SCOPED_TRACE(std::to_string(names.size()) + " files");
        LayerTesting::BeforeEachRename([&](const std::string& finalPath) {
            if (finalPath != Path(names.back())) return;
            for (const auto& name : Entries())
                if (FileSystem::IsTemporaryFor(name, names.back())) {
                    Write("planted", "planted\n");
                    fs::rename(Path("planted"), Path(name));
                }
        });
        std::vector<bool> failed;
        EXPECT_NE(Save(names, &failed), ChangeOutcome::Done);
        EXPECT_TRUE(failed.back());
        EXPECT_EQ(OnDisk(names.back()), "old " + names.back() + "\n");
        EXPECT_EQ(Entries(), OnlyTheFiles());
        for (const auto& name : kNames)
            Write(name, "old " + name + "\n");
    }
}
