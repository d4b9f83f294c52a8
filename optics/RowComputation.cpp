#include "optics/RowComputation.h"

#include "optics/IntensityIntegral.h"

#include <algorithm>
#include <cmath>

namespace wd {

double sampleCoordinate(double screenWidth, std::uint32_t sampleCount, std::uint32_t k) {
    // Computed from k rather than by repeated addition, so x_{N/2} is exactly 0 whenever
    // e/N is exact and no rounding drift adds or drops a sample at either end.
    return -screenWidth / 2.0 + k * (screenWidth / sampleCount);
}

std::uint32_t computedSampleCount(std::uint32_t sampleCount) {
    // By index rather than by the sign of x_k, so the mirror never depends on rounding.
    return sampleCount == 0 ? 0 : sampleCount / 2 + 1;
}

bool inSlitPlane(double distance, double wavelength) {
    // A thousandth of a wavelength is far below the first carpet row off the plane (z_T/300).
    return std::abs(distance) < wavelength * 1e-3;
}

double diffractionSample(const SlitGrating& grating, const SourceLine& sources, double x, double distance,
                         double wavelength) {
    if (inSlitPlane(distance, wavelength)) return slitTransmission(grating, x);
    return fastSampleIntensity(sources, x, distance, wavelength);
}

void mirrorLeftHalf(IntensityRow& row, std::uint32_t computed) {
    const std::uint32_t n = row.sampleCount;
    for (std::uint32_t i = std::max(computed, 1u); i < n; ++i) row.samples[i] = row.samples[n - i];
}

void normaliseRow(IntensityRow& row) {
    const auto first = row.samples.begin();
    const auto last = first + row.sampleCount;
    const double m = std::max(0.0, row.sampleCount ? *std::max_element(first, last) : 0.0);
    if (m == 0.0) return;
    for (auto it = first; it != last; ++it) *it = std::min(*it / m, 1.0);
}

bool computeRow(const CalculationJob& job, IntensityRow& row, SampleObserver& observer) {
    describeRow(job, row);
    const double e = row.screenWidth;
    const std::uint32_t n = row.screenWidth > 0.0 ? row.sampleCount : 0;

    if (job.geometric) {
        for (std::uint32_t k = 0; k < n; ++k) {
            const double x = sampleCoordinate(e, n, k);
            row.samples[k] = slitTransmission(row.grating, x);
            if (!observer.sampleDone((e / 2.0 + x) / e)) return false;
        }
    } else {
        const SourceLine sources(makeSlitGrating(job.slitCount, job.pointsPerSlit, job.period, job.slitWidth));
        const std::uint32_t computed = computedSampleCount(n);
        for (std::uint32_t k = 0; k < computed; ++k) {
            const double x = sampleCoordinate(e, n, k);
            row.samples[k] = diffractionSample(row.grating, sources, x, job.distance, job.wavelength);
            if (!observer.sampleDone((e / 2.0 + x) * 2.0 / e)) return false;
        }
        mirrorLeftHalf(row, computed);
    }
    normaliseRow(row);
    row.wavelength = job.wavelength;
    return true;
}

} // namespace wd
