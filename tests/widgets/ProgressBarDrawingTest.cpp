// The progress bar drawn into an offscreen context of the program's drawing space, read from its pixels.
#include "tests/support/WidgetDrawing.h"
#include "tests/widgets/RectPrinting.h"
#include "widgets/ProgressBar.h"

#include <gtest/gtest.h>

namespace wd {
namespace {

using test::Frame;
using test::isNotBlack;

class ProgressBarTest : public test::WidgetDrawing {};

// A bar value and the number of pixel columns it should light in a bar 512 pixels wide: 0.25 * 512
// = 128.
struct Progress {
    double value;
    int filled;

    friend void PrintTo(const Progress& p, std::ostream* os) { *os << "value " << p.value; }
};

class ProgressBarDrawing : public test::WidgetDrawing, public ::testing::WithParamInterface<Progress> {};

// Counts the lit pixels and also takes their extent. The count alone would accept a fill in the
// wrong place, the extent alone one with holes; together they demand a solid block from the left
// end.
TEST_P(ProgressBarDrawing, FillsTheShareOfTheBarFromItsLeftEnd) {
    const Progress p = GetParam();
    ProgressBar bar(100.0, 200.0, Anchor::Centre, Anchor::Centre); // anchors are ignored
    bar.width = 512.0;
    bar.height = 10.0;
    bar.colour = Colour{1, 1, 1};
    bar.value = p.value;
    bar.draw();
    int count = 0;
    const Rect lit = Frame().extent(isNotBlack, &count);
    // Ten rows are lit per filled column, the bar being 10 pixels high: a value of 0.5 gives 256 *
    // 10 = 2560.
    EXPECT_EQ(count, p.filled * 10) << "value " << p.value;
    // An empty bar lights nothing, so there is no extent to compare.
    if (p.filled > 0) {
        EXPECT_EQ(lit.x, 100.0) << lit;
        EXPECT_EQ(lit.width, p.filled) << lit;
        EXPECT_EQ(lit.y, 200.0) << lit;
        EXPECT_EQ(lit.height, 10.0) << lit;
    }
}

INSTANTIATE_TEST_SUITE_P(Values, ProgressBarDrawing,
                         ::testing::Values(Progress{0.0, 0}, Progress{0.25, 128}, Progress{0.5, 256},
                                           Progress{1.0, 512}));

// Width and height keep their defaults here. The value of 0.7 would light pixels if the bar had
// any size, so a black frame comes from the missing size.
TEST_F(ProgressBarTest, ProgressBarWithoutASizeDrawsNothing) {
    ProgressBar bar(100.0, 200.0, Anchor::Left, Anchor::Bottom);
    bar.colour = Colour{1, 1, 1};
    bar.value = 0.7;
    bar.draw();
    int count = 0;
    Frame().extent(isNotBlack, &count);
    EXPECT_EQ(count, 0);
}

} // namespace
} // namespace wd
