#pragma once
// Text streams over files. Files are UTF-8 with "\n" line ends; readers accept "\n",
// "\r\n" and "\r" and drop a leading byte-order mark. A text that itself begins with that
// mark (U+FEFF) is written with one more in front, so that it reads back as written.

#include <string>
#include <string_view>
#include <vector>

class TextInputStream {
  public:
    explicit TextInputStream(std::string contents);
    // The next line without its terminator; "" at the end.
    std::string ReadLine();
    // The same line as a view into the stream's text, valid while the stream lives: for a
    // reader of a large file that copies only the parts it keeps.
    std::string_view ReadLineView();
    // Everything not read yet.
    std::string ReadAll();
    // True once everything has been read.
    bool EndOfFile() const;
    void Close() {}

  private:
    std::string data_;
    size_t pos_ = 0;
};

// How a change of files ended.
enum class ChangeOutcome {
    // Every file was replaced.
    Done,
    // No file was replaced: every old file stays.
    NotChanged,
    // Some files were replaced and the rest could not be yet: the change stays recorded
    // with its temporaries, and is finished before any later change of its files or at the
    // next start; until then its files read as the change leaves them.
    Pending,
    // Some files were replaced and the rest never will be: files of the change were
    // changed from outside while it was made.
    Interrupted,
};

// What keeps a change of several files whole: its record, written before the first rename
// (the writer's own), or the caller's note of it, written before any of its files and
// settled by the caller after (a budget's rename, whose files are all new until the budget
// list names them). A change of the second kind renames each file by itself, then syncs each
// folder once; stopped part-way it leaves the files it renamed to the caller's note, and is
// neither tried again nor kept.
enum class WholeBy { Record, CallersNote };

class TextOutputStream {
  public:
    // Writes into the temporary file `tempPath`, which Close renames over `finalPath`.
    // A stream dropped without Close removes its temporary and leaves the old file.
    TextOutputStream(std::string tempPath, std::string finalPath, int fd);
    ~TextOutputStream();
    TextOutputStream(const TextOutputStream&) = delete;
    TextOutputStream& operator=(const TextOutputStream&) = delete;

    void Write(std::string_view text);
    void WriteLine(std::string_view text);
    // Writes the rest of the text, syncs and closes the temporary file, and keeps only its
    // name until Close: a change of many files then holds none of them open while the
    // others are written. Nothing can be written after. False when anything failed on the
    // way; Close then replaces nothing.
    bool FinishWriting();
    // Flushes, syncs and renames the temporary file over the final one. False when
    // anything failed on the way: the old file is then left as it was.
    bool Close();
    bool Failed() const { return failed_; }
    // The system's error that kept the file from being replaced, where one is known (0 else).
    int Error() const { return error_; }
    // The file being written, for a writer that fills it by name (the pages of a print).
    const std::string& TemporaryPath() const { return tempPath_; }

    // Closes the streams as one change: every temporary file is written and synced before
    // any is renamed, so a failed write or a full disk leaves all the old files as they
    // were (NotChanged); the set is recorded in the folder before the first rename, so that
    // a process killed between two renames has the change finished at the next start
    // (FolderItem::FinishInterruptedChanges); each folder is synced once after the renames.
    // Each temporary is renamed only while it is still the file written. A rename that
    // fails after others were made is tried again at once, and else the change is Pending
    // (see ChangeOutcome): never left half-done. A change pending from before is tried
    // again first; while one that has still to replace a file of these stays pending,
    // these streams are refused (NotChanged), as on a full disk.
    // The files of one change lie in one folder or in its direct subfolders (the support
    // folder and its Books, Notes and Resources), where the record lies; files anywhere
    // else, or a file of several named like a temporary, are refused whole (NotChanged).
    // Failed then holds for every stream whose file was not replaced.
    static ChangeOutcome CloseTogether(const std::vector<TextOutputStream*>& streams,
                                       WholeBy wholeBy = WholeBy::Record);
    // Whether a change is pending (see ChangeOutcome).
    static bool AnyChangePending();

  private:
    // Gives up the change: the temporary file goes, the old file stays.
    void Discard();

    // Hands bytes to the file; false on a failed write.
    bool WriteOut(std::string_view bytes);
    // Marks the stream failed, keeping the first error told; false.
    bool Fail(int error);

    std::string tempPath_, finalPath_;
    // The temporary file as written (FileSystem::IdentityText), once it is.
    std::string identity_;
    int fd_ = -1;
    std::string buffer_;
    bool failed_ = false;
    int error_ = 0;
    bool closed_ = false;
    bool finished_ = false; // FinishWriting was called
    bool started_ = false;  // whether any byte has gone to the file yet
};
