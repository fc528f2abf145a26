#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace {
// Binds a TCP socket to the loopback with port 0, so that the system picks a free port, and reads
// that port back into `port` through getsockname; the socket is closed before throwing if either
// call fails.
int BoundLoopbackSocket(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("bind");
    }
    port = ntohs(address.sin_port);
    return fd;
}

void SendAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL: a client that has closed makes send fail with an error instead of raising
        // SIGPIPE, which would end the test program.
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        // Interrupted by a signal before anything was sent: the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return; // the client went away
        done += static_cast<size_t>(n);
    }
}

// Reason phrases for 200 and 404, "Redirect" for any 3xx and "Status" for the rest; 301, for
// example, gives "HTTP/1.1 301 Redirect\r\n".
std::string StatusLine(int status) {
    std::string reason = status == 200       ? "OK"
                         : status == 404     ? "Not Found"
                         : status / 100 == 3 ? "Redirect"
                                             : "Status";
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
}

// The head of a whole answer: Content-Length is `length`, and Connection: close tells the client
// that nothing more follows on this connection.
std::string Head(int status, size_t length) {
    return StatusLine(status) + "Content-Type: text/plain\r\nContent-Length: " + std::to_string(length) +
           "\r\nConnection: close\r\n\r\n";
}
} // namespace

// A head for a body that lasts until the connection closes.
std::string LoopbackServer::OpenEndedHead() {
    return StatusLine(200) + "Content-Type: text/plain\r\nConnection: close\r\n\r\n";
}

LoopbackServer::LoopbackServer() {
    listener_ = BoundLoopbackSocket(port_);
    // Up to 8 connections may wait to be accepted.
    if (::listen(listener_, 8) != 0) throw std::runtime_error("listen");
    // Until a test sets an answer, each request gets a 200 with an empty body.
    response_ = Head(200, 0);
    // The thread starts last, once listener_ and response_ are set, because Serve and Handle read
    // them.
    thread_ = std::thread([this] { Serve(); });
}

// The order matters. stopping_ is set and waiters are woken first, so that held requests in Handle
// and the loops in ServeWithoutEnd return. The listener is then shut down so that accept fails and
// Serve returns. connections_ is joined only after that, because Serve adds to it until it
// returns.
LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    released_.notify_all();
    // Wakes the accept below.
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    for (std::thread& connection : connections_)
        connection.join();
    ::close(listener_);
}

std::string LoopbackServer::URL(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Replaces the answer for every later request; a request that has already copied the answer under
// the lock in Handle keeps the old one.
void LoopbackServer::Answer(int status, const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    mode_ = Mode::Whole;
    response_ = Head(status, body.size()) + body;
}

// The head announces body.size() bytes but only `sent` of them follow: with a body of 10 bytes and
// `sent` 4, the head announces 10 and the client gets 4 before the connection ends.
void LoopbackServer::AnswerCutShort(const std::string& body, size_t sent) {
    std::lock_guard<std::mutex> lock(mutex_);
    mode_ = Mode::Whole;
    response_ = Head(200, body.size()) + body.substr(0, sent);
}

// Handle sends OpenEndedHead first, then ServeWithoutEnd repeats this chunk.
void LoopbackServer::AnswerEndlessly(const std::string& chunk) {
    std::lock_guard<std::mutex> lock(mutex_);
    mode_ = Mode::Endless;
    response_ = chunk;
}

// Sent once after OpenEndedHead; the connection then stays open.
void LoopbackServer::AnswerAndStall(const std::string& start) {
    std::lock_guard<std::mutex> lock(mutex_);
    mode_ = Mode::Stall;
    response_ = start;
}

// Follows a bare status line and is repeated, so the head never gets its closing blank line.
void LoopbackServer::AnswerWithEndlessHead(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    mode_ = Mode::EndlessHead;
    response_ = line;
}

// Follows a bare status line and is sent one byte at a time, with a pause of `everyMs` after each
// byte.
void LoopbackServer::AnswerSlowly(const std::string& line, int everyMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    mode_ = Mode::Slow;
    response_ = line;
    pauseMs_ = everyMs;
}

long long LoopbackServer::BytesSent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return bytesSent_;
}

// Kept per exact request target as it appears in the request line; a later call for the same path
// replaces the earlier one. Handle gives a redirect priority over the answer set by Answer....
void LoopbackServer::Redirect(const std::string& path, const std::string& location, int status) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string body = "Moved";
    redirects_[path] = StatusLine(status) + "Location: " + location +
                       "\r\nContent-Length: " + std::to_string(body.size()) +
                       "\r\nConnection: close\r\n\r\n" + body;
}

bool LoopbackServer::ClientHungUp() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return hungUp_;
}

// Only requests that reach the wait in Handle while this is set are held; those already past the
// wait carry on.
void LoopbackServer::Hold() {
    std::lock_guard<std::mutex> lock(mutex_);
    holding_ = true;
}

// holding_ is cleared under the lock before the notify, so that each waiter's predicate sees the
// change.
void LoopbackServer::Release() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        holding_ = false;
    }
    released_.notify_all();
}

std::vector<std::string> LoopbackServer::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

// Binds a free port and closes it without ever listening, so connections to that port are refused
// as long as nothing else takes the port meanwhile.
std::string LoopbackServer::RefusedURL(const std::string& path) {
    int port = 0;
    int fd = BoundLoopbackSocket(port);
    ::close(fd); // bound once, never listened on
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

void LoopbackServer::Serve() {
    for (;;) {
        // Blocks until a connection arrives. After the destructor's shutdown this call fails, and
        // any error other than EINTR ends the loop.
        int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR) continue;
            return; // shut down
        }
        // Each connection on a thread of its own: one that a client leaves open (or an
        // endless answer) holds up no later request.
        std::lock_guard<std::mutex> lock(mutex_);
        connections_.emplace_back([this, connection] {
            Handle(connection);
            ::close(connection);
        });
    }
}

// Reads until the blank line that ends the request head. A client that closes before sending that
// line gets no answer, and its request is not recorded.
void LoopbackServer::Handle(int connection) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        request.append(buffer, static_cast<size_t>(n));
    }
    std::string response;
    Mode mode = Mode::Whole;
    int pauseMs = 0;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The request line, for example "GET /a HTTP/1.1", is recorded before the hold, so that a
        // test can see a held request through Requests().
        std::string line = request.substr(0, request.find("\r\n"));
        requests_.push_back(line);
        // Waits here while Hold is in force. Setting stopping_ also wakes this wait, and the
        // request then goes unanswered.
        released_.wait(lock, [this] { return !holding_ || stopping_; });
        if (stopping_) return;
        // The path is the second word of the request line: for "GET /a?b HTTP/1.1" it is "/a?b".
        std::string path = line.substr(line.find(' ') + 1);
        path = path.substr(0, path.find(' '));
        auto redirect = redirects_.find(path);
        if (redirect != redirects_.end()) {
            response = redirect->second;
        } else {
            // The answer, mode and pause are copied under the lock, so that a later Answer... call
            // leaves a response already under way unchanged.
            response = response_;
            mode = mode_;
            pauseMs = pauseMs_;
        }
    }
    if (mode != Mode::Whole) {
        // A small send buffer: what the server counts as sent is close to what the
        // client took.
        int size = 4096;
        ::setsockopt(connection, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
        // Endless, EndlessHead and Slow repeat their text; Stall sends its text once.
        bool endless = mode == Mode::Endless || mode == Mode::EndlessHead || mode == Mode::Slow;
        // EndlessHead and Slow get a bare status line, so their text lands inside the head.
        // Endless and Stall get the open-ended head, so their text is the body. Send adds these
        // head bytes to bytesSent_.
        Send(connection, mode == Mode::EndlessHead || mode == Mode::Slow ? StatusLine(200) : OpenEndedHead());
        // Slow sends one byte per send and is the only mode that pauses; the other modes hand over
        // the whole text in each send.
        bool hungUp = ServeWithoutEnd(connection, response, endless, mode == Mode::Slow ? 1 : response.size(),
                                      mode == Mode::Slow ? pauseMs : 0);
        std::lock_guard<std::mutex> lock(mutex_);
        // Once any connection has seen a hang-up, hungUp_ stays true.
        hungUp_ = hungUp_ || hungUp;
        return;
    }
    // Whole answers and redirects are sent in full without adding to bytesSent_. The write side is
    // then shut down, so the client reads the end of the data.
    SendAll(connection, response);
    ::shutdown(connection, SHUT_WR);
    // Closing with bytes unread would reset the connection and could cost the client
    // what it has not read yet: wait for the client's own close (bounded).
    timeval wait{2, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    // Drains the connection until the client closes, an error occurs or the two-second receive
    // timeout passes.
    while (::recv(connection, buffer, sizeof buffer, 0) > 0) {
    }
}

// The full length of `bytes` is added to bytesSent_ once SendAll returns, whether or not SendAll
// stopped early.
void LoopbackServer::Send(int connection, const std::string& bytes) {
    SendAll(connection, bytes);
    std::lock_guard<std::mutex> lock(mutex_);
    bytesSent_ += static_cast<long long>(bytes.size());
}

// Sends `chunk` (once, or over and over, `piece` bytes at a time with a pause of `pauseMs`
// after each) and keeps the connection until the client hangs up, which gives true, or
// the server stops.
bool LoopbackServer::ServeWithoutEnd(int connection, const std::string& chunk, bool repeat, size_t piece,
                                     int pauseMs) {
    // Short waits, so that a stop is seen soon whatever the client does.
    timeval wait{0, 50 * 1000};
    ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    // An empty chunk counts as sent from the start.
    bool sent = chunk.empty();
    size_t at = 0;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Checked on every turn of the loop; the 50 ms send timeout and the poll timeouts keep
            // each turn short.
            if (stopping_) return false;
        }
        if (!sent || repeat) {
            // `at` is the offset into the chunk, and each send takes at most `piece` bytes from
            // there: a 5-byte chunk with a piece of 1 goes out over five turns.
            size_t length = std::min(piece, chunk.size() - at);
            ssize_t n = ::send(connection, chunk.data() + at, length, MSG_NOSIGNAL);
            // A timeout from SO_SNDTIMEO (EAGAIN or EWOULDBLOCK) or a signal does not count as a
            // hang-up; any other error, such as EPIPE after the client closed, does.
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return true;
            if (n > 0) {
                std::lock_guard<std::mutex> lock(mutex_);
                bytesSent_ += n;
                at += static_cast<size_t>(n);
                // At the end of the chunk, `at` goes back to 0 for the next repetition.
                if (at == chunk.size()) {
                    at = 0;
                    sent = true;
                }
            }
            if (pauseMs > 0) {
                // The pause also watches the client: a readable socket whose read returns 0 bytes,
                // or a failed read, means the client has gone.
                pollfd watch{connection, POLLIN, 0};
                if (::poll(&watch, 1, pauseMs) > 0) {
                    char buffer[256];
                    ssize_t r = ::recv(connection, buffer, sizeof buffer, 0);
                    if (r == 0 || (r < 0 && errno != EINTR)) return true;
                }
            }
            // A chunk that repeats or is not finished goes straight to the next send; only a chunk
            // sent once falls through to the watch below.
            if (repeat || !sent) continue;
        }
        pollfd watch{connection, POLLIN, 0};
        // After a single chunk, this polls for 50 ms at a time for the client's close and reads
        // and drops anything the client sends.
        if (::poll(&watch, 1, 50) > 0) {
            char buffer[256];
            ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
            if (n == 0 || (n < 0 && errno != EINTR)) return true;
        }
    }
}
