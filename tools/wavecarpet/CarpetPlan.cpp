#include "tools/wavecarpet/CarpetPlan.h"

#include "optics/ParameterLimits.h"
#include "optics/RowComputation.h"

namespace wd {

CalculationJob carpetRowJob(CarpetKind kind, std::uint32_t row) {
    CalculationJob job;
    if (kind == CarpetKind::Talbot) {
        setUpCarpetRowJob(job, row);
    } else {
        const ParameterLimits& limits = ParameterLimits::instance();
        setUpSingleSlitJob(job, 1e-5 * (1.0 + 19.0 * row / kCarpetRows), limits.wavelengthMidpoint(),
                           limits.minimum(Quantity::SingleSlitWidth));
        job.sampleCount = 800;
    }
    return job;
}

bool rowMatchesPlan(CarpetKind kind, std::uint32_t index, const IntensityRow& row) {
    return rowDescribesJob(row, carpetRowJob(kind, index));
}

} // namespace wd
