// The processors a Windows process may use: its affinity mask, as "start /affinity" or a job object narrows it.
#include "platform/Processors.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <bit>

namespace wd {
namespace {

unsigned long long processMask() {
    DWORD_PTR allowed = 0, machine = 0;
    GetProcessAffinityMask(GetCurrentProcess(), &allowed, &machine);
    // The mask holds one bit for each processor the process may use, so its bit count is the
    // number expected below.
    return allowed;
}

TEST(ProcessorsOnWindows, FollowsTheProcessesAffinityNarrowedToOneProcessorAndToTwo) {
    const unsigned long long usual = processMask();
    ASSERT_NE(usual, 0u);
    EXPECT_EQ(usableProcessorCount(), static_cast<unsigned>(std::popcount(usual)));
    // Keeps the lowest set bit alone: for 1100, ~1100 + 1 ends in 0100, and the two share 0100.
    const unsigned long long lowest = usual & (~usual + 1);
    ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), lowest));
    EXPECT_EQ(usableProcessorCount(), 1u);
    const unsigned long long others = usual & ~lowest;
    // A process allowed a single processor has no second bit to add, so the case of two is left
    // out.
    if (others != 0) {
        const unsigned long long two = lowest | (others & (~others + 1));
        ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), two));
        EXPECT_EQ(usableProcessorCount(), 2u);
    }
    // The affinity belongs to the whole process, so later tests would inherit the narrowed mask.
    SetProcessAffinityMask(GetCurrentProcess(), usual);
    EXPECT_EQ(usableProcessorCount(), static_cast<unsigned>(std::popcount(usual)));
}

} // namespace
} // namespace wd
