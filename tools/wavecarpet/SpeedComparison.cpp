/*
 * Times two ways of computing the same few samples, one after the other on the calling thread, and
 * reduces both times to nanoseconds per source-sample pair so that they can be compared.
 */
#include "tools/wavecarpet/SpeedComparison.h"

#include "optics/IntensityIntegral.h"
#include "optics/PhasorSum.h"
#include "optics/RowComputation.h"

#include <chrono>

namespace wd {

namespace {

template <typename Work>
double secondsOf(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

SpeedComparison compareSpeed(const CalculationJob& job, unsigned samples) {
    const SlitGrating grating = makeSlitGrating(job.slitCount, job.pointsPerSlit, job.period, job.slitWidth);
    // Built outside the timed work, so setting up the sources does not count towards the fast
    // kernel's time.
    const SourceLine sources(grating);
    const std::uint32_t computed = computedSampleCount(job.sampleCount);
    // Zero samples or sources would lead to a division by zero below; the default result has a
    // speedUp() of 0.
    if (samples == 0 || computed == 0 || sources.size() == 0) return {};
    // Spaces the samples evenly from index 0: 3 samples over 300 computed ones take 0, 100 and
    // 200.
    const auto x = [&](unsigned s) {
        return sampleCoordinate(job.screenWidth, job.sampleCount, s * computed / samples);
    };
    volatile double sink = 0.0; // keeps the sums from being optimised away
    const double literal = secondsOf([&] {
        for (unsigned s = 0; s < samples; ++s)
            sink = sink + literalSampleIntensity(grating, x(s), job.distance, job.wavelength);
    });
    // The fast kernel is two orders quicker, so it is repeated for a measurable time.
    constexpr unsigned repeats = 100;
    const double fast = secondsOf([&] {
        for (unsigned r = 0; r < repeats; ++r)
            for (unsigned s = 0; s < samples; ++s)
                sink = sink + fastSampleIntensity(sources, x(s), job.distance, job.wavelength);
    });
    // With 3 samples and 1000 sources there are 3000 pairs, so 0.003 s is 1000 ns per pair for the
    // literal sum, but 10 ns for the fast one, which ran 100 times.
    const double pairs = double(samples) * sources.size();
    return SpeedComparison{fast * 1e9 / (pairs * repeats), literal * 1e9 / pairs};
}

} // namespace wd
