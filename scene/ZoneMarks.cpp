#include "scene/ZoneMarks.h"

#include <algorithm>

namespace wd {

namespace {

// Below this zone number the slit is seen in Fraunhofer diffraction (0.3 in single precision).
constexpr double fraunhoferLimit = static_cast<double>(0.3f);

// The heights of the distance lines, 1, 5, 10, 15 and 20 m over the carpet's 1 to 20 m, as fractions of the carpet in
// single precision: 0, 4/19, 9/19, 14/19, 1.
constexpr std::array<float, 5> markedFractions{0.0f, 4.0f / 19.0f, 9.0f / 19.0f, 14.0f / 19.0f, 1.0f};

void appendColours(std::vector<float>& colours, std::size_t ends, const MarkInk& ink) {
    const Colour& c = ink.colour;
    for (std::size_t i = 0; i < ends; ++i)
        colours.insert(colours.end(),
                       {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), ink.alpha});
}

void appendSegment(std::vector<float>& ends, double x1, double y1, double x2, double y2) {
    ends.insert(ends.end(),
                {static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2)});
}

} // namespace

ZoneMarks findZoneMarks(const std::vector<double>& zoneNumbers) {
    ZoneMarks marks;
    for (std::uint32_t i = 0; i < zoneNumbers.size(); ++i) {
        const double f = zoneNumbers[i];
        for (std::size_t m = 1; m <= marks.zoneRow.size(); ++m)
            if (!marks.zoneRow[m - 1] && f <= static_cast<double>(m)) marks.zoneRow[m - 1] = i;
        if (!marks.fraunhoferRow && f <= fraunhoferLimit) marks.fraunhoferRow = i;
    }
    return marks;
}

// Why K = kMarksConverge drawings of the same marks are as good as any more. Over one pixel, the marks map each
// 8-bit channel d through the lines covering it, in order, each blending its colour c with its alpha a into
// c·a + d·(1 − a), rounded to a level. Opaque lines (a = 1) set the pixel outright; the others have a ≥ 0.5. So one
// drawing is a map F that never lowers its result when d rises (each blend is monotone), within 2 levels of an
// affine map with slope at most 1/2 (each rounding is off by less than a level, and every later blend at least
// halves an earlier error: 1 + 1/2 + 1/4 + ... < 2). With d* the affine map's fixed point,
// |d(n+1) − d*| ≤ |d(n) − d*| / 2 + 2, so from any start (|d(0) − d*| ≤ 255) |d(8) − d*| < 255/256 + 4 < 5: from the
// 8th drawing on the value stays among at most 10 levels. F being monotone, the values d(n) move in one direction
// only, so they change at most 9 times more: d(17) is a fixed point of F, which every further drawing keeps.
//
// Why the drawings kept give the pixels of the marks drawn after every row. A pixel ends as its last writing (a
// point of row j, which replaces whatever lies under it, its alpha being 1; or none) followed by the marks drawn
// after rows j, j + 1, ... in order. Told apart by depth, the rows can all be written first: each drawing kept
// reaches exactly the pixels that the marks after its row reach, row by row. Of a run of plain marks (without zone
// lines) a pixel then sees the last min(L, K) of the L it sees row by row: the same number when L < K, at least K
// when L ≥ K, and by the above K are as good as L.
std::vector<std::uint32_t> marksDrawnAfter(std::uint32_t count, const ZoneMarks& marks) {
    constexpr std::uint32_t K = kMarksConverge;
    std::vector<bool> zoneRow(count, false);
    for (const auto& row : marks.zoneRow)
        if (row && *row < count) zoneRow[*row] = true;
    std::vector<std::uint32_t> after;
    std::uint32_t runStart = 0;
    for (std::uint32_t i = 0; i <= count; ++i) {
        if (i < count && !zoneRow[i]) continue;
        // The run of plain rows [runStart, i) ends here.
        for (std::uint32_t j = std::max(runStart, i > K ? i - K : 0); j < i; ++j) after.push_back(j);
        if (i < count) after.push_back(i);
        runStart = i + 1;
    }
    return after;
}

MarkLines markLines(const Box& box, double h) {
    auto x = [&](double u) { return box.x + box.width * u; };
    auto y = [&](double v) { return box.y + box.height * v; };
    MarkLines lines;
    for (double u : {0.5 - h, 0.5 + h}) appendSegment(lines.slitEdges, x(u), y(0), x(u), y(1));
    appendSegment(lines.rightEdge, x(1), y(0), x(1), y(1));
    appendDashedLine(lines.axis, x(0.5), y(0), x(0.5), y(1));
    for (float v : markedFractions) appendDashedLine(lines.distanceLines, x(0), y(v), x(1), y(v));

    lines.edgesAndAxis = lines.slitEdges;
    lines.edgesAndAxis.insert(lines.edgesAndAxis.end(), lines.axis.begin(), lines.axis.end());
    appendColours(lines.edgesAndAxisColours, lines.slitEdges.size() / 2, kSlitEdgeInk);
    appendColours(lines.edgesAndAxisColours, lines.axis.size() / 2, kAxisInk);
    lines.rightEdgeAndDistances = lines.rightEdge;
    lines.rightEdgeAndDistances.insert(lines.rightEdgeAndDistances.end(), lines.distanceLines.begin(),
                                       lines.distanceLines.end());
    return lines;
}

} // namespace wd
