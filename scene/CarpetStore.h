// A carpet a screen shows: its table, the rows present, its file and its kind under its lock, and the thread
// that saves it.
#pragma once

#include "optics/CarpetFile.h"
#include "optics/IntensityRow.h"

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

} // namespace wd
