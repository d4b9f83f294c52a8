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
//
// A save that did not pass but may (retryOf: another saver holding the lock, a failed write) is made again about
// once a second, and whenever a save is asked for meanwhile. At the end (close) the store makes its last save, waits
// a few seconds at most for another saver's lock, and refuses every later save.
class CarpetStore {
public:
    using Clock = std::chrono::steady_clock;
    // A growing carpet is saved about this often.
    static constexpr Clock::duration kSaveInterval = std::chrono::seconds(1);
    // A save that may pass later is made again after this long.
    static constexpr Clock::duration kRetryInterval = std::chrono::seconds(1);
    // The last save, where another saver holds the lock, is made again this often until kLastSaveWait after close.
    static constexpr Clock::duration kLastSaveRetry = std::chrono::milliseconds(50);
    static constexpr Clock::duration kLastSaveWait = std::chrono::seconds(3);

    // How the saving thread waits, with saveLock held in the lock given: until the condition is notified or the
    // clock reaches the time given. It may return earlier; the thread then looks at the clock again.
    using Wait = std::function<void(std::condition_variable&, std::unique_lock<std::mutex>&, Clock::time_point)>;
    static void waitUntil(std::condition_variable& changed, std::unique_lock<std::mutex>& held, Clock::time_point at);

    // now: where the time of the periodic saves and the retries comes from; wait: how the saving thread waits for a
    // retry's time. Tests give their own clock and wait.
    CarpetStore(std::string fileName, CarpetKind kind, std::function<Clock::time_point()> now = Clock::now,
                Wait wait = waitUntil);
    // Finishes the save under way and the one asked for, then ends the saving thread; a retry not yet due is dropped.
    ~CarpetStore();
    CarpetStore(const CarpetStore&) = delete;
    CarpetStore& operator=(const CarpetStore&) = delete;

    // Main thread, once before any calculation: the rows its file holds, and how their load ended.
    CarpetLoad load();
    // Worker thread, the only one that appends rows it computed: files row index if it is the row after those
    // present and there is room (a row taken over from the file meanwhile is not filed twice), and asks for a save
    // (saveSoon) when kSaveInterval has passed since the last one it asked for or since load, and when the carpet is
    // full; never waits for a save. Returns whether a further row would fit.
    bool append(std::unique_ptr<IntensityRow> row, std::uint32_t index);
    // Any thread: asks the saving thread to save the rows present, and returns at once; nothing while the file
    // already holds them, unless the last save may pass if made again: then it is made again now. A file that holds
    // more of the program's own rows is left as it is, and its further rows are taken over by the store, which wakes
    // the main loop then. Nothing once closed.
    void saveSoon();
    // Main thread, at the end, once no worker delivers any more: asks for the last save of the rows present (or for
    // the last one made again, if it may pass) and refuses every save asked for after it.
    void close();
    // Any thread: returns once every save asked for so far has been made, refused or has failed, and a retry that is
    // due has been made. Once closed: once the last save has been made, or has been given up (kLastSaveWait after
    // close for another saver's lock); rows it could not save are then named on standard error, once.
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
    // The saving thread: saves the rows asked for, one save at a time, and makes a retry when it is due, until the
    // store ends.
    void saveAsked();
    // The saving thread, after a save of the first saving rows: files the rows the file held beyond them.
    void adopt(std::uint32_t saving, std::vector<std::unique_ptr<IntensityRow>>& adopted);
    // With saveLock held: a save is asked for or a retry is due.
    bool saveDue() const;
    // With saveLock held: what follows a save that did not pass, at the time given.
    void planRetry(const CarpetSave& outcome, Clock::time_point at);
    // With saveLock held: starts the saving thread if it has not started, and wakes it.
    void wakeSaver();

    const std::string fileName;
    const CarpetKind kind;
    const std::function<Clock::time_point()> now;
    const Wait wait;
    mutable std::mutex lock;
    std::unique_ptr<CarpetTable> rows;
    std::uint32_t rowCount = 0;
    // Worker thread only: when append last asked for a save.
    Clock::time_point lastAsked{};

    // The saving thread and what it is asked, under saveLock: the rows to save, the rows of the last save made,
    // refused or failed, the rows the file is known to hold, whether and when that save is made again and why it
    // did not pass, whether the store is closed (and when) or ends. Started by the first save asked for.
    std::mutex saveLock;
    std::condition_variable saveChanged;
    std::uint32_t rowsAsked = 0;
    std::uint32_t rowsTried = 0;
    std::uint32_t rowsSaved = 0;
    bool retrying = false;
    Clock::time_point retryAt{};
    SaveStatus unsavedStatus = SaveStatus::Saved;
    int unsavedError = 0;
    std::string unsavedDetail;
    bool closed = false;
    Clock::time_point closedAt{};
    bool reported = false;
    bool ending = false;
    std::thread saver;
};

} // namespace wd
