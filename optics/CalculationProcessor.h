// Receiver of the rows and progress of the calculation worker; called on the worker thread.
#pragma once

#include <memory>

namespace wd {

struct IntensityRow;

class CalculationProcessor {
public:
    // Ownership of the finished row passes to the receiver; rowIndex is the row's place in its chain, from 0.
    virtual void rowComputed(std::unique_ptr<IntensityRow> row, int rowIndex) = 0;
    virtual void progressChanged(double fraction) = 0;

protected:
    ~CalculationProcessor() = default;
};

} // namespace wd
