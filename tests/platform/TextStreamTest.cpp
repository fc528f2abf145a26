#include "platform/TextStream.h"
#include "platform/DataFolderLock.h"
#include "platform/FileSystem.h"
#include "platform/FolderItem.h"
#include "platform/Testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

class TextFileTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "textstream-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        folder_ = New<FolderItem>(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    Ref<FolderItem> FileWith(const std::string& name, const std::string& contents) {
        std::ofstream(root_ + "/" + name, std::ios::binary) << contents;
        return folder_->Child(name);
    }
    static std::string Contents(const Ref<FolderItem>& file) {
        std::ifstream in(file->NativePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Every entry of the folder; a temporary file left behind shows up here.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root_))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    static unsigned ModeOf(const Ref<FolderItem>& file) {
        struct stat info {};
        ::stat(file->NativePath().c_str(), &info);
        return info.st_mode & 07777;
    }

    std::string root_;
    Ref<FolderItem> folder_;
};

struct LinesCase {
    const char* label;
    std::string contents;
    std::vector<std::string> lines;
};

TEST_F(TextFileTest, ReadLineAcceptsEveryLineEndAndDropsTheByteOrderMark) {
    const LinesCase cases[] = {
        {"lf", "a\nb\n", {"a", "b"}},
        {"crlf", "a\r\nb\r\n", {"a", "b"}},
        {"cr", "a\rb\r", {"a", "b"}},
        {"no final end", "a\nb", {"a", "b"}},
        {"empty lines", "a\n\r\n\rb\n", {"a", "", "", "b"}},
        {"cr then lf pair", "a\r\r\nb", {"a", "", "b"}},
        {"bom",
         "\xEF\xBB\xBF"
         "a\r\nb",
         {"a", "b"}},
        {"only a bom", "\xEF\xBB\xBF", {}},
        {"bom not at start",
         "a\n\xEF\xBB\xBF"
         "b",
         {"a", "\xEF\xBB\xBF"
               "b"}},
    };
    for (const LinesCase& c : cases) {
        Ref<TextInputStream> in = FileWith("lines.txt", c.contents)->OpenAsTextFile();
        ASSERT_TRUE(in) << c.label;
        std::vector<std::string> read;
        while (!in->EndOfFile())
            read.push_back(in->ReadLine());
        EXPECT_EQ(read, c.lines) << c.label;
        EXPECT_EQ(in->ReadLine(), "") << c.label;
    }
}

TEST_F(TextFileTest, EndOfFileComesRightAfterTheLastLine) {
    Ref<TextInputStream> one = FileWith("one.txt", "a\n")->OpenAsTextFile();
    EXPECT_FALSE(one->EndOfFile());
    EXPECT_EQ(one->ReadLine(), "a");
    EXPECT_TRUE(one->EndOfFile());

    Ref<TextInputStream> empty = FileWith("empty.txt", "")->OpenAsTextFile();
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->EndOfFile());
    EXPECT_EQ(empty->ReadLine(), "");

    Ref<TextInputStream> rest = FileWith("rest.txt", "\xEF\xBB\xBFhead\r\nbody\rtail")->OpenAsTextFile();
    EXPECT_EQ(rest->ReadLine(), "head");
    EXPECT_EQ(rest->ReadAll(), "body\rtail");
    EXPECT_TRUE(rest->EndOfFile());
    EXPECT_EQ(rest->ReadAll(), "");
}

TEST_F(TextFileTest, OpenAsTextFileGivesNilForMissingFilesAndFolders) {
    Ref<FolderItem> missing = folder_->Child("missing.txt");
    EXPECT_TRUE(missing->OpenAsTextFile().IsNil());
    EXPECT_EQ(missing->LastErrorCode(), ENOENT);
    EXPECT_TRUE(folder_->OpenAsTextFile().IsNil());
    EXPECT_EQ(folder_->LastErrorCode(), EISDIR);
}

TEST_F(TextFileTest, NewFileIsWrittenWithLineEndsAndOrdinaryPermissions) {
    mode_t old = ::umask(022);
    Ref<FolderItem> file = folder_->Child("new.txt");
    Ref<TextOutputStream> out = file->CreateTextFile();
    ::umask(old);
    ASSERT_TRUE(out);
    out->WriteLine("one");
    out->Write("two");
    out->WriteLine("");
    EXPECT_FALSE(file->Exists()) << "nothing shows before Close";
    EXPECT_TRUE(out->Close());
    EXPECT_TRUE(out->Close()) << "a second Close reports the same outcome";
    EXPECT_EQ(Contents(file), "one\ntwo\n");
    EXPECT_EQ(ModeOf(file), 0644u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"new.txt"});
}

TEST_F(TextFileTest, RewriteReplacesTheOldFileAndKeepsItsPermissions) {
    Ref<FolderItem> file = FileWith("budget", "old\n");
    ::chmod(file->NativePath().c_str(), 0600);
    Ref<TextOutputStream> out = file->CreateTextFile();
    ASSERT_TRUE(out);
    std::string expected;
    // Enough text to be handed to the disk in several pieces.
    for (int i = 0; i < 20000; ++i) {
        out->WriteLine("line " + std::to_string(i));
        expected += "line " + std::to_string(i) + "\n";
    }
    EXPECT_EQ(Contents(file), "old\n") << "the old file stays whole while writing";
    EXPECT_TRUE(out->Close());
    EXPECT_EQ(Contents(file), expected);
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"budget"});
}

TEST_F(TextFileTest, DroppedStreamKeepsTheOldFileAndLeavesNoTemporary) {
    Ref<FolderItem> file = FileWith("budget", "one\ntwo\nthree\n");
    {
        Ref<TextOutputStream> out = file->CreateTextFile();
        ASSERT_TRUE(out);
        out->WriteLine("half");
        // Also past the point where text has gone to the disk.
        out->Write(std::string(200 * 1024, 'x'));
    }
    EXPECT_EQ(Contents(file), "one\ntwo\nthree\n");
    EXPECT_EQ(Entries(), std::vector<std::string>{"budget"});

    {
        Ref<TextOutputStream> out = folder_->Child("new")->CreateTextFile();
        ASSERT_TRUE(out);
        out->WriteLine("never closed");
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{"budget"});
}

TEST_F(TextFileTest, TextBeginningWithAByteOrderMarkReadsBackAsWritten) {
    const std::string mark = "\xEF\xBB\xBF";
    const std::string big(100 * 1024, 'b');
    const LinesCase cases[] = {
        {"mark first", mark + "a\nb\n", {mark + "a", "b"}},
        {"two marks", mark + mark + "a\n", {mark + mark + "a"}},
        {"only a mark", mark, {mark}},
        {"mark later", "a" + mark + "\n", {"a" + mark}},
        {"large, mark first", mark + big + "\n", {mark + big}},
    };
    for (const LinesCase& c : cases) {
        Ref<FolderItem> file = folder_->Child("marked");
        Ref<TextOutputStream> out = file->CreateTextFile();
        ASSERT_TRUE(out) << c.label;
        // Written in pieces, the first of them shorter than the mark.
        out->Write(c.contents.substr(0, 1));
        out->Write(c.contents.substr(1));
        ASSERT_TRUE(out->Close()) << c.label;
        Ref<TextInputStream> in = file->OpenAsTextFile();
        std::vector<std::string> read;
        while (!in->EndOfFile())
            read.push_back(in->ReadLine());
        EXPECT_EQ(read, c.lines) << c.label;
    }
    // Text that goes to the disk in one large piece gets the same.
    Ref<TextOutputStream> out = folder_->Child("whole")->CreateTextFile();
    out->Write(mark + big);
    ASSERT_TRUE(out->Close());
    EXPECT_EQ(folder_->Child("whole")->OpenAsTextFile()->ReadAll(), mark + big);
}

TEST_F(TextFileTest, FailedCommitKeepsTheOldFileAndLeavesNoTemporary) {
    Ref<FolderItem> file = FileWith("budget", "old\n");
    Ref<TextOutputStream> out = file->CreateTextFile();
    ASSERT_TRUE(out);
    out->WriteLine("new");
    // The temporary vanishing under the stream stands in for any failure before the rename.
    for (const std::string& name : Entries())
        if (name != "budget") fs::remove(root_ + "/" + name);
    EXPECT_FALSE(out->Close());
    EXPECT_TRUE(out->Failed());
    EXPECT_EQ(Contents(file), "old\n");
    EXPECT_EQ(Entries(), std::vector<std::string>{"budget"});
}

TEST_F(TextFileTest, LeftoverTemporariesAreKnownByTheWritersOwnNames) {
    Ref<FolderItem> file = FileWith(std::string(250, 'n'), "old\n");
    FileWith("plain", "kept\n");
    Ref<TextOutputStream> out = file->CreateTextFile();
    Ref<TextOutputStream> other = folder_->Child("other")->CreateTextFile();
    ASSERT_TRUE(out && other);
    ASSERT_EQ(Entries().size(), 4u);
    // As a start-up after a killed save finds them.
    EXPECT_EQ(folder_->DeleteLeftoverTemporaries(), 2);
    EXPECT_EQ(Entries(), (std::vector<std::string>{std::string(250, 'n'), "plain"}));
    EXPECT_FALSE(out->Close());
    EXPECT_EQ(Contents(file), "old\n");
}

TEST_F(TextFileTest, FailedRenameOverAFolderIsReported) {
    Ref<FolderItem> target = folder_->Child("target");
    Ref<TextOutputStream> out = target->CreateTextFile();
    ASSERT_TRUE(out);
    out->WriteLine("new");
    fs::create_directories(root_ + "/target/inside");
    EXPECT_FALSE(out->Close());
    EXPECT_TRUE(fs::is_directory(root_ + "/target/inside"));
    EXPECT_EQ(Entries(), std::vector<std::string>{"target"});
}

TEST_F(TextFileTest, CreateTextFileGivesNilWhenNoTemporaryCanBeMade) {
    Ref<FolderItem> inMissing = folder_->Child("missing")->Child("file.txt");
    EXPECT_TRUE(inMissing->CreateTextFile().IsNil());
    EXPECT_EQ(inMissing->LastErrorCode(), ENOENT);

    ASSERT_TRUE(folder_->Child("sub")->CreateAsFolder());
    Ref<FolderItem> isFolder = folder_->Child("sub");
    EXPECT_TRUE(isFolder->CreateTextFile().IsNil());
    EXPECT_EQ(isFolder->LastErrorCode(), EISDIR);
}

// One change lies in one folder or in its direct subfolders, where its record can name
// every file by a bare name; streams anywhere else are refused whole, nothing replaced.
TEST_F(TextFileTest, FilesOfOneChangeMustShareAFolderOrItsDirectSubfolders) {
    fs::create_directories(root_ + "/a/Books/deeper");
    fs::create_directories(root_ + "/elsewhere");
    fs::create_directories(root_ + "/other/deep");
    fs::create_directory_symlink(root_ + "/elsewhere", root_ + "/a/Linked");
    struct Case {
        const char* label;
        std::vector<std::string> files;
        bool replaced;
    } cases[] = {
        {"one folder", {"a/x", "a/y"}, true},
        {"folder and subfolder", {"a/x", "a/Books/y"}, true},
        {"two subfolders", {"a/Books/y", "a/Books/deeper/z", "a/Books/w"}, true},
        {"two levels down", {"a/x", "a/Books/deeper/z"}, false},
        {"unrelated folders", {"a/x", "other/deep/y"}, false},
        {"sibling folders, held by their parent", {"a/x", "elsewhere/y"}, true},
        {"subfolder that is a link", {"a/x", "a/Linked/y"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<Ref<TextOutputStream>> streams;
        std::vector<TextOutputStream*> closing;
        for (const std::string& file : c.files) {
            FileWith(file, "old\n");
            streams.push_back(New<FolderItem>(root_ + "/" + file)->CreateTextFile());
            ASSERT_TRUE(streams.back());
            streams.back()->Write("new\n");
            closing.push_back(streams.back().get());
        }
        EXPECT_EQ(TextOutputStream::CloseTogether(closing) == ChangeOutcome::Done, c.replaced);
        for (const std::string& file : c.files) {
            EXPECT_EQ(Contents(New<FolderItem>(root_ + "/" + file)), c.replaced ? "new\n" : "old\n") << file;
            const std::string folder = fs::path(root_ + "/" + file).parent_path();
            for (const auto& entry : fs::directory_iterator(folder))
                EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
        }
    }
}

// A data folder that the lock holds through a link the user made is a folder like any other:
// a change across it is made there. Files in the held folders are read one way: a regular
// file only, refused at once when a pipe, a device, a folder or a link lies under its name
// (a pipe must not hold up the program, a link must not lead out); outside them a link to a
// file is the file.
TEST_F(TextFileTest, HeldDataFolderReachedThroughALinkIsWrittenAndReadByOneRule) {
    fs::create_directories(root_ + "/a");
    fs::create_directories(root_ + "/elsewhere");
    fs::create_directory_symlink(root_ + "/elsewhere", root_ + "/a/Linked");
    DataFolderLock::Claim claim;
    ASSERT_EQ(claim.Hold({{.path = root_ + "/a"}, {.path = root_ + "/a/Linked"}}).state,
              DataFolderLock::State::Held);

    std::vector<Ref<TextOutputStream>> streams;
    std::vector<TextOutputStream*> closing;
    for (const std::string file : {"a/x", "a/Linked/y"}) {
        FileWith(file, "old\n");
        streams.push_back(New<FolderItem>(root_ + "/" + file)->CreateTextFile());
        ASSERT_TRUE(streams.back());
        streams.back()->Write("new\n");
        closing.push_back(streams.back().get());
    }
    EXPECT_EQ(TextOutputStream::CloseTogether(closing), ChangeOutcome::Done);
    EXPECT_EQ(Contents(New<FolderItem>(root_ + "/elsewhere/y")), "new\n");

    FileWith("outside", "outside\n");
    ASSERT_EQ(::mkfifo((root_ + "/elsewhere/pipe").c_str(), 0600), 0);
    fs::create_symlink(root_ + "/outside", root_ + "/elsewhere/link");
    fs::create_directories(root_ + "/elsewhere/folder");
    fs::create_symlink(root_ + "/outside", root_ + "/linkOutside");
    // A read held up by the pipe would never come back: it is stopped, and fails.
    ::alarm(60);
    for (const auto& [name, error] :
         std::vector<std::pair<std::string, int>>{{"pipe", ENXIO}, {"link", ELOOP}, {"folder", EISDIR}}) {
        Ref<FolderItem> file = New<FolderItem>(root_ + "/a/Linked/" + name);
        EXPECT_TRUE(file->OpenAsTextFile().IsNil()) << name;
        EXPECT_EQ(file->LastErrorCode(), error) << name;
    }
    ::alarm(0);
    Ref<TextInputStream> followed = folder_->Child("linkOutside")->OpenAsTextFile();
    ASSERT_TRUE(followed);
    EXPECT_EQ(followed->ReadAll(), "outside\n");
}

// Two long names with the same start get temporaries of their own: the temporary of one is
// never taken for the other's.
TEST_F(TextFileTest, LongNamesWithTheSameStartHaveTemporariesOfTheirOwn) {
    const std::string a = std::string(240, 'n') + "A", b = std::string(240, 'n') + "B";
    Ref<TextOutputStream> outA = folder_->Child(a)->CreateTextFile();
    Ref<TextOutputStream> outB = folder_->Child(b)->CreateTextFile();
    ASSERT_TRUE(outA && outB);
    const std::string tempA = fs::path(outA->TemporaryPath()).filename(),
                      tempB = fs::path(outB->TemporaryPath()).filename();
    EXPECT_LE(tempA.size(), 255u);
    EXPECT_TRUE(FileSystem::IsTemporaryFor(tempA, a));
    EXPECT_FALSE(FileSystem::IsTemporaryFor(tempA, b));
    EXPECT_FALSE(FileSystem::IsTemporaryFor(tempB, a));
    EXPECT_NE(tempA.substr(0, tempA.size() - 6), tempB.substr(0, tempB.size() - 6));
    // Names as the writer names them, whole: nothing shorter, longer or with a NUL passes.
    const std::string shortName = "  TripFoodExpenseData";
    EXPECT_TRUE(FileSystem::IsTemporaryFor(".  TripFoodExpenseData.tmp-a1B2c3", shortName));
    for (const std::string& other :
         {std::string(".  TripFoodExpenseDat.tmp-a1B2c3"), std::string(".  TripFoodExpenseData.tmp-a1B2c"),
          std::string(".  TripFoodExpenseData\0.tmp-a1B2c3", 31),
          std::string("  TripFoodExpenseData.tmp-a1B2c3")})
        EXPECT_FALSE(FileSystem::IsTemporaryFor(other, shortName)) << other;
    EXPECT_TRUE(outA->Close());
    EXPECT_TRUE(outB->Close());
}

// A change of several files whose renames fail part-way is never left half-done: what
// was not begun is undone whole, a rename that fails once is made again at once, and a
// change that cannot be finished now is kept, its files read as it leaves them and kept
// from later changes, until it is finished in this run or at the next start. No rename
// ever puts in place a file the change did not write.
class PendingChange : public TextFileTest {
  protected:
    void SetUp() override {
        TextFileTest::SetUp();
        for (const auto& name : kNames)
            FileWith(name, "old " + name + "\n");
    }
    void TearDown() override {
        LayerTesting::Reset();
        TextFileTest::TearDown();
    }

    std::string Path(const std::string& name) const { return root_ + "/" + name; }
    // The file as a reader of the program reads it.
    std::string Read(const std::string& name) const {
        auto stream = folder_->Child(name)->OpenAsTextFile();
        return stream ? stream->ReadAll() : "(none)";
    }
    // As it lies on disk, whatever a pending change will make of it.
    std::string OnDisk(const std::string& name) const { return Contents(folder_->Child(name)); }
    std::vector<std::string> OnlyTheFiles() const { return kNames; }

    // Writes "new <name>" to each of `names` as one change; `failed` gets each stream's Failed.
    ChangeOutcome Save(const std::vector<std::string>& names, std::vector<bool>* failed = nullptr,
                       const std::string& text = "new ") const {
        std::vector<Ref<TextOutputStream>> streams;
        std::vector<TextOutputStream*> closing;
        for (const auto& name : names) {
            streams.push_back(folder_->Child(name)->CreateTextFile());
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
};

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
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a", "b", "c", "d"}));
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
                    FileWith("planted", "planted\n");
                    fs::rename(Path("planted"), Path(name));
                }
        });
        std::vector<bool> failed;
        EXPECT_NE(Save(names, &failed), ChangeOutcome::Done);
        EXPECT_TRUE(failed.back());
        EXPECT_EQ(OnDisk(names.back()), "old " + names.back() + "\n");
        EXPECT_EQ(Entries(), OnlyTheFiles());
        for (const auto& name : kNames)
            FileWith(name, "old " + name + "\n");
    }
}

} // namespace
