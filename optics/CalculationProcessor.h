// Receiver of the rows and progress of one chain of calculations; called on the worker thread.
#pragma once

#include <memory>

namespace wd {

struct IntensityRow;

// Named with each chain it is to hear (Calculator::startChain), and told of that chain alone. Neither call may wait for
// the main thread: it may be asking for a stop, which waits for a delivery under way.
class CalculationProcessor {
public:
    // Ownership of the finished row passes to the receiver; rowIndex is the row's place in its chain, from 0.
    virtual void rowComputed(std::unique_ptr<IntensityRow> row, int rowIndex) = 0;
    // The fraction of the row under way that is done, from 0 to 1 (a carpet row's runs from 0 to 1 again).
    virtual void progressChanged(double fraction) = 0;
    // Whether the receiver shows the progress of a row. One that does not hears no progressChanged, and no progress
    // step of its chains wakes the main loop (only their rows do). Asked on the worker thread, once per chain; the
    // answer is the receiver's for good.
    virtual bool showsProgress() const { return true; }

protected:
    ~CalculationProcessor() = default;
};

} // namespace wd
