#pragma once
// Text streams over files. Files are UTF-8 with "\n" line ends; readers accept "\n",
// "\r\n" and "\r" and drop a leading byte-order mark. A text that itself begins with that
// mark (U+FEFF) is written with one more in front, so that it reads back as written.

#include <string>

class TextInputStream {
public:
    explicit TextInputStream(std::string contents);
    // The next line without its terminator; "" at the end.
    std::string ReadLine();
    // Everything not read yet.
    std::string ReadAll();
    // True once everything has been read (the framework calls this EOF).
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

    void Write(const std::string& text);
    void WriteLine(const std::string& text);
    // Flushes, syncs and renames the temporary file over the final one. False when
    // anything failed on the way: the old file is then left as it was.
    bool Close();
    bool Failed() const { return failed_; }

private:
    // Hands bytes to the file; false on a failed write.
    bool WriteOut(const std::string& bytes);

    std::string tempPath_, finalPath_;
    int fd_ = -1;
    std::string buffer_;
    bool failed_ = false;
    bool closed_ = false;
    bool started_ = false;  // whether any byte has gone to the file yet
};
