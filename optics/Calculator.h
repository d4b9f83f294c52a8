// The seam between what asks for rows and the thread that computes them: start, stop, wait, stop requested.
#pragma once

#include "optics/CalculationJob.h"

#include <vector>

namespace wd {

// One calculation at a time. A calculation is a chain of rows computed in order, each delivered to the
// receiver (see CalculationProcessor) with its place in the chain as rowIndex, until the chain ends or a
// stop is asked for; a chain of one row is what start asks for.
//
// Threads. start, stop and wait are called on the main thread only, never while it holds a lock that the
// receiver takes; stopRequested may be called on any thread, the worker's receiver among them.
class Calculator {
public:
    virtual ~Calculator() = default;

    // Stops and joins a running calculation first, then computes the chain on private copies of its jobs.
    virtual void startChain(std::vector<CalculationJob> chain) = 0;
    // A chain of the one row the job describes.
    void start(const CalculationJob& job) { startChain({job}); }
    // Asks a running calculation to stop and joins it: what it delivers after the request is given up, and
    // nothing more is delivered once stop returns. A calculation that has already ended is joined as well.
    virtual void stop() = 0;
    // Joins the calculation without asking it to stop (it has delivered what it will), leaving it idle.
    virtual void wait() = 0;
    // True from the moment stop asks the running calculation to stop until it has been joined.
    virtual bool stopRequested() const = 0;
};

} // namespace wd
