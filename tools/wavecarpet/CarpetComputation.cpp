/*
 * Spreads rows over worker threads that draw indexes from one atomic counter, build each row
 * outside the lock, then store and flag it under the mutex. Rows may finish in any order; the
 * calling thread waits for the next one in sequence and reports how far the unbroken run reaches.
 */
#include "tools/wavecarpet/CarpetComputation.h"

#include "platform/ThreadClock.h"
#include "tools/wavecarpet/CarpetPlan.h"
#include "tools/wavecarpet/RowBuilder.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace wd {

std::uint32_t CarpetComputation::compute(std::uint32_t first, std::uint32_t last, CarpetTable& table,
                                         const RowsReady& rowsReady, const std::atomic<int>* stop) {
    computing = 0.0;
    if (first >= last) return first;
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<char> done(last, 0);
    std::atomic<std::uint32_t> next{first};
    std::atomic<bool> abandon{false};
    const auto work = [&] {
        const RowBuilder builder(1);
        // The test of abandon comes before a row is begun, so a row under way is still built,
        // stored and flagged.
        for (std::uint32_t i = next++; i < last && !abandon; i = next++) {
            auto row = std::make_unique<IntensityRow>();
            const double start = threadProcessorSeconds();
            builder.build(carpetRowJob(kind, i), *row);
            const double seconds = threadProcessorSeconds() - start;
            std::lock_guard lock(mutex);
            computing += seconds;
            table[i] = std::move(row);
            done[i] = 1;
            finished.notify_all();
        }
    };
    // Declared after everything the workers capture by reference, so the threads are joined before
    // those variables go, even if rowsReady throws.
    std::vector<std::jthread> workers;
    for (unsigned t = 0; t < threads && t < last - first; ++t) workers.emplace_back(work);

    const auto stopped = [&] { return stop && stop->load() != 0; };
    std::uint32_t ready = first;
    while (ready < last && !stopped()) {
        {
            // A signal cannot wake the wait, so it looks at the stop flag every few milliseconds.
            std::unique_lock lock(mutex);
            if (!finished.wait_for(lock, std::chrono::milliseconds(20), [&] { return done[ready] != 0; })) continue;
            while (ready < last && done[ready]) ++ready;
        }
        // The workers may still write rows after `ready`; the receiver reads only rows before it.
        if (!rowsReady(ready)) break;
    }
    // Set before the join, which would otherwise last until every remaining row was computed.
    // After the join, done can be read without the lock.
    abandon = true;
    workers.clear(); // joins; rows begun are finished
    while (ready < last && done[ready]) ++ready;
    return ready;
}

} // namespace wd
