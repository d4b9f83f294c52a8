// Where a carpet's points fall on the window's pixels, and the pixel rows they give: the picture's raster geometry.
#pragma once

#include "optics/CarpetRecord.h"
#include "optics/IntensityRow.h"
#include "scene/Drawing.h"

#include <cstdint>
#include <optional>

namespace wd {

// Where point k of carpet row i lies: at u = k/N across and v = i/600 up the box (N the row's sample count),
// so a box 600 pixels tall gives every carpet row one pixel row, the first at the bottom.
struct CarpetPoint {
    float x, y;
};
CarpetPoint carpetPoint(const Box& box, std::uint32_t row, std::uint32_t sample, std::uint32_t sampleCount);

// The pixel column (or row) that a point one pixel in size covers at window coordinate w: the rasteriser snaps w
// to the nearest step of its grid of 2^-subpixelBits of a pixel, and the point covers pixel floor(snapped w).
// Empty where w lies so near the rounding tie just below a pixel edge (within 2^-11 of a pixel, a few roundings of
// a single-precision coordinate) that the driver's own arithmetic decides between the two pixels, and for a grid
// finer than that margin.
std::optional<int> pointPixel(double w, int subpixelBits);

// Carpet rows told apart by depth, for marks drawn over some rows and not others: the pixels of row i lie at
// rowDepth(i) = 1 − (i + 1)/2048, nearer for later rows and all beyond the middle of the depth range, where the
// frame draws everything else, so later drawings pass the (less or equal) depth test over them as over the rest.
// A drawing at reachDepth(i), halfway to the next row's depth, passes it over rows 0 to i and the far depth (1),
// and fails over every later row.
double rowDepth(std::uint32_t row);
double reachDepth(std::uint32_t row);

// The samples of a row that are drawn: its sample count, at most kMaxSampleCount.
std::uint32_t drawnSamples(const IntensityRow& row);

// The colour of a sample: the light of the row's wavelength scaled by the sample, in single precision as the driver
// takes it.
struct PointColour {
    float r, g, b;
};
PointColour pointColour(const Colour& light, double sample);

// The pixels of a carpet's image where the view shows one design unit per pixel: the column of the box's left edge,
// the pixel row of carpet row 0 and the width, on a rasteriser's grid of subpixelBits. Usable where the box's edges
// and every carpet row's pixel row are certain and each carpet row i lies on its own pixel row, bottom + i.
struct RasterLayout {
    int left = 0, bottom = 0, width = 0;
    int subpixelBits = 0;
    bool usable = false;
};
RasterLayout rasterLayout(const Box& box, int subpixelBits);

// Carpet row i's pixel row in the image of a usable layout: each pixel that a point covers in that point's colour
// (red, green, blue, alpha 1; a later sample over an earlier one on the same pixel, as drawn in order) at depth
// rowDepth(i), every other pixel left out (all 0, at the far depth 1). pixels holds 4 × layout.width floats and depths
// layout.width. False, every pixel left out, where a point's pixel is not certain or lies outside the image: the row
// is then drawn point by point.
bool rasterRow(const Box& box, const RasterLayout& layout, std::uint32_t rowIndex, const IntensityRow& row,
               float* pixels, float* depths);

} // namespace wd
