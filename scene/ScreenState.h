// What a screen keeps of the calculation: the row it shows, its carpet, its follow-ups, each with its lock
// and the threads that may call it.
#pragma once

#include "optics/CarpetFile.h"
#include "optics/IntensityRow.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace wd {

// Where the worker hands the rows of the screen shown (see BlackScreen::rowComputed).
class RowSink {
public:
    // Worker thread: a delivered row, never from a worker whose stop has been asked for. Takes no lock that
    // the main thread holds while it waits for the worker.
    virtual void rowDelivered(std::unique_ptr<IntensityRow> row) = 0;

protected:
    ~RowSink() = default;
};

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

private:
    mutable std::mutex lock;
    std::unique_ptr<IntensityRow> row;
};

// A carpet of up to kCarpetCapacity rows: its table, the rows present, its file and its kind, under its own lock.
class CarpetStore {
public:
    CarpetStore(std::string fileName, CarpetKind kind);

    // Main thread, once before any calculation: the rows its file holds.
    void load();
    // Worker thread, the only one that appends: files the row after those present if there is room and saves
    // the carpet, taking over the rows its file holds beyond it; returns whether a further row would fit.
    bool append(std::unique_ptr<IntensityRow> row);
    // Any thread: the rows present, and how many fit.
    std::uint32_t count() const;
    static constexpr std::uint32_t capacity() { return static_cast<std::uint32_t>(kCarpetCapacity); }
    // Main thread: calls use(rows, count) with the lock held; it must not wait for the worker.
    template <typename Use>
    void read(Use&& use) const {
        std::lock_guard<std::mutex> guard(lock);
        use(static_cast<const CarpetTable&>(*rows), rowCount);
    }
    // Main thread while no worker runs (tests): calls change(rows, count) with the lock held.
    template <typename Change>
    void write(Change&& change) {
        std::lock_guard<std::mutex> guard(lock);
        change(*rows, rowCount);
    }

private:
    const std::string fileName;
    const CarpetKind kind;
    mutable std::mutex lock;
    std::unique_ptr<CarpetTable> rows;
    std::uint32_t rowCount = 0;
};

// The Talbot effect screen's follow-up: each of its calculations is followed by the geometric shadow of the
// same set-up. wanted: the next diffraction row asks for its shadow; due: it has been delivered and the next
// frame starts the shadow; pending: the shadow is being computed, so the next row delivered is the shadow.
// The main thread sets and clears them; the worker thread takes pending and turns wanted into due.
struct ShadowFollowUp {
    std::atomic<bool> wanted{false};
    std::atomic<bool> pending{false};
    std::atomic<bool> due{false};

    // Main thread: nothing asked for, due or being computed.
    void forget() {
        wanted = false;
        pending = false;
        due = false;
    }
    // Worker thread, after a diffraction row is filed: the shadow it asked for becomes due.
    void diffractionRowDelivered() {
        if (wanted.exchange(false)) due = true;
    }
};

} // namespace wd
