// Carpet rows for tests: the program's own Talbot carpet rows as to their fields, with made-up samples.
#pragma once

#include "optics/CalculationJob.h"
#include "optics/IntensityRow.h"
#include "optics/RowComputation.h"

#include <cmath>
#include <cstdint>

namespace wd::test {

// The program's Talbot carpet row `index`: every field as the worker fills it, samples made up.
inline IntensityRow ownTalbotRow(std::uint32_t index) {
    CalculationJob job;
    setUpCarpetRowJob(job, index);
    IntensityRow row;
    describeRow(job, row);
    row.wavelength = job.wavelength;
    for (std::uint32_t k = 0; k < row.sampleCount; ++k) row.samples[k] = std::fmod(0.29 * (k + index + 1), 1.0);
    return row;
}

} // namespace wd::test
