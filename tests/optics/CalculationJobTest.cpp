/*
 * Checks the numbers that the constructor and the set-up functions put into a CalculationJob
 * before a calculation runs. Expected lengths start as slider lengths and pass through
 * shownDistance or shownWidth, so most checks follow the display scales, while the first test and
 * the carpet row test hold literal scale values against them. EXPECT_EQ on doubles asks for
 * identical bits, so the order of operations and the widening from float to double are part of
 * what is tested; the EXPECT_NEAR beside it gives the size in metres for a reader. Several tests
 * reuse one job for successive set-ups, so a field left over from the one before shows up.
 */
#include "optics/CalculationJob.h"

#include "optics/DisplayScale.h"
#include "optics/ParameterLimits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace wd {
namespace {

const ParameterLimits& limits() { return ParameterLimits::instance(); }

// The sliders' own lengths, as the screens show them.
double shownDistance(double z) { return distanceDisplayScale * z; }
double shownWidth(double w) { return widthDisplayScale * w; }

TEST(CalculationJob, TheDisplayScalesAreAHundredThousandAlongAndItsSinglePrecisionRootAcross) {
    EXPECT_EQ(distanceDisplayScale, 100000.0);
    EXPECT_EQ(widthDisplayScale, static_cast<double>(std::sqrt(100000.0f)));
}

// Each of the four quantities at its own fraction, from the single-precision limits of its slider:
// minimum + (maximum − minimum) × fraction, then shown.
TEST(CalculationJob, ConstructorPlacesTheShownQuantitiesAtFractionsOfTheirSlidersRanges) {
    // The float limits are widened to double before the subtraction, so the result is not rounded
    // to single precision on the way. For the period, at(4e-6f, 8e-6f, 0.5) gives about 6e-6.
    const auto at = [](float minimum, float maximum, double fraction) {
        return static_cast<double>(minimum) + (static_cast<double>(maximum) - minimum) * fraction;
    };
    const CalculationJob low;
    EXPECT_EQ(low.wavelength, limits().minimum(Quantity::Wavelength));
    EXPECT_EQ(low.period, shownWidth(limits().minimum(Quantity::GratingPeriod)));
    EXPECT_EQ(low.distance, shownDistance(limits().minimum(Quantity::SingleSlitDistance)));
    EXPECT_EQ(low.slitWidth, shownWidth(limits().minimum(Quantity::SingleSlitWidth)));
    EXPECT_EQ(low.slitCount, 1u);
    EXPECT_EQ(low.pointsPerSlit, 128u);
    EXPECT_EQ(low.geometric, 0);

    const CalculationJob high({.wavelength = 1, .period = 1, .distance = 1, .slitWidth = 0.5});
    EXPECT_EQ(high.wavelength, limits().maximum(Quantity::Wavelength));
    EXPECT_EQ(high.distance, shownDistance(limits().maximum(Quantity::SingleSlitDistance)));
    // The limits are 1e-5f and 4e-5f, which are not exactly those decimals, so their middle is
    // only close to 2.5e-5 and needs a tolerance.
    EXPECT_NEAR(high.slitWidth, shownWidth(2.5e-5), 1e-9) << "halfway between the single-precision limits";
    EXPECT_EQ(high.period, shownWidth(limits().maximum(Quantity::GratingPeriod)));

    // Four different fractions: a constructor that applied one quantity's fraction to another
    // would pass with equal fractions but fails here.
    const CalculationJob apart({.wavelength = 0.25, .period = 0.5, .distance = 0.75, .slitWidth = 0.1});
    EXPECT_EQ(apart.wavelength, at(4e-7f, 7e-7f, 0.25)) << "a quarter of the wavelength's range";
    EXPECT_EQ(apart.period, shownWidth(at(4e-6f, 8e-6f, 0.5))) << "half the period's";
    EXPECT_EQ(apart.distance, shownDistance(at(1.0001e-5f, 5e-4f, 0.75))) << "three quarters of the distance's";
    EXPECT_EQ(apart.slitWidth, shownWidth(at(1e-5f, 4e-5f, 0.1))) << "a tenth of the slit width's";
}

TEST(CalculationJob, SetUpsFillEveryFieldTheCalculationReadsWithTheLengthsShown) {
    CalculationJob job;
    // Raised by hand so that the check for 0 below fails if the set-up leaves the flag alone.
    job.geometric = 1;
    // The arguments are slider lengths in the order distance, wavelength, slit width: 2e-4 ×
    // 100000 = 20 m, and 3e-5 × 316.23 = 9.487 mm.
    setUpSingleSlitJob(job, 2e-4, 6e-7, 3e-5);
    EXPECT_EQ(job.distance, 20.0) << "20 m shown";
    EXPECT_EQ(job.wavelength, 6e-7);
    EXPECT_EQ(job.slitWidth, shownWidth(3e-5));
    EXPECT_NEAR(job.slitWidth, 9.487e-3, 1e-6);
    // The screen is measured in units of 1e-5f and not of the slit passed in: 8 × 1e-5 × 316.23 =
    // 25.3 mm, although the slit is 3e-5.
    EXPECT_EQ(job.screenWidth, 8.0 * shownWidth(static_cast<double>(1e-5f)));
    EXPECT_NEAR(job.screenWidth, 25.3e-3, 0.05e-3);
    EXPECT_EQ(job.slitCount, 1u);
    EXPECT_EQ(job.pointsPerSlit, 1024u);
    EXPECT_EQ(job.sampleCount, 512u);
    EXPECT_EQ(job.geometric, 0) << "each set-up clears the shadow flag";

    job.geometric = 1;
    const double d = static_cast<double>(8e-6f);
    setUpTalbotJob(job, 1e-4, 5e-7, d);
    EXPECT_EQ(job.distance, 10.0);
    EXPECT_EQ(job.period, shownWidth(d));
    EXPECT_NEAR(job.period, 2.530e-3, 1e-6);
    // 6.4e-5 / 8e-6 = 8 slits.
    EXPECT_EQ(job.slitCount, 8u);
    EXPECT_EQ(job.slitWidth, shownWidth(static_cast<double>(1e-6f)));
    EXPECT_EQ(job.screenWidth, 3.0 * shownWidth(6.399999983841553e-05));
    EXPECT_NEAR(job.screenWidth, 60.7e-3, 0.05e-3);
    EXPECT_EQ(job.pointsPerSlit, 512u);
    EXPECT_EQ(job.sampleCount, 512u);
    EXPECT_EQ(job.geometric, 0);

    setUpGratingDiffractionJob(job, 1e-2, 5e-7, 5e-6);
    // 6.4e-5 / 5e-6 = 12.8, and the fraction is dropped.
    EXPECT_EQ(job.slitCount, 12u);
    EXPECT_EQ(job.distance, 1e3);
    EXPECT_EQ(job.screenWidth, 200.0 * shownWidth(6.399999983841553e-05));
    EXPECT_NEAR(job.screenWidth, 4.05, 0.005);
}

// 6.4e-5 over this period is exactly 14, and over the period times √100000 a little less than 14.
TEST(CalculationJob, TheSlitCountComesFromTheSlidersPeriodNotFromTheScaledOne) {
    const double period = 4.571428559886824e-06;
    CalculationJob job;
    for (bool far : {false, true}) {
        if (far)
            setUpGratingDiffractionJob(job, 1e-2, 5e-7, period);
        else
            setUpTalbotJob(job, 1e-4, 5e-7, period);
        EXPECT_EQ(job.slitCount, 14u) << (far ? "far field" : "near field");
        EXPECT_EQ(job.period, shownWidth(period));
    }
}

struct CarpetRowCase {
    std::uint32_t row;
    double talbotDistances;
    friend void PrintTo(const CarpetRowCase& c, std::ostream* os) { *os << "row " << c.row; }
};

class CalculationJobCarpetRowDistance : public ::testing::TestWithParam<CarpetRowCase> {};

// The own-row rule compares these bits, so the formula is fixed: z = (2d²/λ)·(2n/600) with d the period shown.
TEST_P(CalculationJobCarpetRowDistance, RowNLiesAtNOver300TalbotDistancesOfThePeriodShown) {
    const auto [row, multiple] = GetParam();
    CalculationJob job;
    setUpCarpetRowJob(job, row);
    const double lambda = 5.499999957692125e-07;
    // The scale is written out as the single-precision root of 100000 widened to double, so a
    // change of widthDisplayScale cannot move both sides of the comparison together.
    const double d = 316.2277526855469 * static_cast<double>(4e-6f);
    const double zT = 2 * d * d / lambda;
    EXPECT_EQ(job.wavelength, lambda);
    EXPECT_EQ(job.period, d);
    // The multiple is worked out first and then multiplied by zT; another grouping could differ in
    // the last bit. Row 300 gives 2 × 300 / 600 = 1, exactly one Talbot distance.
    EXPECT_EQ(job.distance, zT * (2.0 * row / 600.0)) << "row " << row;
    EXPECT_NEAR(job.distance, multiple * zT, zT * 1e-15) << "row " << row;
    // The last row, 599, lies at 1198/600 of zT, so two whole Talbot distances are not reached.
    EXPECT_LT(job.distance, 2 * zT);
    EXPECT_EQ(job.slitWidth, 316.2277526855469 * static_cast<double>(1e-6f));
    EXPECT_EQ(job.slitCount, 16u);
    EXPECT_EQ(job.pointsPerSlit, 512u);
    EXPECT_EQ(job.sampleCount, 800u);
    EXPECT_EQ(job.screenWidth, 16.0 * (316.2277526855469 * static_cast<double>(8e-6f)));
}

INSTANTIATE_TEST_SUITE_P(Rows, CalculationJobCarpetRowDistance,
                         ::testing::Values(CarpetRowCase{0, 0.0}, CarpetRowCase{1, 1.0 / 300}, CarpetRowCase{300, 1.0},
                                           CarpetRowCase{599, 599.0 / 300}));

TEST(CalculationJob, TheTalbotCarpetsTalbotDistanceIsThatOfThePeriodShown) {
    CalculationJob job;
    setUpCarpetRowJob(job, 300);
    // √100000 in single precision is a little short of the root, so this is 5.8181813 m, where the earlier
    // scale's Talbot distance times 100000 would give 5.8181818 m.
    EXPECT_NEAR(job.distance, 5.8181813, 5e-8);
    EXPECT_NEAR(job.period, 1.265e-3, 0.0005e-3);
    EXPECT_NEAR(job.screenWidth, 40.5e-3, 0.05e-3);
}

} // namespace
} // namespace wd
