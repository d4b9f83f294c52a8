/*
 * Turns a carpet kind and a row index into a calculation job. The same job serves for computing a
 * row and for judging a stored one, so the two cannot drift apart.
 */
#include "tools/wavecarpet/CarpetPlan.h"

#include "optics/ParameterLimits.h"
#include "optics/RowComputation.h"

namespace wd {

// Row 0 lies at 1 m, row 300 at 10.5 m and row 599 at about 19.97 m.
double diffractionCarpetDistance(std::uint32_t row) { return 1.0 + 19.0 * row / kCarpetRows; }

CalculationJob carpetRowJob(CarpetKind kind, std::uint32_t row) {
    CalculationJob job;
    if (kind == CarpetKind::Talbot) {
        setUpCarpetRowJob(job, row);
    } else {
        const ParameterLimits& limits = ParameterLimits::instance();
        setUpSingleSlitJob(job, limits.minimum(Quantity::SingleSlitDistance), limits.wavelengthMidpoint(),
                           limits.minimum(Quantity::SingleSlitWidth));
        job.distance = diffractionCarpetDistance(row);
        job.sampleCount = 800;
    }
    return job;
}

bool rowMatchesPlan(CarpetKind kind, std::uint32_t index, const IntensityRow& row) {
    return rowDescribesJob(row, carpetRowJob(kind, index));
}

} // namespace wd
