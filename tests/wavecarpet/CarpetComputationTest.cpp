// The tool's carpet computation on several threads: its speed figure counts the processor time they use.
#include "tools/wavecarpet/CarpetComputation.h"

#include "optics/CarpetRecord.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace wd {
namespace {

// Narrows the threads this process starts to one processor until the object goes: the calling thread's affinity on
// Linux, which new threads inherit, and the process's on Windows, whose new threads take that.
class OnOneProcessor {
public:
    OnOneProcessor() {
#ifdef _WIN32
        DWORD_PTR machine = 0;
        if (!GetProcessAffinityMask(GetCurrentProcess(), &was, &machine) || was == 0) return;
        narrowed = SetProcessAffinityMask(GetCurrentProcess(), was & (~was + 1));
#else
        if (sched_getaffinity(0, sizeof was, &was) != 0) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &was)) {
                CPU_SET(cpu, &one);
                break;
            }
        narrowed = sched_setaffinity(0, sizeof one, &one) == 0;
#endif
    }
    ~OnOneProcessor() {
        if (!narrowed) return;
#ifdef _WIN32
        SetProcessAffinityMask(GetCurrentProcess(), was);
#else
        sched_setaffinity(0, sizeof was, &was);
#endif
    }
    OnOneProcessor(const OnOneProcessor&) = delete;
    OnOneProcessor& operator=(const OnOneProcessor&) = delete;
    bool narrowed = false;

private:
#ifdef _WIN32
    DWORD_PTR was = 0;
#else
    cpu_set_t was;
#endif
};

// Four threads on one core each wait for it three quarters of the time: their processor time together stays
// within the time the computation took, where the time each row took would add up to about four times that.
TEST(CarpetComputation, CountsTheProcessorTimeOfItsThreadsNotTheTimeTheyWaitForACore) {
    std::optional<OnOneProcessor> one(std::in_place); // the workers start on this core alone
    ASSERT_TRUE(one->narrowed);
    auto table = std::make_unique<CarpetTable>();
    CarpetComputation computation(CarpetKind::Talbot, 4);
    const auto start = std::chrono::steady_clock::now();
    const std::uint32_t done = computation.compute(0, 24, *table, [](std::uint32_t) { return true; });
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    one.reset();
    ASSERT_EQ(done, 24u);
    EXPECT_GT(computation.coreSeconds(), 0.0);
    EXPECT_LT(computation.coreSeconds(), 1.5 * elapsed)
        << "core-seconds " << computation.coreSeconds() << " for rows computed in " << elapsed << " s on one core";
}

} // namespace
} // namespace wd
