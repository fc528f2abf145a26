#include "platform/TextStream.h"

#include "platform/ChangeJournal.h"
#include "platform/DataFolderLock.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Text is gathered in memory and handed to the kernel in large pieces; a budget file
// written line by line would otherwise cost one system call per line.
constexpr size_t kFlushThreshold = 64 * 1024;

} // namespace

TextInputStream::TextInputStream(std::string contents) : data_(std::move(contents)) {
    if (std::string_view(data_).substr(0, kByteOrderMark.size()) == kByteOrderMark)
        pos_ = kByteOrderMark.size();
}

std::string TextInputStream::ReadLine() {
    return std::string(ReadLineView());
}

std::string_view TextInputStream::ReadLineView() {
    if (EndOfFile()) return {};
    const std::string_view data(data_);
    // Two searches for one character each, rather than a search for either of two, which
    // would look at every character twice over.
    size_t end = data.find('\n', pos_);
    const size_t cr = data.substr(0, end).find('\r', pos_);
    if (cr != std::string_view::npos) end = cr;
    if (end == std::string_view::npos) {
        std::string_view line = data.substr(pos_);
        pos_ = data.size();
        return line;
    }
    std::string_view line = data.substr(pos_, end - pos_);
    bool crlf = data[end] == '\r' && end + 1 < data.size() && data[end + 1] == '\n';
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
    if (!closed_) Discard();
}

void TextOutputStream::Write(std::string_view text) {
    if (closed_ || finished_) {
        // Text written after Close is lost; say so through Failed rather than pretend.
        failed_ = true;
        return;
    }
    if (failed_) return;
    if (buffer_.empty() && text.size() >= kFlushThreshold) {
        // A whole file in one piece goes straight out, without a copy.
        WriteOut(text);
        return;
    }
    buffer_ += text;
    if (buffer_.size() >= kFlushThreshold) {
        WriteOut(buffer_);
        buffer_.clear();
    }
}

// Bytes go out only in pieces of at least kFlushThreshold or as the whole rest at Close,
// so the first piece shows whether the text begins with a byte-order mark of its own.
bool TextOutputStream::WriteOut(std::string_view bytes) {
    if (!started_ && !bytes.empty()) {
        started_ = true;
        if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark &&
            !FileSystem::WriteFully(fd_, kByteOrderMark))
            return Fail(errno);
    }
    return FileSystem::WriteFully(fd_, bytes) || Fail(errno);
}

bool TextOutputStream::Fail(int error) {
    if (!failed_ && error_ == 0) error_ = error;
    failed_ = true;
    return false;
}

void TextOutputStream::WriteLine(std::string_view text) {
    Write(text);
    Write("\n");
}

bool TextOutputStream::Close() {
    return CloseTogether({this}) == ChangeOutcome::Done;
}

bool TextOutputStream::FinishWriting() {
    finished_ = true;
    if (fd_ >= 0) {
        if (!failed_ && !buffer_.empty()) WriteOut(buffer_);
        struct stat info {};
        if (!failed_)
            if (const int error = FileSystem::SyncFile(fd_, finalPath_); error != 0) Fail(error);
        if (!failed_ && ::fstat(fd_, &info) != 0) Fail(errno);
        if (!failed_) identity_ = FileSystem::IdentityText(info);
        // close() can report a delayed write error (NFS); it counts like any other.
        if (::close(fd_) != 0) Fail(errno);
        fd_ = -1;
    }
    buffer_.clear();
    buffer_.shrink_to_fit();
    return !failed_;
}

void TextOutputStream::Discard() {
    failed_ = true;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    buffer_.clear();
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
}

namespace {
// Where the record of the change of the files at `paths` (each temporary and its file)
// lies and what it renames; false when no one record could name every file. A change of
// one file needs no record, only its folder.
bool PlanChange(const std::vector<std::pair<std::string, std::string>>& paths, std::string& folder,
                std::vector<ChangeJournal::Replacement>& replacements) {
    if (paths.size() > 1) return ChangeJournal::Plan(paths, folder, replacements);
    folder = FileSystem::FolderOf(paths[0].second);
    replacements = {{"", std::filesystem::path(paths[0].first).filename().string(),
                     std::filesystem::path(paths[0].second).filename().string(), ""}};
    return true;
}
} // namespace

ChangeOutcome TextOutputStream::CloseTogether(const std::vector<TextOutputStream*>& streams,
                                              WholeBy wholeBy) {
    // Nothing is written into a data folder this copy no longer holds.
    bool written = DataFolderLock::MayReplace(streams);
    std::vector<TextOutputStream*> open;
    for (TextOutputStream* stream : streams) {
        if (stream->closed_) {
            written = written && !stream->failed_;
            continue;
        }
        stream->closed_ = true;
        open.push_back(stream);
    }
    if (open.empty()) return written ? ChangeOutcome::Done : ChangeOutcome::NotChanged;
    // Once one failed, the others are not worth writing: none of them is renamed.
    std::vector<std::pair<std::string, std::string>> paths;
    for (TextOutputStream* stream : open) {
        written = written && stream->FinishWriting();
        paths.emplace_back(stream->tempPath_, stream->finalPath_);
    }
    std::string folder;
    std::vector<ChangeJournal::Replacement> replacements;
    written = written && PlanChange(paths, folder, replacements);
    for (size_t i = 0; written && i < open.size(); ++i)
        replacements[i].temporaryIdentity = open[i]->identity_;
    std::vector<bool> renamed(open.size(), false);
    int error = 0;
    const ChangeOutcome outcome = written
                                      ? ChangeJournal::Commit(folder, replacements, renamed, wholeBy, error)
                                      : ChangeOutcome::NotChanged;
    // The renames are made in turn: the first file not replaced is the one that failed.
    const auto failing = std::find(renamed.begin(), renamed.end(), false);
    if (written && failing != renamed.end())
        open[static_cast<size_t>(failing - renamed.begin())]->Fail(error);
    for (size_t i = 0; i < open.size(); ++i) {
        open[i]->failed_ = !renamed[i];
        // The temporaries of a pending change are the change's until it is finished.
        if (!renamed[i] && outcome != ChangeOutcome::Pending) open[i]->Discard();
    }
    return outcome;
}

bool TextOutputStream::AnyChangePending() {
    return ChangeJournal::AnyPending();
}
