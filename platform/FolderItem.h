#pragma once
// File and folder references. A FolderItem names a path; it need not exist.

#include "platform/Ref.h"
#include "platform/TextStream.h"

#include <cstdint>
#include <string>

class Picture;

class FolderItem {
  public:
    explicit FolderItem(std::string path);

    // The entry `name` inside this folder. "/" in a name is stored as ":", so a child never
    // leaves its folder and a name holding "/" keeps one entry; "", "." and ".." give nil.
    Ref<FolderItem> Child(const std::string& name) const;
    // The name under which an entry of this name lies in its folder: "/" as ":".
    static std::string StoredName(const std::string& name);
    // The folder that holds this item; nil for the root.
    Ref<FolderItem> Parent() const;

    bool Exists() const;
    // The file this name reaches, as device and inode (FileSystem::IdentityText): two names
    // with the same identity are one file (a hard link, or a file system that folds case).
    // "" when there is no file.
    std::string FileIdentity() const;
    // A folder, or a link to one.
    bool Directory() const;
    // Whether the item is a symbolic link.
    bool Alias() const;
    std::string Name() const;
    // The name as the file manager shows it: the last part of the path, also when the
    // path ends in "/"; "/" for the root.
    std::string DisplayName() const;
    const std::string& NativePath() const { return path_; }

    // Items of a folder, counted from 1, sorted by name.
    int Count() const;
    Ref<FolderItem> Item(int index) const;

    // The outcome of the last operation: 0 for success, otherwise an error number.
    int LastErrorCode() const { return lastError_; }

    bool CreateAsFolder();
    // False with LastErrorCode EBUSY for a file that a pending change is still to replace.
    bool Delete();
    // Deletes the temporary files that a save killed before its Close left in this folder
    // (CreateTextFile's own names, see there); every other entry stays, and so do the
    // temporaries of a change still pending. A folder beside a change record set aside or not
    // dealt with (ChangeJournal::SweepTemporaries) is not swept. The folder may be reached
    // through a link (a data folder as the lock holds it); nothing in it is reached through
    // one. Gives the number.
    int DeleteLeftoverTemporaries();
    // Finishes the changes of several files that a process killed half-way left recorded
    // in this folder (see CreateTextFile and TextOutputStream::CloseTogether); to run before
    // the sweep of temporaries, whose files the records name. The folder may be reached
    // through a link, as for the sweep. Gives the number of records.
    int FinishInterruptedChanges();
    // Text that stays the same while the file is not replaced, written or removed
    // (FileSystem::StampText); "" when there is no file.
    std::string ContentStamp() const;

    // Copies this file into the folder `destination` (keeping its name).
    bool CopyFileTo(const Ref<FolderItem>& destination);
    // Opens the item with the application the desktop assigns to it. False when the
    // desktop could not, which the user is told in a message that names the item.
    bool Launch();

    // nil when the file cannot be opened, or holds more than `mostBytes` (LastErrorCode is
    // then EFBIG). A file that a pending change is still to replace (see ChangeOutcome)
    // reads as the change leaves it, and Exists.
    Ref<TextInputStream> OpenAsTextFile(size_t mostBytes = SIZE_MAX);
    // How reading a whole text file went, by the one rule every reader of the data keeps:
    // no entry under the name is an empty file (Absent); anything else that could not be
    // read (a failed read, a permission, a folder, a pipe or a link under the name) Failed,
    // with the system's error, and is no empty file.
    struct TextRead {
        enum class State { Absent, Read, Failed };
        State state = State::Absent;
        int error = 0;
        Ref<TextInputStream> stream; // when Read
    };
    TextRead ReadTextFile(size_t mostBytes = SIZE_MAX);
    // Writes a new file that replaces this one atomically on Close; nil when the
    // temporary file cannot be made. The temporary lies beside the file, named "." + its
    // name + ".tmp-" + six letters or digits (a very long name gives a shortened stem of its
    // own: see FileSystem::TemporaryNamePattern).
    Ref<TextOutputStream> CreateTextFile();
    // Makes a new, empty file inside this folder, named `prefix` and six random
    // characters, that only the user may read or write; never an entry that existed
    // before (so nothing another user planted is reused). nil when it cannot be made.
    Ref<FolderItem> CreateUniqueFile(const std::string& prefix);
    Ref<Picture> OpenAsPicture() const;

    // A saved reference: one line of text from which the same item is found again.
    std::string GetSaveInfo(const Ref<FolderItem>& relativeTo) const;
    static Ref<FolderItem> GetRelative(const std::string& saveInfo);

  private:
    std::string path_;
    mutable int lastError_ = 0;
};

namespace SpecialFolder {
// The user's Library folder, which holds all the program keeps: $XDG_DATA_HOME/pennyloft
// (by default ~/.local/share/pennyloft). Made by no one here: a start makes it only once it
// may use it. nil where no home folder is set.
Ref<FolderItem> UserLibrary();
// The Library's folder "Preferences", made when missing.
Ref<FolderItem> Preferences();
// The system's temporary folder (TMPDIR).
Ref<FolderItem> Temporary();
} // namespace SpecialFolder

// GetFolderItem("") is the application's own folder: the folder that holds the
// application folder. Other paths are taken as they stand.
Ref<FolderItem> GetFolderItem(const std::string& path);

// The running program's executable file (Application.ExecutableFile). Tests point it at
// a bundle folder of their own.
Ref<FolderItem> ExecutableFile();
void SetExecutablePath(const std::string& path);

// The folder "Resources" of the application folder, or nil.
Ref<FolderItem> BundleResourcesFolder();
