// The row computation's mirroring checked against the samples computed directly.
#include "optics/RowComputation.h"

#include "optics/CalculationJob.h"
#include "optics/IntensityRow.h"
#include "optics/PhasorSum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace wd {
namespace {

struct SymmetricRow {
    const char* name;
    void (*setUp)(CalculationJob&);
    friend void PrintTo(const SymmetricRow& r, std::ostream* os) { *os << r.name; }
};

class RowComputationSymmetry : public ::testing::TestWithParam<SymmetricRow> {};

class SilentObserver final : public SampleObserver {
public:
    bool sampleDone(double) override { return true; }
};

// The mirrored right half must be what the physics gives there: every sample of the row against
// the same sample computed directly at its own x_k, normalised by the directly computed maximum.
TEST_P(RowComputationSymmetry, MirroredHalfEqualsTheSamplesComputedDirectly) {
    CalculationJob job;
    GetParam().setUp(job);
    IntensityRow row;
    SilentObserver observer;
    ASSERT_TRUE(computeRow(job, row, observer));

    const std::uint32_t n = row.sampleCount;
    const SourceLine sources(makeSlitGrating(job.slitCount, job.pointsPerSlit, job.period, job.slitWidth));
    std::vector<double> direct(n);
    for (std::uint32_t k = 0; k < n; ++k)
        direct[k] = fastSampleIntensity(sources, sampleCoordinate(job.screenWidth, n, k), job.distance, job.wavelength);
    const double m = *std::max_element(direct.begin(), direct.end());
    ASSERT_GT(m, 0.0);
    double worst = 0.0;
    std::uint32_t worstAt = 0;
    for (std::uint32_t k = 0; k < n; ++k) {
        const double deviation = std::abs(row.samples[k] - direct[k] / m);
        if (deviation > worst) worst = deviation, worstAt = k;
    }
    EXPECT_LT(worst, 1e-9) << GetParam().name << ": sample " << worstAt << " is " << row.samples[worstAt]
                           << ", computed directly " << direct[worstAt] / m;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RowComputationSymmetry,
    ::testing::Values(
        SymmetricRow{"SingleSlit", [](CalculationJob& j) { setUpSingleSlitJob(j, 1.0001e-5, 5e-7, 4e-5); }},
        SymmetricRow{"TalbotNearField", [](CalculationJob& j) { setUpTalbotJob(j, 6e-5, 5.5e-7, 4e-6); }},
        SymmetricRow{"GratingFarField", [](CalculationJob& j) { setUpGratingDiffractionJob(j, 2e-2, 5.5e-7, 8e-6); }},
        SymmetricRow{"TalbotCarpetRow", [](CalculationJob& j) { setUpCarpetRowJob(j, 150); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace wd
