#pragma once
// An HTTP client that downloads an address into a file. It is a non-visual control of
// its window; the transfer runs in the background and reports once, through
// DownloadComplete or Error, on the user-interface thread.
//
// A response with a status code is a completed download, whatever the status (a server
// that answers 404 with a page has answered); Error is for requests that got no whole
// response: no connection, a name that does not resolve, a connection closed before the
// body was complete, no answer within the time limit, or a body that could not be
// written to the file.
//
// Every exchange is bounded, whatever the server does. MaxBytes bounds everything read of
// it, the heads of every response (redirects included) and the body together: a head that
// does not fit ends the request with ErrorResponseTooLarge (a single head line that never
// ends is cut by the transport itself at 100 KiB, with an error of its own), a body is
// read up to the bound and, with StopAfterLines set, only until that many lines are in;
// either stop of a body ends the download as complete, with what was read. A request that
// has not ended TimeoutMs after Get, on the layer's clock or in real time, whichever
// comes first, ends with ErrorTimedOut. A redirect is followed only to the same scheme,
// host and port, at most MaxRedirects times; any other redirect response is the answer
// itself. Only http and https are spoken. Once a request ends, by its bounds, a cancel or
// the end of the program, its connection is closed before the call returns: nothing more
// is read. None of these waits for a name lookup: a lookup that has not returned (a name
// server that does not answer) is left to end on its own, holding nothing of the request.
//
// The body is held in memory, within MaxBytes, until the download is complete; only then
// is it written, by the layer's durable writer (FolderItem::CreateTextFile), to a
// temporary beside the file passed to Get, synced and renamed over it (as text: a body
// that begins with a byte-order mark gets one more, so the text reader gives back the
// body as received), so the file appears whole, at once, and a run that dies mid-transfer
// leaves nothing of it on the disk. Until then that file stays as it was (a failed or
// cancelled request never touches it).
//
// A request outlives the window of its socket: when the window closes, the transfer
// goes on and reports to the socket class's own Event_ handlers only, never to handlers
// the closed window bound. A request that is cancelled, or still running when the
// program ends, reports nothing.

#include "platform/Control.h"
#include "platform/Event.h"
#include "platform/FolderItem.h"
#include "platform/Ref.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The header lines of a response, in the order received.
class InternetHeaders {
  public:
    std::vector<std::pair<std::string, std::string>> lines;
    // The value of the first header of that name (compared without regard to case), or
    // empty text.
    std::string Value(const std::string& name) const;
};

class HTTPSocket : public Control {
  public:
    // Error codes of our own; network failures pass the transport's positive number.
    enum {
        ErrorFileNotWritable = -1,
        ErrorInvalidAddress = -2,
        ErrorTimedOut = -3,
        ErrorResponseTooLarge = -4
    };

    // The bounds of a download, taken when Get starts it.
    long long MaxBytes = 64 * 1024;
    int StopAfterLines = 0; // 0: no stop at a line
    int TimeoutMs = 30000;
    int MaxRedirects = 5;

    HTTPSocket();
    ~HTTPSocket() override;

    // Starts a GET of `url`; once complete, the response body replaces `file` (made when
    // missing). Returns at once. A request still running is cancelled first.
    void Get(const std::string& url, const Ref<FolderItem>& file);
    // Cancels the running request: no event, and `file` stays as it was.
    void Cancel();
    bool Busy() const;
    // The code of the last Error (0 when there was none).
    int ErrorCode() const { return errorCode_; }

    Event<void(const std::string& url, int httpStatus, const InternetHeaders& headers,
               const Ref<FolderItem>& file)>
        DownloadComplete;
    Event<void(int code)> Error;

    // --- the socket's handling of its events: a subclass overrides these ----------------
    virtual void Event_DownloadComplete(const std::string& url, int httpStatus,
                                        const InternetHeaders& headers, const Ref<FolderItem>& file) {
        // A copy: the window may close, and let go of its handlers, while one runs.
        auto handler = DownloadComplete;
        handler(url, httpStatus, headers, file);
    }
    virtual void Event_Error(int code) {
        auto handler = Error;
        handler(code);
    }

    // --- for the layer --------------------------------------------------------------------
    QWidget* MakeWidget(QWidget*) override { return nullptr; }
    // The window's handlers go with the window; the request itself goes on.
    void WindowClosing() override;

    struct Transfer;

  private:
    friend struct Transfer;
    void Finished();

    int errorCode_ = 0;
    std::unique_ptr<Transfer> transfer_;
};
