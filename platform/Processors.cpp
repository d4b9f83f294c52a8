#include "platform/Processors.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace wd {

namespace {

// The kernel refuses a processor set smaller than its own with EINVAL; the set is doubled until it fits, up to
// this many processors.
constexpr int kMostProcessors = 1 << 16;

} // namespace

unsigned usableProcessorCount() {
    for (int processors = CPU_SETSIZE; processors <= kMostProcessors; processors *= 2) {
        cpu_set_t* set = CPU_ALLOC(processors);
        if (!set) break;
        const std::size_t size = CPU_ALLOC_SIZE(processors);
        CPU_ZERO_S(size, set);
        const int result = ::sched_getaffinity(0, size, set);
        const int error = errno;
        const int count = result == 0 ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (result == 0) return static_cast<unsigned>(std::max(count, 1));
        if (error != EINVAL) break;
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace wd
