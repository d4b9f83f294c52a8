// The seam between what asks for rows and the thread that computes them: start a chain for its receiver, stop, wait.
#pragma once

#include "optics/CalculationJob.h"
#include "optics/CalculationProcessor.h"

#include <vector>

namespace wd {

// One calculation at a time. A calculation is a chain of rows computed in order for the receiver named with it: each
// row is delivered to that receiver, and to no other, with its place in the chain as rowIndex, and so is the progress
// of each row, until the chain ends or a stop is asked for; a chain of one row is what start asks for.
//
// A chain that is stopped, by stop or by a start that supersedes it, delivers nothing more from the moment the stop is
// asked for: the calculator drops its rows and progress itself, so the receiver never has to ask. A delivery under way
// at that moment ends first.
//
// Threads. start, stop and wait are called on the main thread only, never while it holds a lock that a receiver takes
// (the stop may wait for a delivery under way). The receiver hears the chain on the worker thread.
class Calculator {
public:
    virtual ~Calculator() = default;

    // Stops and joins a running calculation first, then computes the chain on private copies of its jobs and delivers
    // it to the receiver; none: the chain ends at once.
    virtual void startChain(std::vector<CalculationJob> chain, CalculationProcessor* receiver) = 0;
    // A chain of the one row the job describes.
    void start(const CalculationJob& job, CalculationProcessor* receiver) { startChain({job}, receiver); }
    // Asks a running calculation to stop and joins it: nothing is delivered once the request is made. A calculation
    // that has already ended is joined as well.
    virtual void stop() = 0;
    // Joins the calculation without asking it to stop (it has delivered what it will), leaving it idle.
    virtual void wait() = 0;
};

} // namespace wd
