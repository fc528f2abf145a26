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
    // Flushes, syncs and renames the temporary file over the final one. False when
    // anything failed on the way: the old file is then left as it was.
    bool Close();
    bool Failed() const { return failed_; }
    // The file being written, for a writer that fills it by name (the pages of a print).
    const std::string& TemporaryPath() const { return tempPath_; }

    // Closes the streams as one change: every temporary file is written and synced before
    // any is renamed, so a failed write or a full disk leaves all the old files as they
    // were; the set is recorded in the folder before the first rename, so that a process
    // killed between two renames has the change finished at the next start
    // (FolderItem::FinishInterruptedChanges); each folder is synced once after the renames.
    // The files of one change lie in one folder or in its direct subfolders (the support
    // folder and its Books, Notes and Resources), where the record lies; files anywhere
    // else are refused whole: nothing is replaced and the result is false.
    // False when any stream failed. Failed then holds for every stream whose file was not
    // replaced: all of them, unless a rename itself failed after others had been made; the
    // change stops at that rename.
    static bool CloseTogether(const std::vector<TextOutputStream*>& streams);

private:
    // Writes the rest, syncs and closes the temporary file; false on any failure.
    bool FinishTemporary();
    // Gives up the change: the temporary file goes, the old file stays.
    void Discard();

    // Hands bytes to the file; false on a failed write.
    bool WriteOut(std::string_view bytes);

    std::string tempPath_, finalPath_;
    int fd_ = -1;
    std::string buffer_;
    bool failed_ = false;
    bool closed_ = false;
    bool started_ = false;  // whether any byte has gone to the file yet
};
