#include "scene/ZoneMarks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace wd {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

struct MarksCase {
    const char* name;
    std::vector<double> zoneNumbers;
    std::array<std::optional<std::uint32_t>, 3> zoneRow; // m = 1, 2, 3
    std::optional<std::uint32_t> fraunhoferRow;

    friend void PrintTo(const MarksCase& c, std::ostream* os) { *os << c.name; }
};

class ZoneMarksFinding : public ::testing::TestWithParam<MarksCase> {};

TEST_P(ZoneMarksFinding, LieAtTheFirstRowsReachingThemInDrawingOrder) {
    const MarksCase& c = GetParam();
    const ZoneMarks marks = findZoneMarks(c.zoneNumbers);
    for (std::size_t m = 0; m < 3; ++m)
        EXPECT_EQ(marks.zoneRow[m], c.zoneRow[m]) << "the mark of " << m + 1 << " zones";
    EXPECT_EQ(marks.fraunhoferRow, c.fraunhoferRow) << "the start of Fraunhofer diffraction";
}

constexpr std::nullopt_t none = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Table, ZoneMarksFinding,
    ::testing::Values(MarksCase{"Falling", {4.3, 3.0, 2.5, 1.0, 0.3, 0.2}, {3u, 3u, 1u}, 4u},
                      MarksCase{"RisingAgainAfterAMark", {2.5, 1.5, 2.5, 3.5, 0.9, 1.5, 0.25}, {4u, 1u, 0u}, 6u},
                      MarksCase{"SkippingMarksInOneRow", {5.0, 0.1}, {1u, 1u, 1u}, 1u},
                      MarksCase{"NeverReachingThree", {5.0, 4.0, 3.5, 3.01}, {none, none, none}, none},
                      MarksCase{"Empty", {}, {none, none, none}, none}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZoneMarksDrawnAfter, EveryZoneRowAndTheLastSeventeenRowsOfEachRunBetweenThem) {
    auto rows = [](std::uint32_t first, std::uint32_t last) {
        std::vector<std::uint32_t> r;
        for (std::uint32_t i = first; i < last; ++i) r.push_back(i);
        return r;
    };
    auto joined = [](std::initializer_list<std::vector<std::uint32_t>> parts) {
        std::vector<std::uint32_t> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    EXPECT_THAT(marksDrawnAfter(0, ZoneMarks{}), IsEmpty());
    EXPECT_EQ(marksDrawnAfter(5, ZoneMarks{}), rows(0, 5)) << "a run shorter than 17 rows keeps every drawing";
    EXPECT_EQ(marksDrawnAfter(600, ZoneMarks{}), rows(583, 600));
    ZoneMarks marks;
    marks.zoneRow = {60u, 10u, 10u};
    EXPECT_EQ(marksDrawnAfter(100, marks), joined({rows(0, 10), {10}, rows(43, 60), {60}, rows(83, 100)}))
        << "zone rows 10 (twice) and 60";
    marks.zoneRow = {150u, std::nullopt, std::nullopt};
    EXPECT_EQ(marksDrawnAfter(100, marks), rows(83, 100)) << "a zone row beyond the carpet";
}

// Why kMarksConverge drawings suffice, checked on the marks' own inks instead of argued: a pixel under a run of plain
// rows is covered by some of the slit edge (opaque white), the right edge (grey at half), the axis (red at 0.7) and the
// distance lines (grey at half), in that order. One drawing maps each 8-bit channel d through those blends, each
// c·a + d·(1 − a) rounded to a level; the driver may round to the nearest level or down. From every start level,
// after kMarksConverge drawings a further one changes nothing.
TEST(ZoneMarksConvergence, AfterSeventeenDrawingsOfTheMarksAFurtherOneChangesNoLevelOfAnyPixel) {
    const MarkInk inks[] = {kSlitEdgeInk, kGreyLineInk, kAxisInk, kGreyLineInk};
    for (const bool nearest : {true, false}) {
        auto blend = [&](int d, double c, double a) {
            const double exact = 255.0 * c * a + d * (1.0 - a);
            return static_cast<int>(nearest ? std::floor(exact + 0.5) : std::floor(exact));
        };
        for (unsigned covering = 1; covering < 16; ++covering)
            for (int channel = 0; channel < 3; ++channel) {
                auto drawing = [&](int d) {
                    for (unsigned line = 0; line < 4; ++line) {
                        if (!(covering & (1u << line))) continue;
                        const Colour& c = inks[line].colour;
                        d = blend(d, channel == 0 ? c.r : channel == 1 ? c.g : c.b, inks[line].alpha);
                    }
                    return d;
                };
                for (int start = 0; start < 256; ++start) {
                    int d = start;
                    for (std::uint32_t n = 0; n < kMarksConverge; ++n) d = drawing(d);
                    ASSERT_EQ(drawing(d), d) << "lines " << covering << ", channel " << channel << ", from level "
                                             << start << (nearest ? ", rounded to the nearest" : ", rounded down");
                }
            }
    }
}

TEST(ZoneMarksLines, AreTheSlitEdgesTheRightEdgeTheAxisAndTheFiveDistancesOverTheBoxInDrawingOrder) {
    const Box box{100, 80, 800, 600};
    // A slit of a quarter of the screen: h = 1/8.
    const MarkLines lines = markLines(box, 0.125);
    EXPECT_THAT(lines.slitEdges, ElementsAreArray({400.0f, 80.0f, 400.0f, 680.0f, 600.0f, 80.0f, 600.0f, 680.0f}));
    EXPECT_THAT(lines.rightEdge, ElementsAreArray({900.0f, 80.0f, 900.0f, 680.0f}));

    // Dashed: 11 dashes of a 21st of the line with gaps of the same between them.
    auto expectDashes = [](const std::vector<float>& ends, std::size_t first, double x1, double y1, double x2,
                           double y2, const std::string& what) {
        for (std::size_t dash = 0; dash < 11; ++dash) {
            const float* e = ends.data() + first + 4 * dash;
            const double t1 = 2.0 * dash / 21, t2 = (2.0 * dash + 1) / 21;
            EXPECT_NEAR(e[0], x1 + (x2 - x1) * t1, 1e-3) << what << ", dash " << dash;
            EXPECT_NEAR(e[1], y1 + (y2 - y1) * t1, 1e-3) << what << ", dash " << dash;
            EXPECT_NEAR(e[2], x1 + (x2 - x1) * t2, 1e-3) << what << ", dash " << dash;
            EXPECT_NEAR(e[3], y1 + (y2 - y1) * t2, 1e-3) << what << ", dash " << dash;
        }
    };
    ASSERT_EQ(lines.axis.size(), 44u);
    expectDashes(lines.axis, 0, 500, 80, 500, 680, "the axis");
    // At 1, 5, 10, 15 and 20 m of a carpet from 1 to 20 m.
    const double distances[] = {1, 5, 10, 15, 20};
    ASSERT_EQ(lines.distanceLines.size(), 5 * 44u);
    for (std::size_t i = 0; i < 5; ++i) {
        const double y = 80 + 600 * (distances[i] - 1) / 19;
        expectDashes(lines.distanceLines, 44 * i, 100, y, 900, y, "the line at " + std::to_string(distances[i]) + " m");
    }

    // The same lines in two calls, the first with a colour for each end.
    std::vector<float> edgesAndAxis = lines.slitEdges;
    edgesAndAxis.insert(edgesAndAxis.end(), lines.axis.begin(), lines.axis.end());
    EXPECT_EQ(lines.edgesAndAxis, edgesAndAxis);
    std::vector<float> rightEdgeAndDistances = lines.rightEdge;
    rightEdgeAndDistances.insert(rightEdgeAndDistances.end(), lines.distanceLines.begin(), lines.distanceLines.end());
    EXPECT_EQ(lines.rightEdgeAndDistances, rightEdgeAndDistances);
    ASSERT_EQ(lines.edgesAndAxisColours.size(), 2 * lines.edgesAndAxis.size());
    for (std::size_t end = 0; end < lines.edgesAndAxis.size() / 2; ++end) {
        const MarkInk& ink = end < 4 ? kSlitEdgeInk : kAxisInk;
        const float* c = lines.edgesAndAxisColours.data() + 4 * end;
        EXPECT_EQ(c[0], static_cast<float>(ink.colour.r)) << "end " << end;
        EXPECT_EQ(c[1], static_cast<float>(ink.colour.g)) << "end " << end;
        EXPECT_EQ(c[2], static_cast<float>(ink.colour.b)) << "end " << end;
        EXPECT_EQ(c[3], ink.alpha) << "end " << end;
    }
}

} // namespace
} // namespace wd
