/*
 * Exercises FolderItem against a fresh temporary folder made for each test. SetUp creates a unique
 * directory with mkdtemp and wraps it as folder_, and TearDown removes the whole tree, so nothing
 * one test makes reaches another. The tests cover how child names are formed, how entries are
 * counted and indexed, creating, deleting and copying, and reading text with its failure states.
 * They also cover launching through the scripted responder, the save-info round trip, and the
 * special and application folders taken from the environment and the executable path.
 */
#include "ScriptedResponder.h"

#include "platform/FolderItem.h"
#include "platform/Interaction.h"
#include "platform/Testing.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class FolderItemTest : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable buffer;
        // pattern.data() gives that, and afterwards pattern holds the created path.
        std::string pattern = (fs::temp_directory_path() / "folderitem-XXXXXX").string();
        // The ASSERT stops the test here when no folder could be made, before root_ or folder_ are
        // used.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        folder_ = New<FolderItem>(root_);
    }
    // remove_all also takes whatever a test left inside, the fifo and subfolders included.
    void TearDown() override { fs::remove_all(root_); }

    // Writes relative to root_, one byte by default; a name with a slash needs its folder to exist
    // already, as sub/file does.
    void MakeFile(const std::string& name, const std::string& contents = "x") {
        std::ofstream(root_ + "/" + name, std::ios::binary) << contents;
    }
    static std::string Contents(const std::string& path) {
        // A file that cannot be opened leaves the stream failed, and the result is then an empty
        // string.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string root_;
    Ref<FolderItem> folder_;
};

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
  public:
    // The old value is kept only when the variable was set, so the destructor can tell an empty
    // value from an unset one.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    // Restoring in the destructor confines the change to one test even when an assertion ends it
    // early.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Points at the caller's string, which must outlive this object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(FolderItemTest, ChildNamesOneEntryInsideItsFolder) {
    // A slash inside a child name is stored as a colon, so the child stays one level below the
    // folder instead of reaching into a subfolder.
    Ref<FolderItem> slashed = folder_->Child("a/b");
    ASSERT_TRUE(slashed);
    EXPECT_EQ(slashed->NativePath(), root_ + "/a:b");
    EXPECT_EQ(slashed->Name(), "a:b");
    EXPECT_EQ(slashed->Parent()->NativePath(), root_);

    // Empty, dot and dot-dot would name the folder itself or its parent, so Child gives a nil
    // reference for them.
    for (const char* name : {"", ".", ".."})
        EXPECT_TRUE(folder_->Child(name).IsNil()) << '"' << name << '"';

    // Linux names differ by case; the Mac's folding must not leak in.
    MakeFile("Budget");
    EXPECT_TRUE(folder_->Child("Budget")->Exists());
    EXPECT_FALSE(folder_->Child("budget")->Exists());
}

TEST_F(FolderItemTest, NameAndParentFollowThePath) {
    FolderItem trailing(root_ + "/sub/");
    EXPECT_EQ(trailing.Name(), "sub");
    EXPECT_EQ(trailing.Parent()->NativePath(), root_);
    EXPECT_EQ(FolderItem("/top").Parent()->NativePath(), "/");
    EXPECT_TRUE(FolderItem("/").Parent().IsNil());
}

TEST_F(FolderItemTest, ItemsAreCountedFromOneInNameOrderWithHiddenOnes) {
    for (const char* name : {"b", ".hidden", "a", "C"})
        MakeFile(name);
    ASSERT_EQ(folder_->Count(), 4);
    std::vector<std::string> names;
    for (int i = 1; i <= folder_->Count(); ++i)
        names.push_back(folder_->Item(i)->Name());
    // Names sort by byte: the dot before capitals, capitals before lower case, and the hidden
    // entry is counted like any other.
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "C", "a", "b"}));
    // Indexes run from 1 to Count; 0 and Count plus one give nil.
    EXPECT_TRUE(folder_->Item(0).IsNil());
    EXPECT_TRUE(folder_->Item(5).IsNil());

    Ref<FolderItem> missing = folder_->Child("missing");
    // Counting a folder that does not exist gives 0 and leaves ENOENT as the last error rather
    // than failing silently.
    EXPECT_EQ(missing->Count(), 0);
    EXPECT_EQ(missing->LastErrorCode(), ENOENT);
}

TEST_F(FolderItemTest, CreateAsFolderMakesOneLevelAndDeleteTakesFilesAndEmptyFolders) {
    Ref<FolderItem> sub = folder_->Child("sub");
    EXPECT_TRUE(sub->CreateAsFolder());
    EXPECT_EQ(sub->LastErrorCode(), 0);
    EXPECT_TRUE(sub->Directory());

    Ref<FolderItem> deep = folder_->Child("x")->Child("y");
    // Only the last level is made: with x missing the call fails with ENOENT, and x is not created
    // either.
    EXPECT_FALSE(deep->CreateAsFolder());
    EXPECT_EQ(deep->LastErrorCode(), ENOENT);
    EXPECT_FALSE(folder_->Child("x")->Exists());

    MakeFile("sub/file");
    EXPECT_FALSE(sub->Delete());
    // The code is only checked to be nonzero, since the reason for a non-empty folder differs
    // between systems.
    EXPECT_NE(sub->LastErrorCode(), 0);
    EXPECT_TRUE(sub->Child("file")->Delete());
    EXPECT_TRUE(sub->Delete());
    EXPECT_FALSE(sub->Exists());
}

TEST_F(FolderItemTest, CopyFileToGoesIntoAFolderOrToANewPathButNeverOverwrites) {
    MakeFile("guide.pdf", std::string("%PDF\0\xFF", 6));
    Ref<FolderItem> source = folder_->Child("guide.pdf");
    Ref<FolderItem> dest = folder_->Child("Resources");
    ASSERT_TRUE(dest->CreateAsFolder());

    // Copying into an existing folder keeps the source's name; the count of one below shows no
    // temporary file remains beside it.
    EXPECT_TRUE(source->CopyFileTo(dest));
    EXPECT_EQ(Contents(root_ + "/Resources/guide.pdf"), std::string("%PDF\0\xFF", 6));
    EXPECT_EQ(dest->Count(), 1) << "no temporary file may stay behind";

    // A target that does not exist yet is taken as the path of the new file.
    EXPECT_TRUE(source->CopyFileTo(folder_->Child("copy.pdf")));
    EXPECT_EQ(Contents(root_ + "/copy.pdf"), std::string("%PDF\0\xFF", 6));

    MakeFile("taken", "keep");
    // An existing file is never replaced: the copy fails, EEXIST is set on the source, and the old
    // contents stay.
    EXPECT_FALSE(source->CopyFileTo(folder_->Child("taken")));
    EXPECT_EQ(source->LastErrorCode(), EEXIST);
    EXPECT_EQ(Contents(root_ + "/taken"), "keep");

    EXPECT_FALSE(folder_->Child("absent")->CopyFileTo(dest));
    EXPECT_FALSE(dest->CopyFileTo(folder_->Child("folder-copy"))) << "a folder is not a file";
}

// Only a missing entry reads as an empty file; everything else that cannot be read is a
// failure with the system's reason, and a read that failed once works the next time.
TEST_F(FolderItemTest, ReadTextFileTellsAbsentFromFailed) {
    using State = FolderItem::TextRead::State;
    MakeFile("plain", "text");
    fs::create_directory(root_ + "/folder");
    // A fifo with no writer makes a non-blocking open fail with ENXIO, the failure the pipe case
    // expects.
    ASSERT_EQ(::mkfifo((root_ + "/pipe").c_str(), 0600), 0);
    const struct {
        std::string name;
        State state;
        int error;
    } cases[] = {
        {"plain", State::Read, 0},
        {"missing", State::Absent, 0},
        {std::string(300, 'n'), State::Absent, 0}, // no entry can have so long a name
        {"folder", State::Failed, EISDIR},
        {"pipe", State::Failed, ENXIO},
        {"plain/inside", State::Failed, ENOTDIR}, // a file where a folder should be
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 20));
        // Each item is built straight from a path, so the overlong name and plain/inside reach
        // ReadTextFile unchanged.
        const FolderItem::TextRead read = New<FolderItem>(root_ + "/" + c.name)->ReadTextFile();
        EXPECT_EQ(read.state, c.state);
        // The error is compared only for a Failed read; for other states it is taken as 0.
        EXPECT_EQ(read.state == State::Failed ? read.error : 0, c.error);
        EXPECT_EQ(read.stream != nullptr, c.state == State::Read);
    }

    int failures = 1;
    // The hook fails the first read with EIO and then returns 0, so the second read shows that a
    // failure leaves nothing behind that spoils a retry.
    LayerTesting::FailReadsWith([&](const std::string&) { return failures-- > 0 ? EIO : 0; });
    auto plain = folder_->Child("plain");
    EXPECT_EQ(plain->ReadTextFile().error, EIO);
    const FolderItem::TextRead again = plain->ReadTextFile();
    // The hook is removed before the ASSERT below, which could otherwise return with it still
    // installed for later tests.
    LayerTesting::FailReadsWith(nullptr);
    ASSERT_EQ(again.state, State::Read);
    EXPECT_EQ(again.stream->ReadAll(), "text");
}

TEST_F(FolderItemTest, LaunchGoesThroughTheResponder) {
    EXPECT_TRUE(folder_->Child("User's Guide.pdf")->Launch());
    // Launch hands the native path, apostrophe and spaces included, to the scripted responder,
    // which records it.
    EXPECT_EQ(Script().launched, std::vector<std::string>{root_ + "/User's Guide.pdf"});
}

TEST_F(FolderItemTest, SaveInfoIsOneSafeLineThatFindsTheSamePath) {
    for (const std::string name : {"a@@@b", "x#y ###z", "with spaces", "Caf\xC3\xA9 50%", "two\nlines\r\t"}) {
        std::string path = root_ + "/" + name;
        // Each name holds separators, control characters or a percent sign; the info must contain
        // none of the listed sequences and still lead back to the exact path.
        std::string info = FolderItem(path).GetSaveInfo(folder_);
        for (const char* banned : {"@@@", "###", "\r", "\n"})
            EXPECT_EQ(info.find(banned), std::string::npos) << info;
        Ref<FolderItem> back = FolderItem::GetRelative(info);
        ASSERT_TRUE(back) << info;
        EXPECT_EQ(back->NativePath(), path);
    }
    // Other schemes, empty input, a missing path, a truncated or non-hex percent escape, a
    // relative path and an escaped zero byte each give nil.
    for (const char* info : {"http://x", "mailto:a@b", "", "pennyloft-ref:", "pennyloft-ref:/a%2",
                             "pennyloft-ref:/a%zz", "pennyloft-ref:relative", "pennyloft-ref:/a%00b"})
        EXPECT_TRUE(FolderItem::GetRelative(info).IsNil()) << info;
}

TEST_F(FolderItemTest, SpecialFoldersFollowTheEnvironment) {
    ScopedEnv data("XDG_DATA_HOME", root_ + "/data");
    ScopedEnv tmp("TMPDIR", root_ + "/tmp/");
    Ref<FolderItem> prefs = SpecialFolder::Preferences();
    ASSERT_TRUE(prefs);
    // Preferences lies below XDG_DATA_HOME and is created as a folder on request.
    EXPECT_EQ(prefs->NativePath(), root_ + "/data/pennyloft/Preferences");
    EXPECT_TRUE(prefs->Directory());
    // The trailing slash given in TMPDIR is dropped.
    EXPECT_EQ(SpecialFolder::Temporary()->NativePath(), root_ + "/tmp");

    ::unsetenv("TMPDIR");
    // With TMPDIR unset, Temporary falls back to /tmp.
    EXPECT_EQ(SpecialFolder::Temporary()->NativePath(), "/tmp");
}

TEST_F(FolderItemTest, PreferencesDefaultToTheHomeDataFolder) {
    ScopedEnv home("HOME", root_);
    // An empty XDG_DATA_HOME counts as unset, so the path is built from HOME and .local/share, and
    // the folder is created there.
    ScopedEnv data("XDG_DATA_HOME", "");
    EXPECT_EQ(SpecialFolder::Preferences()->NativePath(), root_ + "/.local/share/pennyloft/Preferences");
    EXPECT_TRUE(fs::is_directory(root_ + "/.local/share/pennyloft/Preferences"));
}

TEST_F(FolderItemTest, ApplicationFoldersAreFoundFromTheExecutable) {
    SetExecutablePath(root_ + "/Pennyloft/bin/pennyloft");
    EXPECT_EQ(ExecutableFile()->NativePath(), root_ + "/Pennyloft/bin/pennyloft");
    // An empty path gives the folder above the one that holds bin, here root_, while resources sit
    // beside bin.
    EXPECT_EQ(GetFolderItem("")->NativePath(), root_);
    EXPECT_EQ(BundleResourcesFolder()->NativePath(), root_ + "/Pennyloft/Resources");
    // An absolute path is used as given.
    EXPECT_EQ(GetFolderItem("/etc/hosts")->NativePath(), "/etc/hosts");

    // An empty path goes back to the real executable, which must exist and be a file.
    SetExecutablePath("");
    Ref<FolderItem> real = ExecutableFile();
    ASSERT_TRUE(real);
    EXPECT_TRUE(real->Exists());
    EXPECT_FALSE(real->Directory());
}

} // namespace
