/*
 * Checks how a release of button 1 on a Scrollbar changes its position. The bar divides its width
 * into three zones: the two ends are arrows that move the position by step, and the middle sets it
 * in proportion to the place of the click. The result is held within 0 to 1, stored, and then
 * reported; a release off the bar or of another button does neither.
 */
#include "widgets/Scrollbar.h"

#include "tests/support/RecordingProcessor.h"

#include <gtest/gtest.h>

namespace wd {
namespace {

// A 200 x 30 bar from x 0 to 200, centred on y 100, so the relative click position is x / 200.
struct Click {
    const char* what;
    double start;
    double step;
    int button;
    double x;
    double y;
    double expected;
    bool reports;
};

void PrintTo(const Click& c, std::ostream* os) { *os << c.what; }

class ScrollbarClick : public ::testing::TestWithParam<Click> {};

TEST_P(ScrollbarClick, MovesThePositionByZoneClampsAndReports) {
    const Click& c = GetParam();
    Scrollbar bar(0.0, 100.0, Anchor::Left, Anchor::Centre);
    bar.boxWidth = 200.0;
    bar.boxHeight = 30.0;
    bar.step = c.step;
    bar.position = c.start;
    bar.name = L"scrollbar";
    test::RecordingProcessor processor;
    bar.processor = &processor;
    // Lies outside 0 to 1, so a report that failed to arrive cannot pass for a correct position.
    double reported = -1.0;
    processor.onReport = [&](Control&) { reported = bar.position; };

    bar.mouseReleased(c.button, c.x, c.y);
    EXPECT_DOUBLE_EQ(bar.position, c.expected);
    // A hit on the bar reports even when the position stays the same, as on the left arrow at 0 or
    // with step 0.
    ASSERT_EQ(processor.count(), c.reports ? 1u : 0u);
    if (c.reports) {
        EXPECT_EQ(processor.reports[0].sender, &bar);
        EXPECT_DOUBLE_EQ(reported, c.expected) << "the position is final when the bar reports";
    }
}

// The zone limits are the single-precision 0.1 and 0.9: 0.1 itself lies below the first, 0.9 above the second.
const double d01 = double(0.1f) * 200.0;
// Dividing by the width of 200 gives back the limit itself, so these two clicks fall exactly on
// the edges of the middle zone and belong to it.
const double d09 = double(0.9f) * 200.0;

// On the right arrow 0.5 + 0.25 gives 0.75, and on the left 0.1 - 0.25 would be -0.15 and stops at
// 0. The bar reaches from y 85 to 115 inclusive, so 86 and 115 hit it and 115.5 misses.
INSTANTIATE_TEST_SUITE_P(
    Zones, ScrollbarClick,
    ::testing::Values(Click{"left arrow", 0.5, 0.25, 1, 10.0, 100.0, 0.25, true},
                      Click{"right arrow", 0.5, 0.25, 1, 190.0, 100.0, 0.75, true},
                      Click{"left arrow at 0", 0.0, 0.01, 1, 0.0, 100.0, 0.0, true},
                      Click{"right arrow at 1", 1.0, 0.01, 1, 200.0, 115.0, 1.0, true},
                      Click{"left arrow past 0", 0.1, 0.25, 1, 5.0, 86.0, 0.0, true},
                      Click{"right arrow past 1", 0.9, 0.25, 1, 195.0, 100.0, 1.0, true},
                      Click{"step 0 on an arrow", 0.3, 0.0, 1, 195.0, 100.0, 0.3, true},
                      Click{"0.1 in double precision is still the left arrow", 0.5, 0.25, 1, 20.0, 100.0, 0.25, true},
                      Click{"0.1 in single precision starts the middle", 0.5, 0.25, 1, d01, 100.0, 0.0, true},
                      Click{"0.9 in single precision ends the middle", 0.5, 0.25, 1, d09, 100.0,
                            (double(0.9f) - double(0.1f)) / double(0.8f), true},
                      Click{"0.9 in double precision is the right arrow", 0.5, 0.25, 1, 180.0, 100.0, 0.75, true},
                      // (0.5 - 0.1f) / 0.8f, which is not 0.5 in single-precision constants.
                      Click{"middle", 0.0, 0.25, 1, 100.0, 100.0, 0.49999999068677436, true},
                      Click{"outside to the right", 0.5, 0.25, 1, 200.5, 100.0, 0.5, false},
                      Click{"outside above", 0.5, 0.25, 1, 100.0, 115.5, 0.5, false},
                      Click{"another button", 0.5, 0.25, 2, 100.0, 100.0, 0.5, false}));

// Anchored right and top, the bar hangs left of and below its point: x is 300 - 200 = 100 and y is
// 100 - 30 = 70.
TEST(Scrollbar, BarIsPlacedByTheAnchorRule) {
    Scrollbar bar(300.0, 100.0, Anchor::Right, Anchor::Top);
    bar.boxWidth = 200.0;
    bar.boxHeight = 30.0;
    const Rect r = bar.bounds();
    EXPECT_DOUBLE_EQ(r.x, 100.0);
    EXPECT_DOUBLE_EQ(r.y, 70.0);
    // The relative position counts from the bar's left edge.
    bar.mouseReleased(1, 200.0, 85.0);
    // The click is (200 - 100) / 200 = 0.5 along the bar. The single-precision limits turn that
    // into about 0.49999999, hence the tolerance.
    EXPECT_NEAR(bar.position, 0.5, 1e-7);
}

} // namespace
} // namespace wd
