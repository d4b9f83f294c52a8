// One row a screen shows: replaced by the worker, read by the main thread under the slot's own lock.
#pragma once

#include "optics/IntensityRow.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace wd {

// One row a screen shows, replaced by the worker and read by the main thread under the slot's own lock.
class RowSlot {
public:
    // Worker thread (or a test acting for it): keeps the row; the replaced one is released after the lock.
    void put(std::unique_ptr<IntensityRow> row);
    // Main thread: forgets the row.
    void clear();
    // Main thread: calls use(row) with the lock held, row null while the slot is empty; the pointer is valid only
    // during the call, which must not wait for the worker.
    template <typename Use>
    void read(Use&& use) const {
        std::lock_guard<std::mutex> guard(lock);
        use(static_cast<const IntensityRow*>(row.get()));
    }
    // Main thread: a copy of the row, or none (tests).
    std::unique_ptr<IntensityRow> copy() const;

    // Main thread, right after emptying the slot and starting the calculation that fills it: the next frame is to
    // wait for that row (awaitExpected).
    void expect() { expected = true; }
    // Main thread, at the start of a frame: where a row is expected, waits until the slot holds one or the bound has
    // passed, so that the frame after an event shows the new row rather than none; then expects nothing. The lock is
    // not held while waiting.
    void awaitExpected(std::chrono::steady_clock::duration bound);

private:
    mutable std::mutex lock;
    std::condition_variable filled;
    std::unique_ptr<IntensityRow> row;
    // Main thread only.
    bool expected = false;
};

// How long the frame after an event waits for the row it started: longer than the slowest row of the demonstration
// screens takes (16 slits at the widest screen, a few milliseconds), and short against a refresh period.
inline constexpr std::chrono::steady_clock::duration kRowWaitBound = std::chrono::milliseconds(10);

} // namespace wd
