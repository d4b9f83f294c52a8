// The measured value drawn into an offscreen context of the program's drawing space, read from its pixels.
#include "tests/support/ControlDrawing.h"
#include "widgets/Label.h"
#include "widgets/MeasuredValue.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

namespace wd {
namespace {

using test::isWhite;
using test::PixelFrame;

class MeasuredValueDrawingTest : public test::ControlDrawing {};

// The read-out draws as its three texts would as labels in their places.
TEST_F(MeasuredValueDrawingTest, MeasuredValueShowsCaptionNumberAndUnitTenPixelsApart) {
    MeasuredValue reading(10.0, 10.0, Anchor::Left, Anchor::Bottom);
    reading.caption.font = font;
    reading.unitLabel.font = font;
    reading.valueBox.symbols.font = font;
    reading.valueBox.symbols.framed = false;
    reading.valueBox.enabled = false;
    reading.valueBox.precision = 1;
    reading.setText(L"Wavelength:");
    reading.setTextColour(Colour{1, 1, 1});
    // The value is in metres; 5.5e-7 with one decimal is shown as 550.0 in nanometres.
    reading.value = 5.5e-7;
    reading.draw();
    // Taken before clear(), since the labels are then drawn into the same context.
    const PixelFrame drawn;
    clear();

    Label caption(10.0, 10.0, Anchor::Left, Anchor::Bottom);
    // The x of 0 is provisional: number and unit get their places once the text before each has
    // been measured.
    Label number(0.0, 10.0, Anchor::Left, Anchor::Bottom);
    Label unit(0.0, 10.0, Anchor::Left, Anchor::Bottom);
    for (Label* l : {&caption, &number, &unit}) {
        l->font = font;
        l->colour = Colour{1, 1, 1};
    }
    caption.text = L"Wavelength:";
    number.text = L"550.0";
    unit.text = L"nm";
    const Rect q = caption.bounds();
    // Each gap runs from the right edge of the previous text's bounds to the next text's origin,
    // so the order is caption, number, unit.
    number.setPosition(q.x + q.width + 10.0, 10.0);
    const Rect b = number.bounds();
    unit.setPosition(b.x + b.width + 10.0, 10.0);
    caption.draw();
    number.draw();
    unit.draw();
    EXPECT_TRUE(samePixels(drawn, PixelFrame()));
}

TEST_F(MeasuredValueDrawingTest, CentredMeasuredValueIsCentredOnCaptionAndNumberPlusEightyPixels) {
    MeasuredValue reading(512.0, 10.0, Anchor::Centre, Anchor::Bottom);
    reading.caption.font = font;
    reading.unitLabel.font = font;
    reading.valueBox.symbols.font = font;
    reading.valueBox.symbols.framed = false;
    reading.valueBox.precision = 1;
    reading.setText(L"Slit width:");
    reading.setTextColour(Colour{1, 1, 1});
    reading.value = 3.1622775e-3;
    reading.draw();
    const Rect ink = PixelFrame().extent(isWhite);

    const Rect caption = measureText(font, L"Slit width:");
    const Rect number = measureText(font, L"3.2");
    // The 80 pixels are fixed and stand for both gaps and the unit, whatever the unit's real
    // width. If caption and number took 100 and 30 pixels, the width would be 210 and the layout
    // would start at 512 - 105 = 407.
    const double width = (caption.width - caption.x) + (number.width - number.x) + 80.0;
    // Laid out from x, then moved left by half that width.
    const double left = 512.0 - 0.5 * width;
    EXPECT_NEAR(ink.x, left + caption.x, 1.5) << ink << ", centred width " << width;
    const Rect unit = measureText(font, L"mm");
    // The unit follows the number by the usual ten pixels, so the ink as a whole need not be
    // centred on 512.
    const double unitRight = left + caption.width + 10.0 + number.width + 10.0 + unit.x + unit.width;
    EXPECT_NEAR(ink.x + ink.width, unitRight, 1.5) << ink;
}

} // namespace
} // namespace wd
