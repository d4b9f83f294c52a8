// Stop requests on POSIX systems: SIGINT and SIGTERM.
#include "platform/StopRequests.h"

#include <csignal>
#include <cstdlib>
#include <mutex>

namespace wd {

namespace {

// Set by the handler.
std::atomic<int> requested{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

// The handler does no more than a lock-free store, as little else is allowed inside a signal
// handler; a later signal replaces an earlier one's number.
extern "C" void noteStopRequest(int signal) { requested.store(signal); }

} // namespace

const std::atomic<int>& catchStopRequests() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_handler = noteStopRequest;
        sigemptyset(&action.sa_mask);
        for (int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
    });
    return requested;
}

std::string stopRequestName(int request) { return "signal " + std::to_string(request); }

void endByStopRequest(int request) {
    // With noteStopRequest still in place, raise would only set the flag again and return.
    std::signal(request, SIG_DFL);
    std::raise(request);
    // Reached if raise returns, as when the signal is blocked; SIGTERM gives 128 + 15 = 143.
    std::_Exit(128 + request);
}

} // namespace wd
