// The tool's carpet computation on several threads: its speed figure counts the processor time they use.
#include "tools/wavecarpet/CarpetComputation.h"

#include "optics/CarpetRecord.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <chrono>
#include <memory>

namespace wd {
namespace {

// Four threads on one core each wait for it three quarters of the time: their processor time together stays
// within the time the computation took, where the time each row took would add up to about four times that.
TEST(CarpetComputation, CountsTheProcessorTimeOfItsThreadsNotTheTimeTheyWaitForACore) {
    cpu_set_t was;
    ASSERT_EQ(sched_getaffinity(0, sizeof was, &was), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &was)) {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0); // the workers start on this core alone
    auto table = std::make_unique<CarpetTable>();
    CarpetComputation computation(CarpetKind::Talbot, 4);
    const auto start = std::chrono::steady_clock::now();
    const std::uint32_t done = computation.compute(0, 24, *table, [](std::uint32_t) { return true; });
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sched_setaffinity(0, sizeof was, &was);
    ASSERT_EQ(done, 24u);
    EXPECT_GT(computation.coreSeconds(), 0.0);
    EXPECT_LT(computation.coreSeconds(), 1.5 * elapsed)
        << "core-seconds " << computation.coreSeconds() << " for rows computed in " << elapsed << " s on one core";
}

} // namespace
} // namespace wd
