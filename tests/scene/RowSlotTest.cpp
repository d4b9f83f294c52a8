#include "scene/RowSlot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace wd {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

RowSlot::Row rowOf(double firstSample) {
    auto row = std::make_shared<IntensityRow>();
    row->samples[0] = firstSample;
    row->sampleCount = 512;
    return row;
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A frame's copy is the row as it was put: the next row replaces the slot's, not the copy's.
TEST(RowSlot, HoldsTheLatestRowWhileACopyTakenBeforeKeepsTheOneItTook) {
    RowSlot slot;
    EXPECT_FALSE(slot.get()) << "a new slot holds no row";
    const RowSlot::Row first = rowOf(1);
    slot.put(first);
    const RowSlot::Row drawn = slot.get();
    EXPECT_EQ(drawn, first);
    slot.put(rowOf(2));
    ASSERT_NE(slot.get(), nullptr);
    EXPECT_EQ(slot.get()->samples[0], 2) << "the latest row";
    EXPECT_EQ(drawn->samples[0], 1) << "the copy a frame took before";
    const RowSlot::Row second = slot.get();
    slot.clear();
    EXPECT_FALSE(slot.get()) << "cleared";
    EXPECT_EQ(second->samples[0], 2) << "a copy outlives the clear";
    EXPECT_EQ(second.use_count(), 1) << "the slot keeps nothing of a cleared row";
}

// The frame after an event waits for the row that event started, and for nothing else: it returns as the row arrives,
// or once the bound has passed; without an expected row, or once one has been waited for, it does not wait at all.
TEST(RowSlot, AFrameWaitsOnlyForTheExpectedRowAndAtMostForTheBound) {
    constexpr auto bound = 10s;
    RowSlot slot;
    Clock::time_point start = Clock::now();
    slot.awaitExpected(bound);
    EXPECT_LT(millisecondsSince(start), 5000) << "waited without expecting a row";

    slot.expect();
    std::thread worker([&] {
        std::this_thread::sleep_for(20ms);
        slot.put(rowOf(3));
    });
    start = Clock::now();
    slot.awaitExpected(bound);
    const double waited = millisecondsSince(start);
    worker.join();
    EXPECT_TRUE(slot.get()) << "returned before the row arrived";
    EXPECT_LT(waited, 5000) << "the arriving row did not end the wait";

    slot.clear();
    start = Clock::now();
    slot.awaitExpected(bound);
    EXPECT_LT(millisecondsSince(start), 5000) << "waited twice for one expected row";

    slot.expect();
    start = Clock::now();
    slot.awaitExpected(30ms);
    EXPECT_GE(millisecondsSince(start), 30) << "gave up before the bound";
    EXPECT_FALSE(slot.get()) << "no row came";
}

} // namespace
} // namespace wd
