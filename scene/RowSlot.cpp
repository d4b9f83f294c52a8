/*
 * Passes a row between threads through one locked pointer; put wakes a frame waiting in
 * awaitExpected.
 */
#include "scene/RowSlot.h"

namespace wd {

void RowSlot::put(Row next) {
    // Outlives the lock's scope, so a last reference to the old row is freed after unlocking.
    Row replaced;
    {
        std::lock_guard<std::mutex> guard(lock);
        replaced = std::move(row);
        row = std::move(next);
    }
    filled.notify_all();
}

void RowSlot::awaitExpected(std::chrono::steady_clock::duration bound) {
    if (!expected) return;
    expected = false;
    std::unique_lock<std::mutex> guard(lock);
    filled.wait_for(guard, bound, [&] { return row != nullptr; });
}

void RowSlot::clear() {
    Row forgotten;
    std::lock_guard<std::mutex> guard(lock);
    forgotten = std::move(row);
}

RowSlot::Row RowSlot::get() const {
    std::lock_guard<std::mutex> guard(lock);
    return row;
}

} // namespace wd
