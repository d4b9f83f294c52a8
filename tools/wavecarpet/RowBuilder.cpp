/*
 * Fills one intensity row from a job. A geometric job takes the slit transmission at each sample;
 * any other sums over the sources for the computed samples only, on several threads, and mirrors
 * the rest. Both ways end in the same normalisation.
 */
#include "tools/wavecarpet/RowBuilder.h"

#include "optics/PhasorSum.h"
#include "optics/RowComputation.h"

#include <atomic>
#include <thread>
#include <vector>

namespace wd {

void RowBuilder::build(const CalculationJob& job, IntensityRow& row) const {
    row = IntensityRow{};
    describeRow(job, row);
    const double e = row.screenWidth;
    // A screen width that is not positive leaves no samples to compute.
    const std::uint32_t n = e > 0.0 ? row.sampleCount : 0;
    if (job.geometric) {
        for (std::uint32_t k = 0; k < n; ++k) row.samples[k] = slitTransmission(row.grating, sampleCoordinate(e, n, k));
    } else {
        const SourceLine sources(makeSlitGrating(job.slitCount, job.pointsPerSlit, job.period, job.slitWidth));
        const std::uint32_t computed = computedSampleCount(n);
        // Samples are independent; threads take the next free one, each written once.
        std::atomic<std::uint32_t> next{0};
        const auto work = [&] {
            for (std::uint32_t k = next++; k < computed; k = next++)
                row.samples[k] =
                    diffractionSample(row.grating, sources, sampleCoordinate(e, n, k), job.distance, job.wavelength);
        };
        std::vector<std::jthread> helpers;
        // The calling thread works too, so 8 threads with 3 samples to compute start only 2
        // helpers.
        for (unsigned t = 1; t < threads && t < computed; ++t) helpers.emplace_back(work);
        work();
        // Destroying a jthread joins it, so every computed sample is written before the mirroring
        // reads them.
        helpers.clear();
        mirrorLeftHalf(row, computed);
    }
    normaliseRow(row);
    row.wavelength = job.wavelength;
}

} // namespace wd
