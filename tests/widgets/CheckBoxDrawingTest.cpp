// The check box drawn into an offscreen context of the program's drawing space, read from its pixels.
#include "tests/support/ControlDrawing.h"
#include "widgets/CheckBox.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

namespace wd {
namespace {

using test::expectInkInBox;
using test::isNotBlack;
using test::isWhite;
using test::PixelFrame;
using test::PixelRegion;

class CheckBoxDrawing : public test::ControlDrawing, public ::testing::WithParamInterface<bool> {};

TEST_P(CheckBoxDrawing, SquareIsCrossedByItsDiagonalsOnlyWhenSelected) {
    const bool selected = GetParam();
    // With left and bottom anchors the square's lower-left corner is at (400, 100), and its sides
    // of 20 end at 420 and 120.
    CheckBox box(400.0, 100.0, Anchor::Left, Anchor::Bottom);
    box.caption.font = font;
    box.caption.colour = Colour{1, 1, 1};
    box.setText(L"Slit");
    box.setBoxSize(20.0, 20.0);
    box.selected = selected;
    box.draw();
    const PixelFrame f;

    // Looks at a 3 x 3 block around the point, because a line may be rasterised one pixel to
    // either side of its ideal place.
    const auto whiteNear = [&](double x, double y) {
        int n = 0;
        f.extent(isWhite, PixelRegion{int(x) - 1, int(y) - 1, int(x) + 1, int(y) + 1}, &n);
        return n > 0;
    };
    // Steps through 4, 8, 12 and 16 to stay clear of the corners, where the sides would light the
    // block even with no diagonal drawn.
    for (int i = 4; i <= 16; i += 4) {
        EXPECT_EQ(whiteNear(400 + i, 100 + i), selected) << "rising diagonal at " << i;
        EXPECT_EQ(whiteNear(420 - i, 100 + i), selected) << "falling diagonal at " << i;
        EXPECT_TRUE(whiteNear(400 + i, 100)) << "bottom side at " << i;
        EXPECT_TRUE(whiteNear(400 + i, 120)) << "top side at " << i;
        EXPECT_TRUE(whiteNear(400, 100 + i)) << "left side at " << i;
        EXPECT_TRUE(whiteNear(420, 100 + i)) << "right side at " << i;
    }
    // Inside the square, off the diagonals: nothing.
    int inside = 0;
    // Between x 403 and 406 the rising diagonal runs at y 103 to 106 and the falling one at 117 to
    // 114, so rows 108 to 112 stay empty in both states.
    f.extent(isNotBlack, PixelRegion{403, 108, 406, 112}, &inside);
    EXPECT_EQ(inside, 0);
    // The caption starts 10 pixels right of the square.
    const Rect caption = glyphBox(L"Slit", 430.0, 100.0);
    // The search starts at x 423, past the right side at 420, so that the white square is not
    // counted as caption.
    expectInkInBox(f.extent(isWhite, PixelRegion{423, 90, 600, 140}), caption, "caption");
}

INSTANTIATE_TEST_SUITE_P(States, CheckBoxDrawing, ::testing::Values(false, true));

} // namespace
} // namespace wd
