#pragma once
// One running copy per set of budget files. The lock is taken on the folders the files are
// written in, each as the folder it is (device and inode), wherever the path that reaches it
// leads: a second start that reaches the same files through another path (a linked folder)
// finds them held. A running copy then writes into those folders only while their paths
// still reach them: one moved or replaced under it (restored from a backup) is no longer
// its to write, as a second copy may hold it now.
//
// A folder is locked itself where its file system allows, so that deleting its lock file
// lets no second copy in; where it does not (Linux's NFS client locks only through a
// descriptor open for writing, which a folder never is), its lock file alone holds it, and
// a lock file deleted or replaced under the running copy counts as a replaced folder.

#include <string>
#include <vector>

class TextOutputStream;

namespace DataFolderLock {

// The lock file of a held folder, in the folder itself.
extern const char* const kLockFileName;

enum class State { Held, HeldElsewhere, Unavailable };

// What stood in the way of a lock that could not be held.
enum class Step {
    OpenFolder,   // the folder could not be opened (missing, not a folder, not the user's)
    OpenLockFile, // the lock file could not be opened or made
    NotPlainFile, // the lock file is a folder, a link or anything else but a file
    Lock,         // the file system refused the lock itself
    KeptChanging, // the lock file kept being replaced while it was taken
};

struct Result {
    State state = State::Held;
    // For Unavailable: where it stopped, the error number, and the lock file concerned.
    Step step = Step::OpenFolder;
    int error = 0;
    std::string lockFile;
    // The lock file could be opened for reading only (it is not the user's to write).
    bool lockFileReadOnly = false;
};

// A folder to hold, reached by `path` (a link to it is followed).
struct Folder {
    std::string path;
    // The data home keeps its lock file, which earlier versions of the program take as well,
    // even where the folder itself is locked; the other folders have one only where they
    // cannot be locked themselves.
    bool lockFileAlways = false;
    // Made, with the folders above it, when missing.
    bool makeMissing = false;
};

// A start's hold of the folders its files are written in, taken in steps with folders made
// between them (the data home and the budget folders there already, then those made just
// now). Until Keep, a refused step gives back every lock the claim took and removes every
// lock file and folder made for it, by its steps and by the caller, so that a refused start
// leaves nothing behind; so does a claim dropped unkept. A folder made for it that another
// copy holds by then (a start that raced this one) is left to that copy.
class Claim {
  public:
    Claim();
    ~Claim();
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;

    // Takes every folder of `folders` for this process until it ends (the kernel lets go of a
    // killed process's locks). When one is held by another process (HeldElsewhere) or cannot
    // be locked (Unavailable), the whole claim is given back. Folders this process holds
    // already count as held.
    Result Hold(const std::vector<Folder>& folders);
    // A folder the caller made for the start: removed with the rest when the start is refused.
    void Made(const std::string& folder);
    // The start goes on: the locks stay this process's, and what was made stays.
    void Keep();

  private:
    void GiveBack();

    size_t heldBefore_;
    std::vector<std::string> made_;
    bool kept_ = false;
};

// The held folder that `path` names, opened anew: the folder the lock holds, which the path
// reached (through a link as the user set it up) when it was taken. -1 when `path` names no
// held folder. The writer, the change record and the start's tidy reach the data folders
// through this one rule, and follow no link within them.
int OpenHeldFolder(const std::string& path);
// The held folder `name` directly inside the held folder open at `folderFd`, opened anew;
// -1 when either is no held folder.
int OpenHeldSubfolder(int folderFd, const std::string& name);
// Whether `path` lies within a held folder (or is one): a file there is read without
// following a link.
bool WithinHeldFolder(const std::string& path);

// Whether a file may be written in `folder`: always outside the held folders; inside them,
// while the held folder it lies in most closely is still this copy's: its path reaches the
// folder locked (no folder on the way was moved or replaced), and where the lock file alone
// holds it, that file is still there under its name.
bool MayWriteIn(const std::string& folder);
// Whether every stream's file may be written (see MayWriteIn): for the one place that
// replaces files, so that a refused change replaces none of them.
bool MayReplace(const std::vector<TextOutputStream*>& streams);
// What the save that MayReplace refused last tells the user, and what to do; "" when that
// folder is this copy's again (put back) or none was refused.
std::string WhyWritesAreRefused();

} // namespace DataFolderLock
