// Labels drawn into an offscreen context of the program's drawing space, read from their pixels.
#include "tests/support/WidgetDrawing.h"
#include "tests/widgets/RectPrinting.h"
#include "widgets/Label.h"

#include <FTGL/ftgl.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

namespace wd {
namespace {

using test::black;
using test::differingPixels;
using test::Frame;
using test::isNotBlack;

const char* const fontPath = test::testFontPath;

class LabelDrawingTest : public test::WidgetDrawing {};

// The text drawn white on black by the font's glyphs one by one, its baseline starting where the label of that
// font anchored right and bottom at (x, y) puts it: left of x by the width FTGL measures for the text now.
Frame drawnByGlyphsForRightAnchor(FontCell& cell, const std::wstring& text, double x, double y) {
    const FTBBox box = cell.font->BBox(text.c_str());
    const double width = box.Upper().X() - box.Lower().X();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
    glTranslatef(float(x - width), float(y), 0);
    cell.font->Render(text.c_str(), -1, FTPoint(0, 0, 0), FTPoint(0, 0, 0), FTGL::RENDER_ALL);
    glLoadIdentity();
    return Frame();
}

Frame labelDrawn(Label& label) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    label.draw();
    return Frame();
}

TEST_F(LabelDrawingTest, LabelWhoseTextChangesIsMeasuredPlacedAndDrawnByItsNewText) {
    FontCell cell;
    ASSERT_TRUE(openFont(cell, fontPath, 24, 16.0));
    Label label(700.0, 300.0, Anchor::Right, Anchor::Bottom);
    label.font = &cell;
    label.colour = Colour{1, 1, 1};
    for (const std::wstring text : {L"1", L"12345.6 mm", L"1", L"400 nm"}) {
        label.text = text;
        const Frame shown = labelDrawn(label);
        const Frame expected = drawnByGlyphsForRightAnchor(cell, text, 700.0, 300.0);
        int ink = 0;
        const Rect lit = shown.extent(isNotBlack, &ink);
        EXPECT_GT(ink, 20) << "nothing drawn for a text of " << text.size() << " characters";
        EXPECT_EQ(differingPixels(shown, expected), 0)
            << "text of " << text.size() << " characters: ink " << lit << ", expected " << expected.extent(isNotBlack);
    }
}

TEST_F(LabelDrawingTest, LabelIsMeasuredAndDrawnInTheFontItsCellHoldsNow) {
    FontCell cell;
    ASSERT_TRUE(openFont(cell, fontPath, 24, 16.0));
    Label label(700.0, 300.0, Anchor::Right, Anchor::Bottom);
    label.font = &cell;
    label.colour = Colour{1, 1, 1};
    label.text = L"Wave 5µm";
    const Rect small = labelDrawn(label).extent(isNotBlack);
    ASSERT_TRUE(openFont(cell, fontPath, 40, 16.0));
    const Frame shown = labelDrawn(label);
    const Rect large = shown.extent(isNotBlack);
    EXPECT_GT(large.height, small.height * 1.4) << "24 pixels: " << small << ", 40 pixels: " << large;
    const Frame expected = drawnByGlyphsForRightAnchor(cell, label.text, 700.0, 300.0);
    EXPECT_EQ(differingPixels(shown, expected), 0) << "ink " << large << ", expected " << expected.extent(isNotBlack);
}

TEST_F(LabelDrawingTest, TurnedLabelReadsUpwardsFromItsOrigin) {
    Label label(500.0, 300.0, Anchor::Left, Anchor::Bottom);
    label.font = &font;
    label.colour = Colour{1, 1, 1};
    label.text = L"Intensity";
    label.angle = 90.0;
    const Rect m = measureText(&font, label.text);
    label.draw();
    const Rect lit = Frame().extent(isNotBlack);
    // Turned a quarter counter-clockwise: the text runs up from y 300, its ascenders point left of x 500.
    EXPECT_NEAR(lit.y, 300.0 + m.x, 1.5) << "ink " << lit << ", unturned glyph box " << m;
    EXPECT_NEAR(lit.y + lit.height, 300.0 + m.x + m.width, 1.5) << lit;
    EXPECT_NEAR(lit.x, 500.0 - (m.y + m.height), 1.5) << lit;
    EXPECT_NEAR(lit.x + lit.width, 500.0 - m.y, 1.5) << "descender right of the baseline: " << lit;
}

} // namespace
} // namespace wd
