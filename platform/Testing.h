#pragma once
// What tests need of the layer beyond the program's own calls.

#include <functional>
#include <string>

namespace LayerTesting {
// Sets up Qt for tests (offscreen) with virtual time.
void Init(int& argc, char** argv);
// Delivers pending Qt events (paints, resizes, deferred deletes).
void ProcessEvents();
// Delivers Qt events as they come (waiting for them) until `done` holds or `timeoutMs`
// of real time have passed; false on the time-out. For answers from outside the
// program, such as a network reply; the layer's timers stay on virtual time.
bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs = 10000);
// Forgets every window and releases module state, so the next test starts afresh.
void Reset();
// Called after each printed page with the number of pages done, so that a test can let
// virtual time pass while a print runs; nullptr for nothing.
void OnPrintedPage(std::function<void(int)> hook);
// Runs `hook` before the writer renames each temporary file over its file (nothing when
// empty): a test may make that rename fail.
void BeforeEachRename(std::function<void(const std::string& finalPath)> hook);
// Makes each rename of a temporary over the file at `finalPath` fail with the error number
// `error` gives for it (0: rename as usual; nothing when empty), as a disk that fails would,
// also where a change is tried again or finished at the next start.
void FailRenamesWith(std::function<int(const std::string& finalPath)> error);
// Makes each sync of the data of a file written to become `finalPath` fail with the error
// number `error` gives for it (0: sync as usual; nothing when empty), as a disk whose
// write-back failed would. Linux tells such an error once to each open file, so a test that
// plays a real disk answers with it once.
void FailSyncsWith(std::function<int(const std::string& finalPath)> error);
// Makes each read of a whole file through a FolderItem (OpenAsTextFile, ReadTextFile,
// CopyFileTo) at `path` fail with the error number `error` gives for it (0: read as usual;
// nothing when empty), as a disk or a network server that fails for a moment would.
void FailReadsWith(std::function<int(const std::string& path)> error);
// Makes every read of a change record fail with `error` (0: read as usual), as a bad block
// under the record would.
void FailRecordReadsWith(int error);
// Sets change records aside as on a file system that cannot rename without replacing (a link
// to the new name, then the old name removed), running `afterLink` between the two steps
// (nothing when empty): a test may stop there as a kill would. nullptr for the usual way.
void SetAsideByLinking(std::function<void()> afterLink);
// Makes every lock a folder takes fail with `error` (0: lock as usual), as on a file
// system that cannot lock.
void FailLocksWith(int error);
// Runs `hook` before the lock of each folder a start holds is taken (nothing when empty), with
// the path the folder is held by: a test may have another copy take the folder first,
// replace it, or make its lock fail then.
void BeforeEachLock(std::function<void(const std::string& folder)> hook);
// Makes a lock through a descriptor not open for writing fail with EBADF, as on Linux's NFS
// client, which carries a flock out as a lock of the file's bytes.
void LockAsNfsDoes(bool on);
// Closes this process's hold of the data folders, which a process forked from it shares:
// for a child that plays a second copy of the program.
void ForgetDataFolderLocks();
} // namespace LayerTesting
