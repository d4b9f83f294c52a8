// The Talbot distance's label drawn into an offscreen context of the program's drawing space, read from its pixels.
#include "tests/support/ControlDrawing.h"
#include "widgets/TalbotDistanceLabel.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

namespace wd {
namespace {

using test::expectInkInBox;
using test::isWhite;
using test::Pixel;
using test::PixelFrame;

class TalbotDistanceLabelDrawingTest : public test::ControlDrawing {};

TEST_F(TalbotDistanceLabelDrawingTest, TalbotLabelPutsItsSubscriptBelowTheBaselineRightOfTheText) {
    TalbotDistanceLabel label(300.0, 300.0, Anchor::Left, Anchor::Bottom);
    label.mainLabel.font = font;
    label.subscriptLabel.font = smallFont;
    label.mainLabel.colour = Colour{1, 1, 1};
    label.subscriptLabel.colour = Colour{0, 1, 0}; // told apart by colour
    label.multiplier = 1.5;
    label.draw();
    const PixelFrame f;

    const Rect main = glyphBox(L"1.5z", 300.0, 300.0);
    // The main text's bounds end its measured width from the origin; the subscript starts 2 pixels on, with its
    // baseline 10 pixels below the bottom of those bounds.
    const Rect mainText = measureText(font, L"1.5z");
    const Rect subscript = glyphBox(L"T", 300.0 + mainText.width + 2.0, main.y - 10.0, smallFont);
    expectInkInBox(f.extent(isWhite), main, "main text");
    const Rect subscriptInk = f.extent([](const Pixel& p) { return p == Pixel{0, 255, 0}; });
    expectInkInBox(subscriptInk, subscript, "subscript");
    EXPECT_LT(subscriptInk.y + subscriptInk.height, 300.0) << "wholly below the baseline: " << subscriptInk;
    EXPECT_GT(subscriptInk.x + subscriptInk.width, main.x + main.width) << "ends right of the main text";
}

TEST_F(TalbotDistanceLabelDrawingTest, TalbotLabelOfZeroIsABareZero) {
    TalbotDistanceLabel label(300.0, 300.0, Anchor::Left, Anchor::Bottom);
    label.mainLabel.font = font;
    label.subscriptLabel.font = smallFont;
    label.mainLabel.colour = Colour{1, 1, 1};
    label.subscriptLabel.colour = Colour{1, 1, 1};
    label.multiplier = 0.0;
    label.draw();
    expectInkInBox(PixelFrame().extent(isWhite), glyphBox(L"0", 300.0, 300.0), "zero alone");
}

} // namespace
} // namespace wd
