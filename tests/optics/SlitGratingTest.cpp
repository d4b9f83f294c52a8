/*
 * Checks slit geometry against closed formulas: where makeSlitGrating puts its point sources,
 * where slitCentre puts each slit, and which coordinates slitTransmission lights. The m sources of
 * a slit are spaced w / (m + 1) apart, so none falls on a slit edge, and the whole grating is
 * centred on x = 0. The transmission tests need no sources and start from describeSlitGrating
 * instead.
 */
#include "optics/SlitGrating.h"

#include "tests/support/ShortestNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace wd {
namespace {

class SlitGratingSingleSlit : public ::testing::TestWithParam<double> {};

TEST_P(SlitGratingSingleSlit, AreSymmetricAboutTheAxisWhateverThePeriod) {
    const double w = 1e-5;
    const std::uint32_t m = 7;
    // Seven sources across 1e-5 lie 1.25e-6 apart, from −3.75e-6 to 3.75e-6, so j = 3 lands on 0.
    // A lone slit stays centred, so no period, 0 included, may move them.
    const SlitGrating g = makeSlitGrating(1, m, GetParam(), w);
    ASSERT_EQ(g.points.size(), m);
    for (std::uint32_t j = 0; j < m; ++j) {
        EXPECT_NEAR(g.points[j].first, -w / 2 + (j + 1) * w / (m + 1), 1e-20) << "source " << j;
        EXPECT_NEAR(g.points[j].first, -g.points[m - 1 - j].first, 1e-20) << "source " << j;
        EXPECT_EQ(g.points[j].second, 0.0);
        EXPECT_EQ(g.points[j].third, 0.0);
    }
    EXPECT_NEAR(g.points[3].first, 0.0, 1e-20) << "the middle source of an odd count sits on the axis";
}

INSTANTIATE_TEST_SUITE_P(Periods, SlitGratingSingleSlit, ::testing::Values(0.0, 4e-6, 1.0));

TEST(SlitGrating, SixteenSlitsOfFourMicronsReachThirtyMicrons) {
    const std::uint32_t m = 512;
    const SlitGrating g = makeSlitGrating(16, m, 4e-6, 1e-6);
    ASSERT_EQ(g.points.size(), 16u * m);
    // The outermost centres lie 7.5 periods from the axis: 7.5 × 4e-6 = 30e-6.
    EXPECT_NEAR(slitCentre(g, 0), -30e-6, 1e-20);
    EXPECT_NEAR(slitCentre(g, 15), 30e-6, 1e-20);
    // Sources go slit by slit, each slit's sources strictly inside it.
    for (std::uint32_t i = 0; i < 16; ++i) {
        const double left = g.points[i * m].first;
        const double right = g.points[i * m + m - 1].first;
        const double s = -30e-6 + 4e-6 * i;
        EXPECT_NEAR((left + right) / 2, s, 1e-18) << "slit " << i;
        EXPECT_GT(left, s - 0.5e-6);
        EXPECT_LT(right, s + 0.5e-6);
    }
}

struct TransmissionCase {
    double x;
    double expected;
    // GoogleTest finds this by argument-dependent lookup and prints the parameter with it in place
    // of raw bytes.
    friend void PrintTo(const TransmissionCase& c, std::ostream* os) { *os << "x = " << test::shortest(c.x); }
};

class SlitGratingTransmission : public ::testing::TestWithParam<TransmissionCase> {};

TEST_P(SlitGratingTransmission, IsOneInsideASlitEdgesIncluded) {
    // Two slits of width 2 centred on ±2: lit on [−3, −1] and [1, 3].
    const SlitGrating g = describeSlitGrating(2, 1, 4.0, 2.0);
    EXPECT_EQ(slitTransmission(g, GetParam().x), GetParam().expected) << "x = " << GetParam().x;
}

// The nextafter points are the doubles right beside the edges 3 and −1, so a comparison with any
// tolerance would light them and fail.
INSTANTIATE_TEST_SUITE_P(Points, SlitGratingTransmission,
                         ::testing::Values(TransmissionCase{-3.0, 1}, TransmissionCase{-1.0, 1},
                                           TransmissionCase{1.0, 1}, TransmissionCase{3.0, 1}, TransmissionCase{2.0, 1},
                                           TransmissionCase{0.0, 0}, TransmissionCase{std::nextafter(3.0, 4.0), 0},
                                           TransmissionCase{std::nextafter(-1.0, 0.0), 0}, TransmissionCase{-5.0, 0}));

TEST(SlitGratingTransmission, AGratingWithoutSlitsIsDark) {
    EXPECT_EQ(slitTransmission(describeSlitGrating(0, 1, 4.0, 2.0), 0.0), 0.0);
}

} // namespace
} // namespace wd
