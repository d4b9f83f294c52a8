// The diffraction carpet's marks: the rows where the zones and Fraunhofer diffraction begin, the rows after which the
// marks are drawn over a carpet drawn at once, and the marks' lines with their colours.
#pragma once

#include "scene/Drawing.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace wd {

// The rows at which the carpet is marked, found from the rows' zone numbers in drawing order: for m = 1, 2
// and 3 the first row whose number is at most m, and the first at most 0.3, where Fraunhofer diffraction
// begins. A later row whose number rises above a mark again moves nothing; a mark that no row reaches is
// absent.
struct ZoneMarks {
    std::array<std::optional<std::uint32_t>, 3> zoneRow; // index m − 1
    std::optional<std::uint32_t> fraunhoferRow;
};
ZoneMarks findZoneMarks(const std::vector<double>& zoneNumbers);

// The rows after which the marks are drawn over a carpet whose rows are told apart by depth (rowDepth in
// scene/CarpetRaster.h), each drawing reaching that row, the rows before it and every pixel that no row covers: the
// same pixels as the marks drawn again after every row. Every zone row keeps its drawing, with its zone lines; of
// each run of rows between zone rows only the last kMarksConverge keep theirs, in order.
std::vector<std::uint32_t> marksDrawnAfter(std::uint32_t count, const ZoneMarks& marks);
// After this many drawings of the same marks over a pixel, a further one changes none of its levels (the argument is
// in scene/ZoneMarks.cpp).
inline constexpr std::uint32_t kMarksConverge = 17;

// The colour and the alpha a mark is drawn in.
struct MarkInk {
    Colour colour;
    float alpha;
};
// Opaque white slit edges, the dull red zone lines at half, the grey right edge and distance lines at half, the red
// dashed axis at 0.7.
inline constexpr MarkInk kSlitEdgeInk{{1.0, 1.0, 1.0}, 1.0f};
inline constexpr MarkInk kZoneLineInk{zoneRed, 0.5f};
inline constexpr MarkInk kGreyLineInk{overlayGrey, 0.5f};
inline constexpr MarkInk kAxisInk{axisRed, 0.7f};
// The lines drawn over every row of a carpet in the box, as line ends (x, y, x, y) for vertex arrays, from the
// slit's half-width h as a share of the box's width: in drawing order the slit edges at u = 0.5 ∓ h from bottom to
// top; the right edge; the dashed axis at u = 0.5; the dashed distance lines across at 1, 5, 10, 15 and 20 m (v = 0,
// 4/19, 9/19, 14/19, 1). The same lines also in two calls: nothing drawn between them overlaps the slit edges or the
// axis, so those go together with a colour per end (red, green, blue, alpha); so do the right edge and the distance
// lines, in one grey.
struct MarkLines {
    std::vector<float> slitEdges;
    std::vector<float> rightEdge;
    std::vector<float> axis;
    std::vector<float> distanceLines;
    std::vector<float> edgesAndAxis;
    std::vector<float> edgesAndAxisColours;
    std::vector<float> rightEdgeAndDistances;
};
MarkLines markLines(const Box& box, double h);

} // namespace wd
