#include "optics/ParameterLimits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace wd {
namespace {

const ParameterLimits& limits() { return ParameterLimits::instance(); }

TEST(ParameterLimits, ValuesAreSinglePrecisionWidenedOnUse) {
    EXPECT_EQ(limits().minimum(Quantity::Wavelength), 4.0000000467443897e-07);
    EXPECT_EQ(limits().wavelengthMidpoint(), 5.499999957692125e-07);
    EXPECT_EQ(limits().minimum(Quantity::SingleSlitDistance), static_cast<double>(1.0001e-5f));
    EXPECT_EQ(limits().maximum(Quantity::GratingWidth), 6.399999983841553e-05);
    EXPECT_EQ(&limits(), &ParameterLimits::instance());
}

TEST(ParameterLimits, TalbotDistanceRangeSpansAnEighthToEightTalbotDistances) {
    EXPECT_NEAR(limits().talbotDistanceMinimum(), 4e-5, 4e-5 * 1e-6);
    EXPECT_NEAR(limits().talbotDistanceMaximum(), 2 * 16e-12 / 7e-7 * 8, 3.657e-4 * 1e-6);
}

struct SlitCountCase {
    double period;
    std::uint32_t slits;
    friend void PrintTo(const SlitCountCase& c, std::ostream* os) { *os << "period " << c.period; }
};

class TalbotSlitCount : public ::testing::TestWithParam<SlitCountCase> {};

TEST_P(TalbotSlitCount, TruncatesGratingWidthOverPeriod) {
    const auto [period, slits] = GetParam();
    EXPECT_EQ(limits().talbotSlitCount(period), slits) << "period " << period;
}

INSTANTIATE_TEST_SUITE_P(Periods, TalbotSlitCount,
                         ::testing::Values(SlitCountCase{static_cast<double>(8e-6f), 8},
                                           SlitCountCase{static_cast<double>(4e-6f), 16}, SlitCountCase{4e-6, 15},
                                           SlitCountCase{6e-6, 10}, SlitCountCase{5e-6, 12},
                                           // Beyond the integer's range the count is clamped, not wrapped.
                                           SlitCountCase{1e-20, 4294967295u}, SlitCountCase{1.49e-14, 4294967295u},
                                           SlitCountCase{0.0, 0}, SlitCountCase{-4e-6, 0},
                                           SlitCountCase{std::numeric_limits<double>::quiet_NaN(), 0}));

} // namespace
} // namespace wd
