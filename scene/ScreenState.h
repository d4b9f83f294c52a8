// What a screen keeps of the calculation: the row it shows, its carpet, its follow-ups, each with its lock
// and the threads that may call it.
#pragma once

#include "optics/CarpetFile.h"
#include "optics/IntensityRow.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

// A carpet of up to kCarpetCapacity rows: its table, the rows present, its file and its kind, under its own lock, and
// the thread that saves it. Rows are only ever appended, so a save reads the rows below the count it took without the
// lock while the worker appends further ones.
class CarpetStore {
public:
    using Clock = std::chrono::steady_clock;
    // A growing carpet is saved about this often.
    static constexpr Clock::duration kSaveInterval = std::chrono::seconds(1);

    // now: where the time of the periodic saves comes from; tests give their own.
    CarpetStore(std::string fileName, CarpetKind kind, std::function<Clock::time_point()> now = Clock::now);
    // Finishes the save under way and the one asked for, then ends the saving thread.
    ~CarpetStore();
    CarpetStore(const CarpetStore&) = delete;
    CarpetStore& operator=(const CarpetStore&) = delete;

    // Main thread, once before any calculation: the rows its file holds.
    void load();
    // Worker thread, the only one that appends rows it computed: files row index if it is the row after those
    // present and there is room (a row taken over from the file meanwhile is not filed twice), and asks for a save
    // (saveSoon) when kSaveInterval has passed since the last one it asked for or since load, and when the carpet is
    // full; never waits for a save. Returns whether a further row would fit.
    bool append(std::unique_ptr<IntensityRow> row, std::uint32_t index);
    // Any thread: asks the saving thread to save the rows present, and returns at once; nothing while the file
    // already holds them. A file that holds more of the program's own rows is left as it is, and its further rows
    // are taken over by the store, which wakes the main loop then.
    void saveSoon();
    // Any thread: returns once every save asked for so far has been made or has failed.
    void waitForSaves();
    // Any thread: the rows present, and how many fit.
    std::uint32_t count() const;
    static constexpr std::uint32_t capacity() { return static_cast<std::uint32_t>(kCarpetCapacity); }
    // Main thread: calls use(rows, count) with the lock held; it must not wait for the worker.
    template <typename Use>
    void read(Use&& use) const {
        std::lock_guard<std::mutex> guard(lock);
        use(static_cast<const CarpetTable&>(*rows), rowCount);
    }
    // Any thread: calls use(rows, count) with the rows present, without the lock, so that a long use (a frame that
    // draws the carpet) never holds up the worker; the rows below the count never change, only rows after them are
    // appended.
    template <typename Use>
    void readPresent(Use&& use) const {
        const std::uint32_t present = count();
        use(static_cast<const CarpetTable&>(*rows), present);
    }
    // Main thread while no worker runs and no save is under way (tests): calls change(rows, count) with the lock held.
    template <typename Change>
    void write(Change&& change) {
        std::lock_guard<std::mutex> guard(lock);
        change(*rows, rowCount);
    }

private:
    // The saving thread: saves the rows asked for, one save at a time, until the store ends.
    void saveAsked();
    // The saving thread, after a save of the first saving rows: files the rows the file held beyond them.
    void adopt(std::uint32_t saving, std::vector<std::unique_ptr<IntensityRow>>& adopted);

    const std::string fileName;
    const CarpetKind kind;
    const std::function<Clock::time_point()> now;
    mutable std::mutex lock;
    std::unique_ptr<CarpetTable> rows;
    std::uint32_t rowCount = 0;
    // Worker thread only: when append last asked for a save.
    Clock::time_point lastAsked{};

    // The saving thread and what it is asked, under saveLock: the rows to save, the rows of the last save made or
    // failed, and whether the store ends. Started by the first save asked for.
    std::mutex saveLock;
    std::condition_variable saveChanged;
    std::uint32_t rowsAsked = 0;
    std::uint32_t rowsTried = 0;
    bool ending = false;
    std::thread saver;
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
