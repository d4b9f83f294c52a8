#include "optics/PhasorSum.h"

#include "optics/CalculationJob.h"
#include "optics/IntensityIntegral.h"
#include "optics/ParameterLimits.h"
#include "optics/RowComputation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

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

// The rows at the ends of the lengths shown: the single slit from 1 m to 50 m, the near field from 4 m to 36.6 m, the
// far field up to 3.2 km, the carpet from its first row off the grating (19.4 mm) to its last.
std::vector<RowKind> rowsOfTheLengthsShown() {
    return {RowKind{"SingleSlitNearest",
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
            RowKind{"TalbotNearFieldLongest",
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
            RowKind{"CarpetRow20", [](CalculationJob& j) { setUpCarpetRowJob(j, 20); }},
            RowKind{"CarpetRow137", [](CalculationJob& j) { setUpCarpetRowJob(j, 137); }},
            RowKind{"CarpetRow599", [](CalculationJob& j) { setUpCarpetRowJob(j, 599); }}};
}

std::vector<RowKind> rowsForTheLiteralSum() {
    std::vector<RowKind> rows = rowsOfTheLengthsShown();
    rows.push_back(RowKind{"SourceCountNotAVectorMultiple", [](CalculationJob& j) {
                               setUpTalbotJob(j, 5e-5, 5e-7, 8e-6);
                               j.slitCount = 3;
                               j.pointsPerSlit = 7;
                           }});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Rows, PhasorSumAgainstLiteral, ::testing::ValuesIn(rowsForTheLiteralSum()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace wd

namespace wd {
namespace {

// The row's computed half by a sum of its own in long double: the sources placed from the job's grating, the path
// beyond the distance as Δx²/(r + z), which loses no digits, the program's single-precision 2π. Normalised to its
// peak.
std::vector<long double> longDoubleRow(const CalculationJob& job) {
    std::vector<long double> sources;
    const long double d = job.period, w = job.slitWidth, z = job.distance, lambda = job.wavelength;
    const long double m = job.pointsPerSlit;
    for (std::uint32_t i = 0; i < job.slitCount; ++i)
        for (std::uint32_t j = 0; j < job.pointsPerSlit; ++j)
            sources.push_back((i - (job.slitCount - 1) / 2.0L) * d - w / 2 + (j + 1) * w / (m + 1));
    const long double twoPi = 6.2831854820251465L;
    std::vector<long double> row;
    long double peak = 0;
    for (std::uint32_t k = 0; k < computedSampleCount(job.sampleCount); ++k) {
        const long double x = sampleCoordinate(job.screenWidth, job.sampleCount, k);
        long double a = 0, b = 0;
        for (long double s : sources) {
            const long double dx2 = (s - x) * (s - x);
            const long double r = std::sqrt(dx2 + z * z);
            const long double phase = twoPi * (dx2 / (r + z)) / lambda;
            a += std::cos(phase) / r;
            b += std::sin(phase) / r;
        }
        row.push_back(a * a + b * b);
        peak = std::max(peak, row.back());
    }
    for (long double& v : row) v /= peak;
    return row;
}

// The kernel's reduced phase y = (π/2)(u − n) + δ·u at its largest over the row, u = 4(r − z)/λ.
double largestReducedPhase(const CalculationJob& job) {
    const SlitGrating g = makeSlitGrating(job.slitCount, job.pointsPerSlit, job.period, job.slitWidth);
    const long double delta = (6.2831854820251465L - 2 * std::numbers::pi_v<long double>) / 4;
    long double largest = 0;
    for (std::uint32_t k = 0; k < computedSampleCount(job.sampleCount); ++k) {
        const long double x = sampleCoordinate(job.screenWidth, job.sampleCount, k);
        for (const SourcePoint& p : g.points) {
            const long double dx2 = (p.first - x) * (p.first - x);
            const long double u =
                4 * (dx2 / (std::sqrt(dx2 + job.distance * job.distance) + job.distance)) / job.wavelength;
            largest =
                std::max(largest, std::abs(std::numbers::pi_v<long double> / 2 * (u - std::nearbyint(u)) + delta * u));
        }
    }
    return static_cast<double>(largest);
}

class PhasorSumAgainstLongDouble : public ::testing::TestWithParam<RowKind> {};

// The accuracy the rows are computed to, at every length shown: within 1e-6 of the peak of a long-double sum (the
// kernel's own rounding of r leaves about 1e-7 at 3.2 km). Carpet row 1 (z = 19.4 mm, Δx up to 30 mm) takes the
// kernel's reduced phase furthest, to |y| = 0.79, past the π/4 of its polynomials' range.
TEST_P(PhasorSumAgainstLongDouble, RowsAreWithinAMillionthOfTheirPeak) {
    CalculationJob job;
    GetParam().setUp(job);
    const SourceLine sources(makeSlitGrating(job.slitCount, job.pointsPerSlit, job.period, job.slitWidth));
    const std::vector<long double> reference = longDoubleRow(job);
    std::vector<double> fast;
    for (std::uint32_t k = 0; k < reference.size(); ++k)
        fast.push_back(fastSampleIntensity(sources, sampleCoordinate(job.screenWidth, job.sampleCount, k), job.distance,
                                           job.wavelength));
    const double peak = *std::max_element(fast.begin(), fast.end());
    double worst = 0;
    std::uint32_t at = 0;
    for (std::uint32_t k = 0; k < fast.size(); ++k) {
        const double off = std::abs(fast[k] / peak - static_cast<double>(reference[k]));
        if (off > worst) worst = off, at = k;
    }
    EXPECT_LE(worst, 1e-6) << GetParam().name << " at " << job.distance << " m: sample " << at;
    RecordProperty("largest deviation", ::testing::PrintToString(worst));
}

INSTANTIATE_TEST_SUITE_P(ShownLengths, PhasorSumAgainstLongDouble, ::testing::ValuesIn(rowsOfTheLengthsShown()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhasorSumAgainstLongDouble, CarpetRow1TakesTheReducedPhaseToItsBound) {
    CalculationJob job;
    setUpCarpetRowJob(job, 1);
    const double y = largestReducedPhase(job);
    EXPECT_GT(y, 0.79) << "the row that tests the bound reaches it";
    EXPECT_LT(y, 0.8) << "within the polynomials' accuracy";
}

} // namespace
} // namespace wd

#include "hwy/targets.h"

namespace wd {
namespace {

// One binary serves any x86-64: every instruction set compiled in and usable here must keep the rows' accuracy, at
// the longest distance shown (3.2 km) within 1e-6 of the peak of the long-double sum. Where the instruction set has
// no fused multiply-add, r·(4/λ) is rounded before z·(4/λ) is taken from it, one more rounding of about an ulp of
// the whole path per source.
TEST(PhasorSum, EveryDispatchTargetKeepsTheRowsWithinAMillionthOfTheirPeak) {
    CalculationJob far;
    const double d = hi(Quantity::GratingPeriod), lambda = lo(Quantity::Wavelength);
    setUpGratingDiffractionJob(far, 100 * 2 * d * d / lambda, lambda, d);
    const SourceLine sources(makeSlitGrating(far.slitCount, far.pointsPerSlit, far.period, far.slitWidth));
    const std::vector<long double> reference = longDoubleRow(far);
    const std::vector<std::int64_t> targets = hwy::SupportedAndGeneratedTargets();
    EXPECT_GE(targets.size(), 2u) << "expected several instruction sets compiled in";
    for (std::int64_t target : targets) {
        hwy::SetSupportedTargetsForTest(target);
        std::vector<double> fast;
        for (std::uint32_t k = 0; k < reference.size(); ++k)
            fast.push_back(fastSampleIntensity(sources, sampleCoordinate(far.screenWidth, far.sampleCount, k),
                                               far.distance, far.wavelength));
        const double peak = *std::max_element(fast.begin(), fast.end());
        double worst = 0;
        for (std::uint32_t k = 0; k < fast.size(); ++k)
            worst = std::max(worst, std::abs(fast[k] / peak - static_cast<double>(reference[k])));
        EXPECT_LE(worst, 1e-6) << hwy::TargetName(target);
        RecordProperty(std::string("largest deviation on ") + hwy::TargetName(target), ::testing::PrintToString(worst));
    }
    hwy::SetSupportedTargetsForTest(0);
}

class PhasorSumFraunhofer : public ::testing::TestWithParam<double> {};

// Far beyond w²/λ a single slit gives sinc²(π·w·sinθ/λ).
TEST_P(PhasorSumFraunhofer, FarFieldOfOneSlitIsSincSquared) {
    const double w = 1e-5, lambda = 5e-7, z = 0.5;
    const double beta = GetParam();
    const double sinTheta = beta * lambda / (std::numbers::pi * w);
    const double x = z * sinTheta / std::sqrt(1 - sinTheta * sinTheta);
    const SourceLine sources(makeSlitGrating(1, 1024, 0.0, w));
    const double centre = fastSampleIntensity(sources, 0.0, z, lambda);
    const double expected = std::pow(std::sin(beta) / beta, 2);
    EXPECT_NEAR(fastSampleIntensity(sources, x, z, lambda) / centre, expected, 2e-3) << "beta = " << beta;
}

INSTANTIATE_TEST_SUITE_P(Angles, PhasorSumFraunhofer,
                         ::testing::Values(0.5, 1.0, 2.0, std::numbers::pi, 4.4934, 2 * std::numbers::pi, 8.0));

} // namespace
} // namespace wd
