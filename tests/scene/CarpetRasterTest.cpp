#include "scene/CarpetRaster.h"

#include "widgets/LightColour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace wd {
namespace {

TEST(CarpetRasterPointPixel, IsThePixelOfTheCoordinateSnappedToTheSubpixelGridOrEmptyNearTheTieBelowAnEdge) {
    struct Case {
        double w;
        int subpixelBits;
        std::optional<int> pixel;
    };
    const double half8 = 1.0 / 512; // half a step of a grid of 8 bits
    for (const Case& c : {
             Case{12.0, 8, 12},                                // on an edge
             Case{12.5, 8, 12},                                // a pixel's centre
             Case{0.0, 8, 0},                                  //
             Case{13.0 - 2 * half8, 8, 12},                    // a step below the edge stays below
             Case{13.0 - half8 / 2, 8, 13},                    // within half a step snaps onto the edge
             Case{13.0 - half8, 8, std::nullopt},              // the tie itself
             Case{13.0 - half8 + 1.0 / 4096, 8, std::nullopt}, // too near the tie
             Case{13.0 - half8 - 1.0 / 1024, 8, 12},           // clear of it below
             Case{12.97, 4, 13},                               // a coarser grid snaps from further
             Case{12.97, 8, 12},                               //
             Case{12.0, 12, std::nullopt},                     // a grid finer than the coordinates' own rounding
         })
        EXPECT_EQ(pointPixel(c.w, c.subpixelBits), c.pixel)
            << "w " << c.w << " on a grid of " << c.subpixelBits << " bits";
}

struct LayoutCase {
    const char* name;
    Box box;
    int subpixelBits;
    RasterLayout expected;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class CarpetRasterLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(CarpetRasterLayout, PutsTheBoxOnWholePixelsWithEveryCarpetRowOnAPixelRowOfItsOwnOrIsUnusable) {
    const LayoutCase& c = GetParam();
    const RasterLayout found = rasterLayout(c.box, c.subpixelBits);
    ASSERT_EQ(found.usable, c.expected.usable);
    EXPECT_EQ(found.subpixelBits, c.subpixelBits);
    if (!c.expected.usable) return;
    EXPECT_EQ(found.left, c.expected.left);
    EXPECT_EQ(found.bottom, c.expected.bottom);
    EXPECT_EQ(found.width, c.expected.width);
}

// 801 columns: the points of a row span u from 0 to just below 1, but a point at u = 1 would cover column 900.
INSTANTIATE_TEST_SUITE_P(
    Boxes, CarpetRasterLayout,
    ::testing::Values(LayoutCase{"TheDiffractionCarpetsBox", {100, 80, 800, 600}, 8, {100, 80, 801, 8, true}},
                      LayoutCase{"TheTalbotCarpetsBox", {0, 80, 800, 600}, 8, {0, 80, 801, 8, true}},
                      LayoutCase{"ABoxOffThePixelGrid", {100.25, 80.5, 800, 600}, 8, {100, 80, 801, 8, true}},
                      LayoutCase{"TwoCarpetRowsToAPixelRow", {100, 80, 800, 300}, 8, {}},
                      LayoutCase{"AnEdgeOnARoundingTie", {101 - 1.0 / 512, 80, 800, 600}, 8, {}},
                      LayoutCase{"AGridFinerThanTheCoordinates", {100, 80, 800, 600}, 12, {}}),
    [](const auto& info) { return std::string(info.param.name); });

class CarpetRasterRow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(layout.usable); }
    // Buffers of one pixel row, full of what an earlier row left there.
    std::vector<float> pixels = std::vector<float>(4 * 801, 7.0f);
    std::vector<float> depths = std::vector<float>(801, 7.0f);
    const Box box{100, 80, 800, 600};
    const RasterLayout layout = rasterLayout(box, 8);

    static IntensityRow rowOf(std::uint32_t sampleCount) {
        IntensityRow row;
        row.sampleCount = sampleCount;
        row.wavelength = 620e-9;
        for (std::uint32_t k = 0; k < std::min(sampleCount, kMaxSampleCount); ++k) row.samples[k] = (k % 13) / 12.0;
        return row;
    }
    bool leftOut(std::size_t x) const {
        return pixels[4 * x] == 0 && pixels[4 * x + 1] == 0 && pixels[4 * x + 2] == 0 && pixels[4 * x + 3] == 0 &&
               depths[x] == 1.0f;
    }
};

TEST_F(CarpetRasterRow, LightsThePixelOfEachPointInItsColourAtTheRowsDepthAndLeavesOutEveryOther) {
    const IntensityRow row = rowOf(400); // a point on every other column
    ASSERT_TRUE(rasterRow(box, layout, 37, row, pixels.data(), depths.data()));
    const Colour light = wavelengthToColour(row.wavelength);
    for (std::size_t x = 0; x < 801; ++x) {
        SCOPED_TRACE(::testing::Message() << "column " << x);
        if (x % 2 != 0 || x == 800) {
            EXPECT_TRUE(leftOut(x)) << "rgba " << pixels[4 * x] << " " << pixels[4 * x + 3] << ", depth " << depths[x];
            continue;
        }
        const double sample = row.samples[x / 2];
        EXPECT_EQ(pixels[4 * x], static_cast<float>(light.r * sample));
        EXPECT_EQ(pixels[4 * x + 1], static_cast<float>(light.g * sample));
        EXPECT_EQ(pixels[4 * x + 2], static_cast<float>(light.b * sample));
        EXPECT_EQ(pixels[4 * x + 3], 1.0f);
        EXPECT_EQ(depths[x], static_cast<float>(1.0 - 38.0 / 2048)) << "row 37's depth";
    }
}

TEST_F(CarpetRasterRow, LeavesOutTheWholeRowWhereAPointsPixelIsNotCertainOrTheLayoutUnusable) {
    // 507 samples across 800 pixels put a point on a rounding tie (CarpetPictureTest draws it point by point).
    EXPECT_FALSE(rasterRow(box, layout, 0, rowOf(507), pixels.data(), depths.data()));
    for (std::size_t x = 0; x < 801; ++x) ASSERT_TRUE(leftOut(x)) << "column " << x << " of the row on a tie";
    std::fill(pixels.begin(), pixels.end(), 7.0f);
    std::fill(depths.begin(), depths.end(), 7.0f);
    RasterLayout unusable = layout;
    unusable.usable = false;
    EXPECT_FALSE(rasterRow(box, unusable, 0, rowOf(400), pixels.data(), depths.data()));
    for (std::size_t x = 0; x < 801; ++x) ASSERT_TRUE(leftOut(x)) << "column " << x << " of an unusable layout";
}

TEST_F(CarpetRasterRow, DrawsNoMoreSamplesThanARowHolds) {
    EXPECT_EQ(drawnSamples(rowOf(5000)), kMaxSampleCount);
    EXPECT_EQ(drawnSamples(rowOf(800)), 800u);
    EXPECT_TRUE(rasterRow(box, layout, 0, rowOf(5000), pixels.data(), depths.data()));
}

// As a depth buffer of 16 bits (the least the diffraction carpet draws its rows at depth with) holds the depths, and
// as exact numbers: a drawing at reachDepth(i) passes the less-or-equal test over rows 0 to i and the far depth and
// fails over every later row; every row lies beyond the middle of the range, where the rest of the frame is drawn.
TEST(CarpetRasterDepths, AMarkAtARowsReachPassesOverThatRowAndTheRowsBeforeItAndNoLaterOne) {
    auto in16Bits = [](double d) { return std::lround(d * 65535.0); };
    for (std::uint32_t i = 0; i < kCarpetCapacity; ++i) {
        ASSERT_GT(rowDepth(i), 0.5) << "row " << i;
        ASSERT_LE(reachDepth(i), 1.0);
        for (std::uint32_t j = 0; j < kCarpetCapacity; ++j) {
            const bool passes = j <= i;
            ASSERT_EQ(reachDepth(i) <= rowDepth(j), passes) << "reach of row " << i << " over row " << j;
            ASSERT_EQ(in16Bits(reachDepth(i)) <= in16Bits(rowDepth(j)), passes)
                << "reach of row " << i << " over row " << j << " in 16 bits";
        }
    }
}

} // namespace
} // namespace wd
