// The processors a process may use: the scheduler's affinity, as taskset narrows it, read back independently from
// the kernel's own account in /proc.
#include "platform/Processors.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace wd {
namespace {

// How many processors a "Cpus_allowed_list:" line of /proc/.../status names ("0-2,7" is four); 0 when there is none.
unsigned countInAllowedList(const std::string& status) {
    std::istringstream lines(status);
    std::string line;
    const std::string key = "Cpus_allowed_list:";
    while (std::getline(lines, line)) {
        if (line.rfind(key, 0) != 0) continue;
        std::istringstream ranges(line.substr(key.size()));
        unsigned count = 0;
        std::string range;
        while (std::getline(ranges, range, ',')) {
            unsigned first = 0, last = 0;
            const int read = std::sscanf(range.c_str(), "%u-%u", &first, &last);
            if (read == 1) ++count;
            if (read == 2) count += last - first + 1;
        }
        return count;
    }
    return 0;
}

std::string statusOfThisThread() {
    std::ifstream in("/proc/thread-self/status");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Processors, CountsWhatTheKernelAllowsThisThread) {
    const unsigned allowed = countInAllowedList(statusOfThisThread());
    ASSERT_GT(allowed, 0u) << "no Cpus_allowed_list in /proc/thread-self/status";
    EXPECT_EQ(usableProcessorCount(), allowed)
        << "/proc/thread-self/status allows " << allowed << " of the machine's " << std::thread::hardware_concurrency();
}

// A thread narrowed to one processor, then to two, as taskset -c N and taskset -c N,M would start the tool.
TEST(Processors, FollowsAnAffinityNarrowedToOneProcessorAndToTwo) {
    cpu_set_t mine;
    CPU_ZERO(&mine);
    ASSERT_EQ(::sched_getaffinity(0, sizeof mine, &mine), 0);
    std::vector<int> processors;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &mine)) processors.push_back(cpu);
    ASSERT_FALSE(processors.empty());

    for (std::size_t wanted = 1; wanted <= std::min<std::size_t>(2, processors.size()); ++wanted) {
        unsigned counted = 0, allowed = 0;
        std::thread narrowed([&] {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (std::size_t i = 0; i < wanted; ++i) CPU_SET(processors[i], &set);
            if (::sched_setaffinity(0, sizeof set, &set) != 0) return;
            counted = usableProcessorCount();
            allowed = countInAllowedList(statusOfThisThread());
        });
        narrowed.join();
        EXPECT_EQ(allowed, wanted) << "the kernel did not narrow the thread";
        EXPECT_EQ(counted, wanted) << "narrowed to " << wanted << " of the machine's "
                                   << std::thread::hardware_concurrency() << " processors";
    }
}

} // namespace
} // namespace wd
