/*
 * Checks the geometry that controls share and the state a control starts with. anchoredRect turns
 * an anchor point, two anchors and a size into a rectangle, with y growing upwards, and contains
 * decides whether a point hits such a rectangle. Both are called as free functions on plain
 * numbers, so no font or rendering context is needed. A minimal subclass stands in for a real
 * control when names, processors and positions are checked.
 */
#include "widgets/Control.h"

#include "tests/support/AnchorNames.h"

#include <gtest/gtest.h>

#include <ostream>

namespace wd {
namespace {

struct AnchorCase {
    Anchor horizontal;
    Anchor vertical;
    // The lower-left corner of the result, worked out by hand so that the test does not repeat the
    // formula it checks.
    double left; // expected for anchor point (100, 50) and content 40 x 20
    double bottom;

    friend void PrintTo(const AnchorCase& c, std::ostream* os) { *os << c.horizontal << ", " << c.vertical; }
};

class AnchorRule : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(AnchorRule, PlacesTheNamedEdgeAtTheAnchorPoint) {
    const AnchorCase c = GetParam();
    // A centred anchor takes off half the size and a right or top anchor all of it: centre and top
    // give x 100 - 20 = 80 and y 50 - 20 = 30.
    const Rect r = anchoredRect(100.0, 50.0, c.horizontal, c.vertical, 40.0, 20.0);
    EXPECT_DOUBLE_EQ(r.x, c.left);
    EXPECT_DOUBLE_EQ(r.y, c.bottom);
    EXPECT_DOUBLE_EQ(r.width, 40.0);
    EXPECT_DOUBLE_EQ(r.height, 20.0);
}

INSTANTIATE_TEST_SUITE_P(AllNineAnchorPairs, AnchorRule,
                         ::testing::Values(AnchorCase{Anchor::Left, Anchor::Bottom, 100.0, 50.0},
                                           AnchorCase{Anchor::Left, Anchor::Centre, 100.0, 40.0},
                                           AnchorCase{Anchor::Left, Anchor::Top, 100.0, 30.0},
                                           AnchorCase{Anchor::Centre, Anchor::Bottom, 80.0, 50.0},
                                           AnchorCase{Anchor::Centre, Anchor::Centre, 80.0, 40.0},
                                           AnchorCase{Anchor::Centre, Anchor::Top, 80.0, 30.0},
                                           AnchorCase{Anchor::Right, Anchor::Bottom, 60.0, 50.0},
                                           AnchorCase{Anchor::Right, Anchor::Centre, 60.0, 40.0},
                                           AnchorCase{Anchor::Right, Anchor::Top, 60.0, 30.0}));

// Pins the numbers, so reordering the enumerators or inserting one fails here. Centre serves both
// axes with the one code 1. The suite name may match the parameterised one above, because that is
// registered under its instantiation prefix.
TEST(AnchorRule, CodesHaveTheirFixedValues) {
    EXPECT_EQ(static_cast<int>(Anchor::Left), 0);
    EXPECT_EQ(static_cast<int>(Anchor::Centre), 1);
    EXPECT_EQ(static_cast<int>(Anchor::Right), 2);
    EXPECT_EQ(static_cast<int>(Anchor::Top), 3);
    EXPECT_EQ(static_cast<int>(Anchor::Bottom), 4);
}

struct HitCase {
    double x;
    double y;
    bool inside;
};

void PrintTo(const HitCase& c, std::ostream* os) {
    *os << "(" << c.x << ", " << c.y << ") expected " << (c.inside ? "inside" : "outside");
}

class HitTest : public ::testing::TestWithParam<HitCase> {};

// A point on the boundary counts as a hit, so two rectangles that share an edge both contain the
// points on it.
TEST_P(HitTest, IsInclusiveOnEdgesAndCorners) {
    const Rect r{10.0, 20.0, 30.0, 40.0}; // spans x 10..40, y 20..60
    const HitCase c = GetParam();
    EXPECT_EQ(contains(r, c.x, c.y), c.inside) << "point (" << c.x << ", " << c.y << ")";
}

// The hits are the four corners, two edge points and the centre. The misses lie 0.001 beyond one
// side each, and the last one beyond a corner in both directions.
INSTANTIATE_TEST_SUITE_P(EdgesCornersAndJustOutside, HitTest,
                         ::testing::Values(HitCase{10.0, 20.0, true}, HitCase{40.0, 20.0, true},
                                           HitCase{40.0, 60.0, true}, HitCase{10.0, 60.0, true},
                                           HitCase{25.0, 20.0, true}, HitCase{40.0, 35.0, true},
                                           HitCase{25.0, 40.0, true}, HitCase{9.999, 40.0, false},
                                           HitCase{40.001, 40.0, false}, HitCase{25.0, 19.999, false},
                                           HitCase{25.0, 60.001, false}, HitCase{40.001, 60.001, false}));

// Supplies just the overrides needed to create a Control. Its bounds follow x and y directly,
// without using the anchors.
class Plain : public Control {
public:
    using Control::Control;
    Rect bounds() override { return Rect{x, y, 1.0, 1.0}; }
    void draw() override {}
};

TEST(Control, StartsUntitledWithoutProcessorAndMovesOnlyItsAnchorPoint) {
    Plain c(3.0, 4.0, Anchor::Right, Anchor::Top);
    EXPECT_EQ(c.name, L"untitled");
    EXPECT_EQ(c.processor, nullptr);
    EXPECT_EQ(c.horizontalAnchor, Anchor::Right);
    EXPECT_EQ(c.verticalAnchor, Anchor::Top);
    // Called through the base type, the way code that handles controls in general would move one.
    Control& base = c;
    base.setPosition(7.5, -2.0);
    EXPECT_DOUBLE_EQ(c.x, 7.5);
    EXPECT_DOUBLE_EQ(c.y, -2.0);
    // Moving changes the point alone; which edge is held there stays as constructed.
    EXPECT_EQ(c.horizontalAnchor, Anchor::Right);
}

} // namespace
} // namespace wd
