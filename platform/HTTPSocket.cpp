#include "platform/HTTPSocket.h"

#include "platform/Application.h"
#include "platform/Dispatch.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "platform/Timer.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <curl/curl.h>

// An exchange must be able to end without waiting for its name lookup (CURLOPT_QUICK_EXIT).
static_assert(LIBCURL_VERSION_NUM >= 0x075700, "libcurl 7.87.0 or later is needed");

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {
// Sockets with a request running, kept alive by it: the window that made a socket may
// close and let go of it before the answer comes.
std::vector<std::shared_ptr<Control>>& busySockets() {
    static std::vector<std::shared_ptr<Control>> sockets;
    static bool registered = false;
    if (!registered) {
        registered = true;
        // At the end of the run (and between tests) running requests end quietly; each
        // cancel waits for its transfer's thread, which ends at once.
        OnReleaseModuleState([] {
            std::vector<std::shared_ptr<Control>> running;
            running.swap(sockets);
            for (auto& s : running)
                std::static_pointer_cast<HTTPSocket>(s)->Cancel();
        });
    }
    return sockets;
}

bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// `location` (absolute, or relative to `base`) as an absolute address; empty when it is
// none.
std::string Resolved(const std::string& base, const std::string& location) {
    CURLU* parsed = curl_url();
    std::string resolved;
    char* whole = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
        curl_url_set(parsed, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_URL, &whole, 0) == CURLUE_OK)
        resolved = whole;
    curl_free(whole);
    curl_url_cleanup(parsed);
    return resolved;
}

// The scheme, host and port of an address, lower case; empty when it is no address.
std::string Origin(const std::string& url) {
    CURLU* parsed = curl_url();
    std::string origin;
    char *scheme = nullptr, *host = nullptr, *port = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
        origin = Lowercase(std::string(scheme) + "://" + host + ":" + port);
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
    curl_url_cleanup(parsed);
    return origin;
}

std::string Trimmed(std::string text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    size_t start = 0;
    while (start < text.size() && blank(text[start]))
        ++start;
    return text.substr(start);
}

unsigned long long lastSerial = 0;
} // namespace

std::string InternetHeaders::Value(const std::string& name) const {
    for (auto& [key, value] : lines)
        if (SameText(key, name)) return value;
    return "";
}

// The exchange itself runs on a thread of its own, in libcurl: the user interface never
// waits on the network, and the thread ends at once when told to (a wake-up of its wait
// and a check on every turn). Everything below `cancel` belongs to the thread until it
// ends; the user-interface thread reads it only after joining.
struct HTTPSocket::Transfer {
    // --- the user-interface thread's ---------------------------------------------------
    // Tells this transfer from a later one of the same socket in reports that were queued.
    unsigned long long serial = 0;
    std::string url;
    Ref<FolderItem> file;
    Ref<Timer> deadline;
    std::weak_ptr<Control> owner;
    std::thread worker;
    CURLM* multi = nullptr;

    // --- shared -------------------------------------------------------------------------
    std::atomic<bool> cancel{false};

    // --- the worker's, until it ends ------------------------------------------------------
    long long maxBytes = 0, received = 0; // head and body bytes of every response
    int timeoutMs = 0;
    int linesWanted = 0, lines = 0, redirectsLeft = 0;
    bool afterReturn = false; // the last byte taken was a carriage return
    bool stopped = false;     // the body was cut at its bounds: complete
    bool done = false;        // the exchange came to an outcome of its own
    std::string address;      // of the request running now, after the redirects followed
    std::string redirectTo;   // set by the head of a redirect to be followed
    CURL* easy = nullptr;
    int failure = 0;
    long status = 0;
    InternetHeaders headers;
    std::string body;

    ~Transfer() { Stop(); }

    // Ends the thread, if any: it stops at its next turn, woken from any wait.
    void Stop() {
        cancel = true;
        if (multi) curl_multi_wakeup(multi);
        if (worker.joinable()) worker.join();
        if (multi) curl_multi_cleanup(multi);
        multi = nullptr;
    }

    // --- on the worker thread -----------------------------------------------------------

    void Run() {
        using Clock = std::chrono::steady_clock;
        auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            long long left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0) {
                failure = ErrorTimedOut;
                break;
            }
            CURLcode result = Exchange(left);
            if (cancel) return;
            if (!redirectTo.empty()) {
                address = redirectTo;
                continue;
            }
            if (stopped) break;
            if (received > maxBytes)
                failure = ErrorResponseTooLarge;
            else if (result == CURLE_OPERATION_TIMEDOUT)
                failure = ErrorTimedOut;
            else if (result != CURLE_OK || status == 0)
                failure = result != CURLE_OK ? static_cast<int>(result) : static_cast<int>(CURLE_RECV_ERROR);
            break;
        }
        ReportDone();
    }

    // The outcome is told from the user interface's event loop, never from the thread or
    // the call that reached it, and only to the transfer it belongs to.
    void ReportDone() {
        done = true;
        std::weak_ptr<Control> weak = owner;
        unsigned long long mine = serial;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, mine] {
                auto self = std::static_pointer_cast<HTTPSocket>(weak.lock());
                if (self && self->transfer_ && self->transfer_->serial == mine) self->Finished();
            },
            Qt::QueuedConnection);
    }

    // One request to `address`, within `leftMs`.
    CURLcode Exchange(long long leftMs) {
        redirectTo.clear();
        status = 0;
        headers.lines.clear();
        body.clear();
        lines = 0;
        afterReturn = false;
        easy = curl_easy_init();
        if (!easy) return CURLE_OUT_OF_MEMORY;
        curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        // Redirects are weighed here, one by one (see OnHeader).
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // A name lookup runs on a thread of libcurl's own, in getaddrinfo, which nothing can
        // interrupt and which a name server that does not answer holds for a minute or
        // more. An exchange that ends (a cancel, the end of the program, a time limit)
        // leaves that thread to finish on its own rather than waiting for it: it holds
        // nothing of this transfer and frees its own when the lookup returns.
        curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(leftMs));
        // Straight to the server named, as the address says.
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::HeaderThunk);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::BodyThunk);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::ProgressThunk);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);

        CURLcode result = CURLE_OK;
        if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
        } else {
            for (;;) {
                int running = 0;
                if (curl_multi_perform(multi, &running) != CURLM_OK) {
                    result = CURLE_RECV_ERROR;
                    break;
                }
                int queued = 0;
                bool ended = false;
                while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                    if (message->msg != CURLMSG_DONE) continue;
                    result = message->data.result;
                    ended = true;
                }
                if (ended || cancel) break;
                // The cancel wakes this wait; time-outs are libcurl's own.
                curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
                if (cancel) break;
            }
            if (status == 0) curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            curl_multi_remove_handle(multi, easy);
        }
        curl_easy_cleanup(easy);
        easy = nullptr;
        return result;
    }

    // Counts every byte of every head against the bound; returning less than given ends
    // the exchange at once.
    size_t OnHeader(const char* data, size_t size) {
        received += static_cast<long long>(size);
        if (received > maxBytes) return 0;
        std::string line(data, size);
        if (line.rfind("HTTP/", 0) == 0) {
            // A new response (after an interim one): its own headers only.
            headers.lines.clear();
            return size;
        }
        std::string text = Trimmed(line);
        if (!text.empty()) {
            size_t colon = text.find(':');
            if (colon != std::string::npos)
                headers.lines.emplace_back(Trimmed(text.substr(0, colon)), Trimmed(text.substr(colon + 1)));
            return size;
        }
        // The end of a head.
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        if (status < 200) return size;
        if (!IsRedirect(status) || redirectsLeft <= 0) return size;
        std::string location = headers.Value("Location");
        std::string target = location.empty() ? std::string() : Resolved(address, location);
        if (target.empty() || Origin(target) != Origin(address)) return size;
        // Followed: the redirect's own body is never read.
        --redirectsLeft;
        redirectTo = target;
        return 0;
    }

    // How many of `size` bytes to keep: up to the bound, and up to the end of the line that
    // completes StopAfterLines ("\n", "\r\n" and "\r" each end one line).
    size_t Keep(const char* data, size_t size) {
        size_t room = static_cast<size_t>(std::max(0LL, maxBytes - received));
        size_t keep = std::min(size, room);
        if (linesWanted <= 0) return keep;
        for (size_t i = 0; i < keep; ++i) {
            char c = data[i];
            bool secondHalf = afterReturn && c == '\n';
            afterReturn = c == '\r';
            if (secondHalf || (c != '\r' && c != '\n')) continue;
            if (++lines >= linesWanted) {
                // The rest of a "\r\n" at hand is kept with its line.
                return i + 1 < keep && c == '\r' && data[i + 1] == '\n' ? i + 2 : i + 1;
            }
        }
        return keep;
    }

    size_t OnBody(const char* data, size_t size) {
        size_t keep = Keep(data, size);
        body.append(data, keep);
        received += static_cast<long long>(keep);
        bool full = received >= maxBytes || (linesWanted > 0 && lines >= linesWanted);
        if (keep < size || full) {
            // Enough is in: the rest is never fetched.
            stopped = true;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            return keep < size ? keep : 0;
        }
        return size;
    }

    static size_t HeaderThunk(char* data, size_t size, size_t count, void* self) {
        return static_cast<Transfer*>(self)->OnHeader(data, size * count);
    }
    static size_t BodyThunk(char* data, size_t size, size_t count, void* self) {
        return static_cast<Transfer*>(self)->OnBody(data, size * count);
    }
    static int ProgressThunk(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<Transfer*>(self)->cancel ? 1 : 0;
    }
};

HTTPSocket::HTTPSocket() = default;

HTTPSocket::~HTTPSocket() = default;

bool HTTPSocket::Busy() const {
    return transfer_ != nullptr;
}

namespace {
// Whether the download can replace `file`: its folder is there to write in, and nothing
// but a plain file lies under its name (a planted link was not made by us and stays).
bool Replaceable(const Ref<FolderItem>& file) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path path(file->NativePath());
    fs::file_status existing = fs::symlink_status(path, error);
    if (fs::exists(existing) && !fs::is_regular_file(existing)) return false;
    const std::string folder = FileSystem::FolderOf(path);
    return fs::is_directory(folder, error) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}
} // namespace

void HTTPSocket::Get(const std::string& url, const Ref<FolderItem>& file) {
    if (!file) throw NilObjectException();
    Cancel();
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    errorCode_ = 0;
    auto transfer = std::make_unique<Transfer>();
    Transfer* t = transfer.get();
    t->serial = ++lastSerial;
    t->url = url;
    t->address = url;
    t->file = file;
    t->owner = weak_from_this();
    t->maxBytes = std::max(0LL, MaxBytes);
    t->timeoutMs = std::max(1, TimeoutMs);
    t->linesWanted = StopAfterLines;
    t->redirectsLeft = MaxRedirects;
    transfer_ = std::move(transfer);
    // The socket stays alive while it is busy, so the transfer's report never finds a
    // destroyed socket.
    busySockets().push_back(shared_from_this());

    std::string scheme = Lowercase(url.substr(0, url.find(':')));
    if (Origin(url).empty() || (scheme != "http" && scheme != "https") ||
        url.find_first_of(" \t\r\n") != std::string::npos)
        t->failure = ErrorInvalidAddress;
    else if (!Replaceable(file))
        t->failure = ErrorFileNotWritable;
    else if (!(t->multi = curl_multi_init()))
        t->failure = ErrorFileNotWritable;
    if (t->failure != 0) {
        t->ReportDone();
        return;
    }
    // The time limit on the layer's clock; the thread keeps the same limit in real time.
    t->deadline = New<Timer>();
    t->deadline->SetPeriod(t->timeoutMs);
    std::weak_ptr<Control> weak = weak_from_this();
    unsigned long long mine = t->serial;
    t->deadline->Action = [weak, mine] {
        auto self = std::static_pointer_cast<HTTPSocket>(weak.lock());
        if (!self || !self->transfer_ || self->transfer_->serial != mine) return;
        self->Finished();
    };
    t->deadline->SetMode(Timer::ModeSingle);
    t->worker = std::thread([t] { t->Run(); });
}

void HTTPSocket::Cancel() {
    if (!transfer_) return;
    std::shared_ptr<Control> keep = weak_from_this().lock();
    // Joins the thread: nothing of the request runs on after this.
    transfer_.reset();
    auto& busy = busySockets();
    busy.erase(std::remove(busy.begin(), busy.end(), keep), busy.end());
}

void HTTPSocket::WindowClosing() {
    DownloadComplete = decltype(DownloadComplete)();
    Error = decltype(Error)();
}

void HTTPSocket::Finished() {
    std::shared_ptr<Control> keep = weak_from_this().lock();
    auto& busy = busySockets();
    busy.erase(std::remove(busy.begin(), busy.end(), keep), busy.end());
    std::unique_ptr<Transfer> t = std::move(transfer_);
    if (!t) return;
    t->Stop();
    t->deadline = nullptr;

    // A thread stopped before its outcome ran out of the layer's time.
    int failure = t->done ? t->failure : ErrorTimedOut;
    if (failure == 0) {
        // The layer's one durable writer: a temporary beside the file, synced and renamed
        // over it; the file stays as it was when anything fails.
        Ref<TextOutputStream> out = t->file->CreateTextFile();
        if (!out) {
            failure = ErrorFileNotWritable;
        } else {
            out->Write(t->body);
            if (!out->Close()) failure = ErrorFileNotWritable;
        }
    }

    if (failure != 0) {
        errorCode_ = failure;
        Dispatch([&] { Event_Error(failure); });
        return;
    }
    Dispatch([&] { Event_DownloadComplete(t->url, static_cast<int>(t->status), t->headers, t->file); });
}
