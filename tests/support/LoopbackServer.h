#pragma once
// A small HTTP server on the loopback address for tests, on a thread of its own: it
// answers every request with the answer set last (or the one set for its path), records
// the request lines, and can hold a request unanswered until the test lets it go. It
// stops when it goes out of scope.

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
  public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return port_; }
    // "http://127.0.0.1:<port><path>"
    std::string URL(const std::string& path) const;

    // Answers with the status and the body, its length announced.
    void Answer(int status, const std::string& body);
    // Announces the length of `body` but sends only its first `sent` bytes, then closes.
    void AnswerCutShort(const std::string& body, size_t sent);
    // Sends a head without a length and then `chunk` over and over, without end, until
    // the client hangs up (or the server stops).
    void AnswerEndlessly(const std::string& chunk);
    // Sends a head without a length and `start`, then nothing more, keeping the
    // connection open until the client hangs up (or the server stops).
    void AnswerAndStall(const std::string& start);
    // Sends a status line and then `line` over and over as header lines, never ending
    // the head, until the client hangs up (or the server stops).
    void AnswerWithEndlessHead(const std::string& line);
    // Sends a status line and then `line` over and over, one byte every `everyMs`, until
    // the client hangs up (or the server stops).
    void AnswerSlowly(const std::string& line, int everyMs);
    // The head sent before an endless or stalled body.
    static std::string OpenEndedHead();
    // Requests for `path` get a redirect (`status`) to `location` whatever else is set.
    void Redirect(const std::string& path, const std::string& location, int status = 302);
    // Whether a client hung up on an endless or stalled answer.
    bool ClientHungUp() const;
    // The bytes handed to the connections of endless, stalled and slow answers so far,
    // head included. The server's own send buffer is kept small, so that little more
    // than what the client took can be in this count.
    long long BytesSent() const;
    // Requests wait unanswered until Release (or the server stops).
    void Hold();
    void Release();

    // The request lines received so far ("GET /path HTTP/1.1").
    std::vector<std::string> Requests() const;

    // An address of the loopback on which nothing listens: connecting is refused.
    static std::string RefusedURL(const std::string& path);

  private:
    void Serve();
    void Handle(int connection);

    int listener_ = -1, port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    enum class Mode { Whole, Endless, Stall, EndlessHead, Slow };
    bool ServeWithoutEnd(int connection, const std::string& chunk, bool repeat, size_t piece, int pauseMs);
    void Send(int connection, const std::string& bytes);

    std::string response_;
    Mode mode_ = Mode::Whole;
    std::map<std::string, std::string> redirects_;
    int pauseMs_ = 0;
    long long bytesSent_ = 0;
    bool holding_ = false, stopping_ = false, hungUp_ = false;
    std::vector<std::string> requests_;
    std::thread thread_;
    std::vector<std::thread> connections_;
};
