// One row a screen shows: replaced by the worker, its pointer copied by the main thread under the slot's own lock.
#pragma once

#include "optics/IntensityRow.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace wd {

// The row is a value nobody changes, shared between the slot and whoever copied it, so the lock guards only the
// pointer: a frame copies it and draws with no lock held, while the worker may put the next row.
class RowSlot {
public:
    using Row = std::shared_ptr<const IntensityRow>;

    // Worker thread (or a test acting for it): keeps the row in place of the one before, which lives on while a
    // copy of it does.
    void put(Row row);
    // Main thread: forgets the row.
    void clear();
    // Any thread: the row, or none; the lock is held only to copy the pointer.
    Row get() const;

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
    Row row;
    // Main thread only.
    bool expected = false;
};

// How long the frame after an event waits for the row it started: longer than the slowest row of the demonstration
// screens takes (16 slits at the widest screen, a few milliseconds), and short against a refresh period.
inline constexpr std::chrono::steady_clock::duration kRowWaitBound = std::chrono::milliseconds(10);

} // namespace wd
