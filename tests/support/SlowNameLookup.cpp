/*
 * Replaces getaddrinfo so that lookups of one host block on a shared condition variable while they
 * are held. The mutex, the flag and the counter here are shared by every thread making a lookup,
 * by each Hold and by its safety thread.
 */
#include "SlowNameLookup.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include <dlfcn.h>
#include <netdb.h>

namespace {
std::mutex mutex;
std::condition_variable changed;
bool holding = false;
int waiting = 0;

using LookUp = int (*)(const char*, const char*, const addrinfo*, addrinfo**);

// Counts itself in `waiting` and notifies, so that Waiting() and ~Hold see it, then returns
// EAI_NONAME once let go.
int WaitWhileHeld() {
    std::unique_lock lock(mutex);
    ++waiting;
    changed.notify_all();
    changed.wait(lock, [] { return !holding; });
    --waiting;
    changed.notify_all();
    return EAI_NONAME;
}
} // namespace

// Takes the place of the C library's getaddrinfo for the whole test program, libcurl's
// lookups included: the program's own definition comes first.
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result) {
    if (node && std::strcmp(node, SlowNameLookup::Host) == 0) return WaitWhileHeld();
    // RTLD_NEXT finds the next definition after this program's own, which is the C library's; it
    // is looked up once.
    static const auto system = reinterpret_cast<LookUp>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    return system(node, service, hints, result);
}

namespace SlowNameLookup {
std::string URL(const std::string& path) {
    return std::string("http://") + Host + path;
}

int Waiting() {
    std::lock_guard lock(mutex);
    return waiting;
}

Hold::Hold(int safetyMs) {
    {
        std::lock_guard lock(mutex);
        holding = true;
    }
    // Lets the lookups go after safetyMs of real time, unless holding was cleared before that.
    safety_ = std::thread([safetyMs] {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::milliseconds(safetyMs), [] { return !holding; });
        holding = false;
        changed.notify_all();
    });
}

Hold::~Hold() {
    {
        std::unique_lock lock(mutex);
        holding = false;
        changed.notify_all();
        // Waits until every held lookup has returned, then joins the safety thread.
        changed.wait(lock, [] { return waiting == 0; });
    }
    safety_.join();
}
} // namespace SlowNameLookup
