// The points of a carpet, one per sample and one pixel row per carpet row, kept ready for the driver.
#pragma once

#include "optics/CarpetFile.h"
#include "scene/Drawing.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wd {

// How the points reach the driver. Both hand over the same points and give the same pixels.
enum class PointSubmission {
    // Client-side vertex and colour arrays, filled once when a row arrives; one call per run of rows.
    Arrays,
    // Immediate mode straight from the rows: one colour and one vertex call per point, every frame.
    OneByOne,
};

// Where point k of carpet row i lies: at u = k/N across and v = i/600 up the box (N the row's sample count),
// so a box 600 pixels tall gives every carpet row one pixel row, the first at the bottom.
struct CarpetPoint {
    float x, y;
};
CarpetPoint carpetPoint(const Box& box, std::uint32_t row, std::uint32_t sample, std::uint32_t sampleCount);

// The picture of one carpet table in one box, each point in its row's light colour times the sample, alpha 1.
// Main thread only. update and draw read the rows, so the caller holds the lock that guards the table.
class CarpetPicture {
public:
    explicit CarpetPicture(Box area) : area(area) {}

    // Takes in the points of the rows [0, count) not held yet. A row that is not the one held at its index
    // (a table loaded anew) is taken in again with every row after it; rows beyond count are let go.
    void update(const CarpetTable& rows, std::uint32_t count);
    // Draws the points of the rows [first, last), which update has taken in.
    void draw(const CarpetTable& rows, std::uint32_t first, std::uint32_t last) const;

    std::uint32_t rowsHeld() const { return static_cast<std::uint32_t>(held.size()); }
    const Box& box() const { return area; }

    PointSubmission submission = PointSubmission::Arrays;

private:
    void append(const IntensityRow& row);

    Box area;
    std::vector<const IntensityRow*> held;
    std::vector<std::size_t> rowStart{0}; // index of each held row's first point, and one past the last
    std::vector<float> positions;         // x, y of every point
    std::vector<float> colours;           // red, green, blue, alpha of every point
};

} // namespace wd
