#include "platform/TextStream.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Text is gathered in memory and handed to the kernel in large pieces; a budget file
// written line by line would otherwise cost one system call per line.
constexpr size_t kFlushThreshold = 64 * 1024;

// write() may take less than it was given and may be interrupted; only a real error or
// a full disk ends the loop early.
bool WriteFully(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The rename itself lives in the folder's entry list: without syncing the folder a power
// cut right after Close could still bring back the old file. A failure here does not undo
// a rename that already happened, so it is not reported.
void SyncFolderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path();
    int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return;
    ::fsync(dirFd);
    ::close(dirFd);
}

} // namespace

TextInputStream::TextInputStream(std::string contents) : data_(std::move(contents)) {
    if (std::string_view(data_).substr(0, kByteOrderMark.size()) == kByteOrderMark)
        pos_ = kByteOrderMark.size();
}

std::string TextInputStream::ReadLine() {
    if (EndOfFile()) return "";
    size_t end = data_.find_first_of("\r\n", pos_);
    if (end == std::string::npos) {
        std::string line = data_.substr(pos_);
        pos_ = data_.size();
        return line;
    }
    std::string line = data_.substr(pos_, end - pos_);
    bool crlf = data_[end] == '\r' && end + 1 < data_.size() && data_[end + 1] == '\n';
    pos_ = end + (crlf ? 2 : 1);
    return line;
}

std::string TextInputStream::ReadAll() {
    std::string rest = EndOfFile() ? std::string() : data_.substr(pos_);
    pos_ = data_.size();
    return rest;
}

bool TextInputStream::EndOfFile() const {
    return pos_ >= data_.size();
}

TextOutputStream::TextOutputStream(std::string tempPath, std::string finalPath, int fd)
    : tempPath_(std::move(tempPath)), finalPath_(std::move(finalPath)), fd_(fd), failed_(fd < 0) {}

// A stream dropped without Close was abandoned half-way (an error between opening and
// closing): its text may be incomplete, so the old file stays and the temporary goes.
TextOutputStream::~TextOutputStream() {
    if (closed_) return;
    if (fd_ >= 0) ::close(fd_);
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
}

void TextOutputStream::Write(const std::string& text) {
    if (closed_) {
        // Text written after Close is lost; say so through Failed rather than pretend.
        failed_ = true;
        return;
    }
    if (failed_) return;
    if (buffer_.empty() && text.size() >= kFlushThreshold) {
        // A whole file in one piece goes straight out, without a copy.
        if (!WriteOut(text)) failed_ = true;
        return;
    }
    buffer_ += text;
    if (buffer_.size() >= kFlushThreshold) {
        if (!WriteOut(buffer_)) failed_ = true;
        buffer_.clear();
    }
}

// Bytes go out only in pieces of at least kFlushThreshold or as the whole rest at Close,
// so the first piece shows whether the text begins with a byte-order mark of its own.
bool TextOutputStream::WriteOut(const std::string& bytes) {
    if (!started_ && !bytes.empty()) {
        started_ = true;
        if (std::string_view(bytes).substr(0, kByteOrderMark.size()) == kByteOrderMark &&
            !WriteFully(fd_, std::string(kByteOrderMark)))
            return false;
    }
    return WriteFully(fd_, bytes);
}

void TextOutputStream::WriteLine(const std::string& text) {
    Write(text);
    Write("\n");
}

bool TextOutputStream::Close() {
    if (closed_) return !failed_;
    closed_ = true;
    if (fd_ >= 0) {
        if (!failed_ && !buffer_.empty() && !WriteOut(buffer_)) failed_ = true;
        if (!failed_ && ::fsync(fd_) != 0) failed_ = true;
        // close() can report a delayed write error (NFS); it counts like any other.
        if (::close(fd_) != 0) failed_ = true;
        fd_ = -1;
    }
    buffer_.clear();
    buffer_.shrink_to_fit();
    if (!failed_ && ::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) failed_ = true;
    if (failed_) {
        if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
        return false;
    }
    SyncFolderOf(finalPath_);
    return true;
}
