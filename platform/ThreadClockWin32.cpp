// The thread's processor time on Windows: what GetThreadTimes counts in its kernel and user times, in 100 ns.
#include "platform/ThreadClock.h"

#include <windows.h>

#include <cstdint>

namespace wd {

namespace {

std::uint64_t ticksOf(const FILETIME& time) { return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime; }

} // namespace

double threadProcessorSeconds() {
    FILETIME created{}, ended{}, kernel{}, user{};
    if (!GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user)) return 0.0;
    return static_cast<double>(ticksOf(kernel) + ticksOf(user)) * 1e-7;
}

} // namespace wd
