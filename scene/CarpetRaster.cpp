/*
 * Works out in plain arithmetic which pixel each carpet point covers, and fills a row's colours
 * and depths from that. carpetPoint gives window coordinates, and pointPixel turns one coordinate
 * into a pixel or into no answer. rasterLayout has to run first, since rasterRow takes the left
 * edge, width and grid from its result. No state is kept between calls.
 */
#include "scene/CarpetRaster.h"

#include "widgets/LightColour.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace wd {

// sampleCount must be above zero: rasterLayout passes 1, and rasterRow makes no call for an empty
// row.
CarpetPoint carpetPoint(const Box& box, std::uint32_t row, std::uint32_t sample, std::uint32_t sampleCount) {
    const double u = static_cast<double>(sample) / sampleCount;
    const double v = static_cast<double>(row) / static_cast<double>(kCarpetCapacity);
    return {static_cast<float>(box.x + box.width * u), static_cast<float>(box.y + box.height * v)};
}

std::optional<int> pointPixel(double w, int subpixelBits) {
    // A coordinate near 1024 is rounded to 2^-13 of a pixel; a few such roundings on the way to the window stay
    // within this margin of the exact value.
    const double margin = std::ldexp(1.0, -11);
    const double step = std::ldexp(1.0, -subpixelBits);
    // A grid whose half step lies within that margin leaves every point near a pixel edge to the driver's arithmetic.
    if (subpixelBits < 1 || step / 2 <= margin || !std::isfinite(w)) return std::nullopt;
    // The tie lies half a step below a whole number. With 4 bits the tie below 10 is 9.96875: 9.97
    // snaps to 10, 9.96 to 9.9375 and so pixel 9, and 9.969 is too close to tell.
    const double edge = std::round(w);
    if (std::abs(w - (edge - step / 2)) < margin) return std::nullopt;
    return static_cast<int>(std::floor(std::nearbyint(w / step) * step));
}

double rowDepth(std::uint32_t row) { return 1.0 - (row + 1.0) / 2048.0; }

// Row 0 lies at 1 − 2/4096 and row 1 at 1 − 4/4096, so the reach of row 0 is 1 − 3/4096.
double reachDepth(std::uint32_t row) { return rowDepth(row) - 1.0 / 4096.0; }

std::uint32_t drawnSamples(const IntensityRow& row) { return std::min(row.sampleCount, kMaxSampleCount); }

PointColour pointColour(const Colour& light, double sample) {
    return {static_cast<float>(light.r * sample), static_cast<float>(light.g * sample),
            static_cast<float>(light.b * sample)};
}

RasterLayout rasterLayout(const Box& box, int subpixelBits) {
    RasterLayout found;
    found.subpixelBits = subpixelBits;
    const CarpetPoint corner = carpetPoint(box, 0, 0, 1);
    const std::optional<int> left = pointPixel(corner.x, subpixelBits);
    const std::optional<int> right = pointPixel(static_cast<float>(box.x + box.width), subpixelBits);
    const std::optional<int> bottom = pointPixel(corner.y, subpixelBits);
    found.usable = left && right && bottom && *right >= *left;
    if (found.usable) {
        found.left = *left;
        found.bottom = *bottom;
        // The right edge's own pixel counts, since a point just short of the edge can snap onto
        // it: pixels 100 to 900 make 801.
        found.width = *right - *left + 1;
    }
    for (std::uint32_t i = 0; i < kCarpetCapacity && found.usable; ++i) {
        const std::optional<int> y = pointPixel(carpetPoint(box, i, 0, 1).y, subpixelBits);
        found.usable = y && *y == found.bottom + static_cast<int>(i);
    }
    return found;
}

bool rasterRow(const Box& box, const RasterLayout& layout, std::uint32_t rowIndex, const IntensityRow& row,
               float* pixels, float* depths) {
    const auto width = static_cast<std::size_t>(layout.width);
    // Every pixel left out (alpha 0, far) until a point covers it.
    std::fill(pixels, pixels + 4 * width, 0.0f);
    std::fill(depths, depths + width, 1.0f);
    if (!layout.usable) return false;
    // This count is also the divisor in carpetPoint, so a capped row still spans the box. An empty
    // row returns true with no pixel covered.
    const std::uint32_t n = drawnSamples(row);
    const Colour light = wavelengthToColour(row.wavelength);
    for (std::uint32_t k = 0; k < n; ++k) {
        const std::optional<int> column = pointPixel(carpetPoint(box, rowIndex, k, n).x, layout.subpixelBits);
        if (!column || *column < layout.left || *column - layout.left >= layout.width) {
            // Earlier samples may already be written, so the row is cleared again.
            std::fill(pixels, pixels + 4 * width, 0.0f);
            std::fill(depths, depths + width, 1.0f);
            return false;
        }
        const auto x = static_cast<std::size_t>(*column - layout.left);
        const PointColour c = pointColour(light, row.samples[k]);
        float* const p = pixels + 4 * x;
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = 1.0f;
        depths[x] = static_cast<float>(rowDepth(rowIndex));
    }
    return true;
}

} // namespace wd
