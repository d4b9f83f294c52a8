// Computes a row exactly as the worker thread does, with its samples spread over threads.
#pragma once

#include "optics/CalculationJob.h"
#include "optics/IntensityRow.h"

namespace wd {

class RowBuilder {
public:
    explicit RowBuilder(unsigned threads) : threads(threads ? threads : 1) {}

    // Same samples, mirror and normalisation as the worker; the row keeps only the grating's
    // description.
    void build(const CalculationJob& job, IntensityRow& row) const;

private:
    unsigned threads;
};

} // namespace wd
