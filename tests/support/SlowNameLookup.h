#pragma once
// A name server that does not answer, stood in for inside the test program: a lookup of
// SlowNameLookup::Host waits in getaddrinfo itself, on whatever thread made it, while a
// Hold lives; every other name is looked up by the system as usual. Once let go, a lookup
// of Host finds no such name.

#include <string>
#include <thread>

namespace SlowNameLookup {
// Never a name of the real network.
inline constexpr const char* Host = "slow-lookup.invalid";
// "http://" + Host + path
std::string URL(const std::string& path);
// Lookups of Host waiting now.
int Waiting();

// Holds every lookup of Host while it lives. A call under test that waits for such a
// lookup would wait for ever: after `safetyMs` of real time the lookups are let go
// anyway, so that such a call returns (and the test, finding the lookup no longer
// waiting, fails) rather than hangs. Its end lets the lookups go and waits until each
// has returned.
class Hold {
  public:
    explicit Hold(int safetyMs = 10000);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

  private:
    std::thread safety_;
};
} // namespace SlowNameLookup
