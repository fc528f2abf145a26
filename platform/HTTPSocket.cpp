#include "platform/HTTPSocket.h"

#include "platform/Application.h"
#include "platform/Dispatch.h"
#include "platform/Text.h"
#include "platform/Timer.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QPointer<QNetworkAccessManager>& ManagerSlot() {
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}

QNetworkAccessManager* Manager() {
    auto& manager = ManagerSlot();
    if (!manager) manager = new QNetworkAccessManager(QCoreApplication::instance());
    return manager;
}

// Sockets with a request running, kept alive by it: the window that made a socket may
// close and let go of it before the answer comes.
std::vector<std::shared_ptr<Control>>& busySockets() {
    static std::vector<std::shared_ptr<Control>> sockets;
    static bool registered = false;
    if (!registered) {
        registered = true;
        // At the end of the run (and between tests) running requests end quietly.
        OnReleaseModuleState([] {
            std::vector<std::shared_ptr<Control>> running;
            running.swap(sockets);
            for (auto& s : running)
                std::static_pointer_cast<HTTPSocket>(s)->Cancel();
            // The manager's network thread may still be connecting; deleting the manager
            // stops and joins it, so it never runs on while the process exits.
            delete ManagerSlot().data();
        });
    }
    return sockets;
}

// Failures before a whole response arrived: connection, name lookup, time-out, the
// connection closed early, proxies, TLS and protocol trouble. The others are statuses
// the server sent, so the server did answer.
bool TransportFailure(QNetworkReply::NetworkError error) {
    int code = static_cast<int>(error);
    return (code > 0 && code < 200) || (code >= 300 && code < 400);
}

// The most of a body taken from Qt in one go, and the most Qt keeps waiting for us: the
// rest stays with the connection until it is read.
constexpr qint64 kPiece = 16 * 1024;

bool WriteAll(int fd, const char* data, qint64 left) {
    while (left > 0) {
        ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        left -= n;
    }
    return true;
}

bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool SameOrigin(const QUrl& a, const QUrl& b) {
    auto port = [](const QUrl& u) {
        return u.port(u.scheme().compare("https", Qt::CaseInsensitive) == 0 ? 443 : 80);
    };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && port(a) == port(b);
}

std::string FolderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? "." : folder;
}

// A file without a name in `folder`: the kernel removes it with its last descriptor, also
// when the process dies.
int OpenNamelessFile(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    // A file system without such files: a private file, unlinked as soon as it is open.
    std::string pattern = folder + "/.download-XXXXXX";
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(pattern.c_str());
    return fd;
}

// Puts the first `length` bytes of `body` under `path`, whole and at once: a new private
// file beside it is filled and renamed over it, so a link under that name is replaced,
// never written through.
bool PublishAs(int body, long long length, const std::string& path) {
    std::string name = std::filesystem::path(path).filename();
    std::string pattern = FolderOf(path) + "/." + name.substr(0, 200) + ".part-XXXXXX";
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = true;
    char buffer[kPiece];
    for (long long at = 0; ok && at < length;) {
        ssize_t n = ::pread(body, buffer, static_cast<size_t>(std::min<long long>(kPiece, length - at)), at);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0 && WriteAll(fd, buffer, n);
        at += n;
    }
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(pattern.c_str(), path.c_str()) == 0) return true;
    ::unlink(pattern.c_str());
    return false;
}

unsigned long long lastSerial = 0;
} // namespace

std::string InternetHeaders::Value(const std::string& name) const {
    for (auto& [key, value] : lines)
        if (SameText(key, name)) return value;
    return "";
}

struct HTTPSocket::Transfer {
    HTTPSocket* socket = nullptr;
    // Tells this transfer from a later one of the same socket in reports that were queued.
    unsigned long long serial = 0;
    std::string url;
    QUrl address; // of the request running now, after the redirects followed
    Ref<FolderItem> file;
    int body = -1; // the body so far, in a file without a name
    long long maxBytes = 0, written = 0;
    int linesWanted = 0, lines = 0, redirectsLeft = 0;
    bool afterReturn = false; // the last byte taken was a carriage return
    bool writeFailed = false, stopped = false, redirectChecked = false;
    int failure = 0; // a failure found before or instead of a response
    int status = 0;
    InternetHeaders headers;
    QPointer<QNetworkReply> reply;
    // The context of our handlers on the reply: letting go of it cuts exactly those,
    // never Qt's own connections (through which an abort reaches the network thread).
    QObject handlers;
    Ref<Timer> deadline;

    ~Transfer() {
        LetGoOfReply();
        if (body >= 0) ::close(body);
    }

    bool OpenBody() {
        // The file passed is replaced when complete; anything but a plain file under its
        // name (a planted link) was not made by us and stays.
        struct stat existing {};
        std::string path = file->NativePath();
        if (::lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) return false;
        body = OpenNamelessFile(FolderOf(path));
        return body >= 0;
    }

    void Start(const QUrl& to) {
        address = to;
        redirectChecked = false;
        QNetworkRequest request(to);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        reply = Manager()->get(request);
        reply->setReadBufferSize(kPiece);
        // The handlers go with the transfer, so they never see a destroyed one.
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &handlers, [this] { FollowRedirect(); });
        QObject::connect(reply, &QNetworkReply::readyRead, &handlers, [this] {
            if (FollowRedirect()) return;
            Read();
            if (!stopped) return;
            // Enough is in: the rest is never fetched.
            TakeResponse();
            LetGoOfReply();
            ReportLater();
        });
        QObject::connect(reply, &QNetworkReply::finished, &handlers, [this] {
            if (!FollowRedirect()) socket->Finished();
        });
    }

    // A redirect within the same origin starts the request afresh at its target; true
    // when it did. Checked once per response, as soon as its head is in.
    bool FollowRedirect() {
        if (redirectChecked || !reply) return false;
        QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!code.isValid()) return false;
        redirectChecked = true;
        QByteArray location = reply->rawHeader("Location");
        if (!IsRedirect(code.toInt()) || location.isEmpty() || redirectsLeft <= 0) return false;
        QUrl to = address.resolved(QUrl::fromEncoded(location));
        if (!to.isValid() || !SameOrigin(address, to)) return false;
        --redirectsLeft;
        LetGoOfReply();
        // Whatever came of the redirect's own body is not the answer.
        if (::ftruncate(body, 0) != 0 || ::lseek(body, 0, SEEK_SET) != 0) writeFailed = true;
        written = lines = 0;
        afterReturn = false;
        Start(to);
        return true;
    }

    // How many of `bytes` to keep: all, or up to the end of the line that completes
    // StopAfterLines ("\n", "\r\n" and "\r" each end one line).
    qsizetype Keep(const QByteArray& bytes) {
        if (linesWanted <= 0) return bytes.size();
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            char c = bytes[i];
            bool secondHalf = afterReturn && c == '\n';
            afterReturn = c == '\r';
            if (secondHalf || (c != '\r' && c != '\n')) continue;
            if (++lines >= linesWanted) {
                stopped = true;
                // The rest of a "\r\n" at hand is kept with its line.
                return i + 1 < bytes.size() && c == '\r' && bytes[i + 1] == '\n' ? i + 2 : i + 1;
            }
        }
        return bytes.size();
    }

    // Moves what Qt has of the body into the body file, up to the bounds.
    void Read() {
        while (reply && !stopped) {
            if (written >= maxBytes) {
                stopped = true;
                break;
            }
            QByteArray bytes = reply->read(std::min<long long>(kPiece, maxBytes - written));
            if (bytes.isEmpty()) break;
            qsizetype keep = Keep(bytes);
            if (!writeFailed && !WriteAll(body, bytes.constData(), keep)) writeFailed = true;
            written += keep;
            if (written >= maxBytes) stopped = true;
        }
    }

    void TakeResponse() {
        if (!reply) return;
        QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        status = code.isValid() ? code.toInt() : 0;
        headers.lines.clear();
        for (auto& [key, value] : reply->rawHeaderPairs())
            headers.lines.emplace_back(key.toStdString(), value.toStdString());
    }

    void LetGoOfReply() {
        if (!reply) return;
        QObject::disconnect(reply, nullptr, &handlers, nullptr);
        // Closes the connection: nothing more of this response is fetched.
        reply->abort();
        reply->deleteLater();
        reply = nullptr;
    }

    // Every outcome is reported from the event loop, never from inside Get or a signal
    // of the reply.
    void ReportLater() {
        std::weak_ptr<Control> weak = socket->weak_from_this();
        unsigned long long mine = serial;
        QTimer::singleShot(0, Manager(), [weak, mine] {
            auto self = std::static_pointer_cast<HTTPSocket>(weak.lock());
            if (self && self->transfer_ && self->transfer_->serial == mine) self->Finished();
        });
    }
};

HTTPSocket::HTTPSocket() = default;

HTTPSocket::~HTTPSocket() = default;

bool HTTPSocket::Busy() const {
    return transfer_ != nullptr;
}

void HTTPSocket::Get(const std::string& url, const Ref<FolderItem>& file) {
    if (!file) throw NilObjectException();
    Cancel();
    errorCode_ = 0;
    auto transfer = std::make_unique<Transfer>();
    Transfer* t = transfer.get();
    t->socket = this;
    t->serial = ++lastSerial;
    t->url = url;
    t->file = file;
    t->maxBytes = std::max(0LL, MaxBytes);
    t->linesWanted = StopAfterLines;
    t->redirectsLeft = MaxRedirects;
    transfer_ = std::move(transfer);
    // The socket stays alive while it is busy, so the transfer's handlers never see a
    // destroyed socket.
    busySockets().push_back(shared_from_this());

    QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() || (scheme != "http" && scheme != "https"))
        t->failure = ErrorInvalidAddress;
    else if (!t->OpenBody())
        t->failure = ErrorFileNotWritable;
    if (t->failure != 0) {
        t->ReportLater();
        return;
    }
    t->deadline = New<Timer>();
    t->deadline->SetPeriod(std::max(1, TimeoutMs));
    std::weak_ptr<Control> weak = weak_from_this();
    unsigned long long mine = t->serial;
    t->deadline->Action = [weak, mine] {
        auto self = std::static_pointer_cast<HTTPSocket>(weak.lock());
        if (!self || !self->transfer_ || self->transfer_->serial != mine) return;
        // A body already cut at its bounds is complete; anything else took too long.
        if (!self->transfer_->stopped) self->transfer_->failure = ErrorTimedOut;
        self->Finished();
    };
    t->deadline->SetMode(Timer::ModeSingle);
    t->Start(address);
}

void HTTPSocket::Cancel() {
    if (!transfer_) return;
    std::shared_ptr<Control> keep = weak_from_this().lock();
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

    int failure = t->failure;
    if (failure == 0 && !t->stopped && !t->reply) {
        failure = static_cast<int>(QNetworkReply::UnknownNetworkError);
    } else if (failure == 0 && !t->stopped) {
        t->Read();
        t->TakeResponse();
        QNetworkReply::NetworkError error = t->reply->error();
        // A body cut at its bounds is complete, however the connection ended after it.
        if (!t->stopped && (t->status == 0 || TransportFailure(error)))
            failure = static_cast<int>(error == QNetworkReply::NoError ? QNetworkReply::UnknownNetworkError
                                                                       : error);
    }
    t->LetGoOfReply();
    t->deadline = nullptr;
    if (failure == 0 && (t->writeFailed || !PublishAs(t->body, t->written, t->file->NativePath())))
        failure = ErrorFileNotWritable;

    if (failure != 0) {
        errorCode_ = failure;
        Dispatch([&] { Event_Error(failure); });
        return;
    }
    Dispatch([&] { Event_DownloadComplete(t->url, t->status, t->headers, t->file); });
}
