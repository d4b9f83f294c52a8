#include "optics/PhasorSum.h"

#include "optics/CalculationJob.h"
#include "optics/IntensityIntegral.h"
#include "optics/ParameterLimits.h"
#include "optics/RowComputation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace wd {
namespace {

struct RowKind {
    const char* name;
    std::function<void(CalculationJob&)> setUp;
    friend void PrintTo(const RowKind& k, std::ostream* os) { *os << k.name; }
};

class PhasorSumAgainstLiteral : public ::testing::TestWithParam<RowKind> {};

// The single-pass vector kernel must reproduce the eleven-node Simpson reference. Both take the path beyond the
// distance as r − z, each from its own rounding of r (about an ulp of z, 7e-6 rad of phase at 3.2 km), so they
// are compared against the row's peak: a dark sample is a cancelling sum that magnifies both roundings alike.
TEST_P(PhasorSumAgainstLiteral, AgreesToOnePartInABillionOfTheRowsPeak) {
    CalculationJob job;
    GetParam().setUp(job);
    const SlitGrating grating = makeSlitGrating(job.slitCount, job.pointsPerSlit, job.period, job.slitWidth);
    const SourceLine sources(grating);
    const std::uint32_t computed = computedSampleCount(job.sampleCount);
    double peak = 0.0;
    for (std::uint32_t k = 0; k < computed; ++k)
        peak = std::max(peak, fastSampleIntensity(sources, sampleCoordinate(job.screenWidth, job.sampleCount, k),
                                                  job.distance, job.wavelength));
    const std::uint32_t probes = 7;
    for (std::uint32_t p = 0; p < probes; ++p) {
        const std::uint32_t k = p * (computed - 1) / (probes - 1) - (p % 2);
        const double x = sampleCoordinate(job.screenWidth, job.sampleCount, k);
        const double literal = literalSampleIntensity(grating, x, job.distance, job.wavelength);
        const double fast = fastSampleIntensity(sources, x, job.distance, job.wavelength);
        EXPECT_NEAR(fast, literal, peak * 1e-9)
            << GetParam().name << " sample " << k << " off by " << (fast - literal) / peak << " of the peak";
    }
}

const ParameterLimits& limits() { return ParameterLimits::instance(); }
double lo(Quantity q) { return limits().minimum(q); }
double hi(Quantity q) { return limits().maximum(q); }

INSTANTIATE_TEST_SUITE_P(
    Rows, PhasorSumAgainstLiteral,
    ::testing::Values(RowKind{"SingleSlitNearest",
                              [](CalculationJob& j) {
                                  setUpSingleSlitJob(j, lo(Quantity::SingleSlitDistance), lo(Quantity::Wavelength),
                                                     hi(Quantity::SingleSlitWidth));
                              }},
                      RowKind{"SingleSlitFarthest",
                              [](CalculationJob& j) {
                                  setUpSingleSlitJob(j, hi(Quantity::SingleSlitDistance), hi(Quantity::Wavelength),
                                                     lo(Quantity::SingleSlitWidth));
                              }},
                      RowKind{"TalbotNearFieldShortest",
                              [](CalculationJob& j) {
                                  setUpTalbotJob(j, limits().talbotDistanceMinimum(), lo(Quantity::Wavelength),
                                                 hi(Quantity::GratingPeriod));
                              }},
                      RowKind{
                          "TalbotNearFieldLongest",
                          [](CalculationJob& j) { setUpTalbotJob(j, limits().talbotDistanceMaximum(), 6e-7, 5e-6); }},
                      RowKind{"GratingFarFieldLargestPhases",
                              [](CalculationJob& j) {
                                  const double d = hi(Quantity::GratingPeriod), lambda = lo(Quantity::Wavelength);
                                  setUpGratingDiffractionJob(j, 100 * 2 * d * d / lambda, lambda, d);
                              }},
                      RowKind{"GratingFarFieldFinest",
                              [](CalculationJob& j) {
                                  const double d = lo(Quantity::GratingPeriod), lambda = hi(Quantity::Wavelength);
                                  setUpGratingDiffractionJob(j, 100 * 2 * d * d / lambda, lambda, d);
                              }},
                      RowKind{"CarpetRow1", [](CalculationJob& j) { setUpCarpetRowJob(j, 1); }},
                      RowKind{"CarpetRow137", [](CalculationJob& j) { setUpCarpetRowJob(j, 137); }},
                      RowKind{"CarpetRow599", [](CalculationJob& j) { setUpCarpetRowJob(j, 599); }},
                      RowKind{"SourceCountNotAVectorMultiple",
                              [](CalculationJob& j) {
                                  setUpTalbotJob(j, 5e-5, 5e-7, 8e-6);
                                  j.slitCount = 3;
                                  j.pointsPerSlit = 7;
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace wd

#include "hwy/targets.h"

namespace wd {
namespace {

// One binary serves any x86-64: every instruction set compiled in and usable here must agree.
TEST(PhasorSum, EveryDispatchTargetAgreesWithTheLiteralSum) {
    CalculationJob far;
    const double d = 8e-6, lambda = 4e-7;
    setUpGratingDiffractionJob(far, 200 * d * d / lambda, lambda, d);
    far.slitCount = 3; // fewer sources keep the literal sums quick
    far.pointsPerSlit = 101;
    const SlitGrating grating = makeSlitGrating(far.slitCount, far.pointsPerSlit, far.period, far.slitWidth);
    const SourceLine sources(grating);
    const std::vector<std::int64_t> targets = hwy::SupportedAndGeneratedTargets();
    EXPECT_GE(targets.size(), 2u) << "expected several instruction sets compiled in";
    for (std::int64_t target : targets) {
        hwy::SetSupportedTargetsForTest(target);
        for (std::uint32_t k : {0u, 100u, 255u, 256u}) {
            const double x = sampleCoordinate(far.screenWidth, far.sampleCount, k);
            const double literal = literalSampleIntensity(grating, x, far.distance, far.wavelength);
            const double fast = fastSampleIntensity(sources, x, far.distance, far.wavelength);
            EXPECT_NEAR(fast, literal, literal * 1e-9) << hwy::TargetName(target) << " sample " << k;
        }
    }
    hwy::SetSupportedTargetsForTest(0);
}

} // namespace
} // namespace wd
