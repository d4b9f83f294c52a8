// Computes the rows of a carpet on several threads and hands them on strictly in order.
#pragma once

#include "optics/CarpetFile.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace wd {

class CarpetComputation {
public:
    // Told on the calling thread each time the rows before `done` are all in the table; returning
    // false ends the computation.
    using RowsReady = std::function<bool(std::uint32_t done)>;

    // Each thread computes whole rows with the worker's own row computation (RowBuilder).
    CarpetComputation(CarpetKind kind, unsigned threads) : kind(kind), threads(threads ? threads : 1) {}

    // Computes rows [first, last) of the carpet into the table. Ends early when rowsReady says so
    // or `stop` (when given; a signal handler may set it) becomes non-zero; rows already begun are
    // finished first. Returns the end of the rows complete in order from `first`: `last` unless
    // it ended early. Rows after that may be in the table too; nothing else is touched.
    std::uint32_t compute(std::uint32_t first, std::uint32_t last, CarpetTable& table, const RowsReady& rowsReady,
                          const std::atomic<int>* stop = nullptr);

    // Processor time the threads spent building rows in the last compute, in seconds; time a thread waited
    // for a core (on a loaded machine) does not count.
    double coreSeconds() const { return computing; }

private:
    CarpetKind kind;
    unsigned threads;
    double computing = 0.0;
};

} // namespace wd
