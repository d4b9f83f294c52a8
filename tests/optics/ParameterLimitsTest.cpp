/*
 * Checks the record of parameter limits at three levels: the stored single-precision values, the
 * double-precision lengths derived from them, and the slit count computed from a period. The tests
 * read the record through the one instance, and one test confirms that a second thread reaches
 * that same object. Most comparisons are exact, because a limit rounded differently in its last
 * digit can change a derived result, as the slit counts for 4e-6f and 4e-6 show.
 */
#include "optics/ParameterLimits.h"

#include "tests/support/ShortestNumber.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ios>
#include <limits>
#include <thread>

namespace wd {
namespace {

const ParameterLimits& limits() { return ParameterLimits::instance(); }

// The table of the limits as the sliders and the set-ups know them, each in metres as a single-precision number.
struct Limits {
    const char* name;
    Quantity quantity;
    // These must stay float: the stored values are compared exactly, and a double 4e-7 differs
    // from 4e-7f. Equal ends, as for the two widths at the table's end, describe a fixed quantity.
    float minimum, maximum;
};
constexpr Limits kTable[] = {
    {"wavelength", Quantity::Wavelength, 4e-7f, 7e-7f},
    {"grating period", Quantity::GratingPeriod, 4e-6f, 8e-6f},
    {"single-slit distance", Quantity::SingleSlitDistance, 1.0001e-5f, 5e-4f},
    {"single-slit width", Quantity::SingleSlitWidth, 1e-5f, 4e-5f},
    {"Talbot slit width", Quantity::TalbotSlitWidth, 1e-6f, 1e-6f},
    {"grating width", Quantity::GratingWidth, 6.4e-5f, 6.4e-5f},
};

TEST(ParameterLimits, EachQuantityKeepsItsMinimumAndSixPlacesLaterItsMaximum) {
    for (const Limits& l : kTable) {
        // The enumerator's number is the index into values, so reordering Quantity without moving
        // the stored values breaks the lookup.
        const auto place = static_cast<std::size_t>(l.quantity);
        EXPECT_EQ(limits().values[place], l.minimum) << l.name << " minimum, place " << place;
        EXPECT_EQ(limits().values[place + 6], l.maximum) << l.name << " maximum, place " << place + 6;
        EXPECT_EQ(limits().minimum(l.quantity), static_cast<double>(l.minimum)) << l.name;
        EXPECT_EQ(limits().maximum(l.quantity), static_cast<double>(l.maximum)) << l.name;
    }
}

// What is derived from the limits is computed in double precision from the single-precision values widened, so
// their rounding shows in it: neither from the decimal lengths nor in single precision.
TEST(ParameterLimits, ValuesAreSinglePrecisionWidenedOnUse) {
    EXPECT_EQ(limits().minimum(Quantity::Wavelength), 4.0000000467443897e-07);
    EXPECT_EQ(limits().wavelengthMidpoint(), 5.499999957692125e-07);
    EXPECT_EQ(limits().minimum(Quantity::SingleSlitDistance), static_cast<double>(1.0001e-5f));
    EXPECT_EQ(limits().maximum(Quantity::GratingWidth), 6.399999983841553e-05);

    const double shortest = 4e-7f, longest = 7e-7f, narrowest = 4e-6f, widest = 8e-6f;
    // The nearest distance is an eighth of the longest Talbot distance 2d²/λ, and the farthest is
    // eight times the shortest. Whatever period and wavelength are chosen within their limits, the
    // range therefore stays between an eighth and eight of their own Talbot distances. The
    // comparison is exact, so the order of the operations matters too.
    const double nearest = 2.0 * widest * widest / shortest * 0.125;
    const double farthest = 2.0 * narrowest * narrowest / longest * 8.0;
    EXPECT_EQ(limits().talbotDistanceMinimum(), nearest)
        << std::hexfloat << limits().talbotDistanceMinimum() << " against " << nearest;
    EXPECT_NE(limits().talbotDistanceMinimum(), 2.0 * 8e-6 * 8e-6 / 4e-7 * 0.125) << "from the decimal lengths";
    EXPECT_EQ(limits().talbotDistanceMaximum(), farthest)
        << std::hexfloat << limits().talbotDistanceMaximum() << " against " << farthest;
    EXPECT_NE(limits().talbotDistanceMaximum(), static_cast<double>(2.0f * 4e-6f * 4e-6f / 7e-7f * 8.0f))
        << "in single precision";
    EXPECT_EQ(limits().atFraction(Quantity::GratingPeriod, 0.25), narrowest + (widest - narrowest) * 0.25);
}

// One record, filled once: every later call, the worker thread's too, finds the same record with the same values.
TEST(ParameterLimits, EveryCallOnEveryThreadFindsTheOneRecord) {
    const ParameterLimits* first = &ParameterLimits::instance();
    const ParameterLimits* onAnotherThread = nullptr;
    // Joining before the pointer is read makes the thread's write visible here and keeps the
    // captured local alive while the thread runs.
    std::thread([&] { onAnotherThread = &ParameterLimits::instance(); }).join();
    EXPECT_EQ(onAnotherThread, first) << "another thread found a record of its own";
    EXPECT_EQ(&ParameterLimits::instance(), first) << "a later call found another record";
    EXPECT_TRUE(onAnotherThread->values == first->values);
}

TEST(ParameterLimits, TalbotDistanceRangeSpansAnEighthToEightTalbotDistances) {
    // The decimal lengths serve here, since single-precision rounding shifts the result by a few
    // parts in ten million, within the tolerance of one in a million.
    EXPECT_NEAR(limits().talbotDistanceMinimum(), 4e-5, 4e-5 * 1e-6);
    EXPECT_NEAR(limits().talbotDistanceMaximum(), 2 * 16e-12 / 7e-7 * 8, 3.657e-4 * 1e-6);
}

struct SlitCountCase {
    double period;
    std::uint32_t slits;
    friend void PrintTo(const SlitCountCase& c, std::ostream* os) { *os << "period " << test::shortest(c.period); }
};

class TalbotSlitCount : public ::testing::TestWithParam<SlitCountCase> {};

TEST_P(TalbotSlitCount, TruncatesGratingWidthOverPeriod) {
    const auto [period, slits] = GetParam();
    EXPECT_EQ(limits().talbotSlitCount(period), slits) << "period " << period;
}

// The widened 8e-6f and 4e-6f divide the stored width exactly, giving 8 and 16, because the
// lengths differ by powers of two and share their rounding. The double 4e-6 is slightly larger
// than 4e-6f, so its quotient is about 15.99999996 and truncates to 15. A period of 1.49e-14 gives
// about 4.2953e9, just past the 32-bit maximum. Zero, negative and NaN periods must yield no
// slits.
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
