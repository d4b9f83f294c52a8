/*
 * Reads the calling thread's CPU clock and joins seconds and nanoseconds into one double.
 */
#include "platform/ThreadClock.h"

#include <time.h>

namespace wd {

double threadProcessorSeconds() {
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
}

} // namespace wd
