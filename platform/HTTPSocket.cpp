#include "platform/HTTPSocket.h"

#include "platform/Application.h"
#include "platform/Dispatch.h"
#include "platform/Text.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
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

bool WriteAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        left -= n;
    }
    return true;
}
} // namespace

std::string InternetHeaders::Value(const std::string& name) const {
    for (auto& [key, value] : lines)
        if (SameText(key, name)) return value;
    return "";
}

struct HTTPSocket::Transfer {
    std::string url;
    Ref<FolderItem> file;
    int fd = -1;
    bool writeFailed = false;
    int failure = 0; // a failure found before the request was sent
    QPointer<QNetworkReply> reply;

    void WriteAvailable() {
        if (!reply || writeFailed) return;
        QByteArray bytes = reply->readAll();
        if (!WriteAll(fd, bytes)) writeFailed = true;
    }
    bool CloseFile() {
        if (fd < 0) return true;
        bool ok = ::close(fd) == 0;
        fd = -1;
        return ok;
    }
    // Ends the transfer without a report: the reply goes and the partial file with it.
    void Drop() {
        if (reply) {
            reply->disconnect();
            reply->abort();
            reply->deleteLater();
        }
        CloseFile();
        if (file) file->Delete();
    }
};

HTTPSocket::HTTPSocket() = default;

HTTPSocket::~HTTPSocket() {
    if (transfer_) transfer_->Drop();
}

bool HTTPSocket::Busy() const {
    return transfer_ != nullptr;
}

void HTTPSocket::Get(const std::string& url, const Ref<FolderItem>& file) {
    if (!file) throw NilObjectException();
    Cancel();
    errorCode_ = 0;
    auto transfer = std::make_unique<Transfer>();
    transfer->url = url;
    transfer->file = file;
    Transfer* t = transfer.get();
    transfer_ = std::move(transfer);
    busySockets().push_back(shared_from_this());

    QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() || (scheme != "http" && scheme != "https")) {
        t->failure = ErrorInvalidAddress;
    } else {
        // O_NOFOLLOW: a link planted under the file's name is never written through.
        t->fd =
            ::open(file->NativePath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (t->fd < 0) t->failure = ErrorFileNotWritable;
    }
    if (t->failure != 0) {
        // Reported from the event loop, as every outcome is, never before Get returns.
        std::weak_ptr<Control> weak = weak_from_this();
        QTimer::singleShot(0, Manager(), [weak, t] {
            auto self = std::static_pointer_cast<HTTPSocket>(weak.lock());
            if (self && self->transfer_.get() == t) self->Finished();
        });
        return;
    }
    QNetworkRequest request(address);
    t->reply = Manager()->get(request);
    // The socket stays alive while it is busy (busySockets), and the reply goes before
    // the socket does, so these never see a destroyed socket.
    QObject::connect(t->reply, &QNetworkReply::readyRead, t->reply, [t] { t->WriteAvailable(); });
    QObject::connect(t->reply, &QNetworkReply::finished, t->reply, [this] { Finished(); });
}

void HTTPSocket::Cancel() {
    if (!transfer_) return;
    std::shared_ptr<Control> keep = weak_from_this().lock();
    std::unique_ptr<Transfer> transfer = std::move(transfer_);
    transfer->Drop();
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

    int status = 0;
    InternetHeaders headers;
    int failure = t->failure;
    if (t->reply) {
        t->WriteAvailable();
        QVariant code = t->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        status = code.isValid() ? code.toInt() : 0;
        for (auto& [key, value] : t->reply->rawHeaderPairs())
            headers.lines.emplace_back(key.toStdString(), value.toStdString());
        QNetworkReply::NetworkError error = t->reply->error();
        if (status == 0 || TransportFailure(error))
            failure = static_cast<int>(error == QNetworkReply::NoError ? QNetworkReply::UnknownNetworkError
                                                                       : error);
        t->reply->disconnect();
        t->reply->deleteLater();
    }
    bool closed = t->CloseFile();
    if (failure == 0 && (t->writeFailed || !closed)) failure = ErrorFileNotWritable;

    if (failure != 0) {
        errorCode_ = failure;
        Dispatch([&] { Event_Error(failure); });
        return;
    }
    Dispatch([&] { Event_DownloadComplete(t->url, status, headers, t->file); });
}
