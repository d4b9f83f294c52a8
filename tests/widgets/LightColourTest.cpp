/*
 * Checks the conversion of a wavelength in metres to a screen colour whose channels run from 0 to
 * 1. A table of wavelengths in nanometres feeds one parameterised test, which scales each to
 * metres and compares the three channels. A separate test pins two wavelengths to literal
 * decimals, independent of the table's divisions by 255.
 */
#include "widgets/LightColour.h"

#include "tests/support/ShortestNumber.h"

#include <gtest/gtest.h>

namespace wd {
namespace {

struct LightColour {
    double nanometres;
    Colour expected;

    // GoogleTest finds this by argument-dependent lookup and names the failing case by its
    // wavelength instead of dumping bytes.
    friend void PrintTo(const LightColour& c, std::ostream* os) { *os << test::shortest(c.nanometres) << " nm"; }
};

class WavelengthToColour : public ::testing::TestWithParam<LightColour> {};

TEST_P(WavelengthToColour, GivesTheColourOfTheLight) {
    const LightColour& c = GetParam();
    Colour got = wavelengthToColour(c.nanometres * 1e-9);
    // The scaling by 1e-9 can round the last bits, so the channels are compared within a few units
    // in the last place.
    EXPECT_DOUBLE_EQ(got.r, c.expected.r) << c.nanometres << " nm";
    EXPECT_DOUBLE_EQ(got.g, c.expected.g) << c.nanometres << " nm";
    EXPECT_DOUBLE_EQ(got.b, c.expected.b) << c.nanometres << " nm";
}

// The cases cover plain colours, blends and both dark ends: 340 and 800 nm are black, while red is
// full at 650, 165 / 255 at 740 and 76 / 255 at 780.
INSTANTIATE_TEST_SUITE_P(Spectrum, WavelengthToColour,
                         ::testing::Values(LightColour{400, {90 / 255.0, 0, 204 / 255.0}},
                                           LightColour{550, {145 / 255.0, 1, 0}},
                                           // The slider's longest wavelength: 7e-7 m in single precision.
                                           LightColour{static_cast<double>(7e-7f) * 1e9, {1, 0, 0}},
                                           LightColour{800, {0, 0, 0}}, LightColour{340, {0, 0, 0}},
                                           LightColour{440, {0, 0, 1}}, LightColour{500, {0, 1, 127 / 255.0}},
                                           LightColour{780, {76 / 255.0, 0, 0}}, LightColour{740, {165 / 255.0, 0, 0}},
                                           LightColour{600, {1, 176 / 255.0, 0}}, LightColour{650, {1, 0, 0}}));

TEST(WavelengthToColour, FiveHundredFiftyNanometresMatchesItsKnownValue) {
    Colour c = wavelengthToColour(550e-9);
    EXPECT_DOUBLE_EQ(c.r, 0.5686274509803921);
    EXPECT_EQ(c.g, 1.0);
    EXPECT_EQ(c.b, 0.0);
    Colour violet = wavelengthToColour(400e-9);
    EXPECT_DOUBLE_EQ(violet.r, 0.35294117647058826);
    EXPECT_DOUBLE_EQ(violet.b, 0.8);
}

} // namespace
} // namespace wd
