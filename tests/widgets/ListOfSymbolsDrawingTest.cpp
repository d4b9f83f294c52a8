// The typed text, its caret and its selection drawn into an offscreen context of the program's drawing space.
#include "tests/support/ControlDrawing.h"
#include "widgets/Label.h"
#include "widgets/ListOfSymbols.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

namespace wd {
namespace {

using test::around;
using test::black;
using test::expectInkInBox;
using test::isNotBlack;
using test::isWhite;
using test::Pixel;
using test::PixelFrame;
using test::white;

class ListOfSymbolsDrawingTest : public test::ControlDrawing {};

// A caret position paired with the text to its left, from which the test measures where the caret
// should stand.
struct Caret {
    int cursor;
    const wchar_t* prefix; // the text before the caret
};

void PrintTo(const Caret& c, std::ostream* os) { *os << "cursor " << c.cursor; }

class ListOfSymbolsCaret : public test::ControlDrawing, public ::testing::WithParamInterface<Caret> {};

TEST_P(ListOfSymbolsCaret, CaretStandsOnePixelRightOfTheTypedPrefixFromTheBaselineUp) {
    const Caret& c = GetParam();
    ListOfSymbols symbols(300.0, 300.0, Anchor::Left, Anchor::Bottom);
    symbols.font = font;
    symbols.colour = Colour{1, 1, 1};
    symbols.framed = false;
    symbols.text = L"12";
    symbols.draw();
    // A frame holds the pixels as they are when it is constructed, so it must be taken before
    // clear() and before the second drawing.
    const PixelFrame withoutCaret;
    clear();
    symbols.cursor = c.cursor;
    symbols.draw();
    const PixelFrame withCaret;

    // The caret alone: the pixels in which the two frames differ.
    int n = 0;
    // Both drawings show the same text, so it cancels out and the caret remains.
    const Rect differing = withCaret.differences(withoutCaret, &n);
    ASSERT_GT(n, 0) << "no caret drawn";
    double expectedX = 300.0;
    // Before the first symbol the caret stands on the anchor itself. Otherwise it stands one pixel
    // past the prefix: with m.x 1 and m.width 20 that is 300 + 1 + 20 + 1 = 322.
    if (*c.prefix != 0) {
        const Rect m = measureText(font, c.prefix);
        expectedX = 300.0 + m.x + m.width + 1.0;
    }
    // Measured from the whole text, not the prefix, so the caret is equally tall at all three
    // positions, even with nothing before it.
    const double height = measureText(font, L"12").height;
    EXPECT_EQ(differing.width, 1.0) << "a one-pixel line: " << differing;
    // A vertical line lights the column it passes through.
    EXPECT_LE(differing.x, expectedX) << "caret at " << expectedX << ": " << differing;
    // Together with the check above, the expected x must lie within the lit column: 322.4 allows
    // column 322, which spans 322 to 323.
    EXPECT_GE(differing.x + 1.0, expectedX) << "caret at " << expectedX << ": " << differing;
    EXPECT_NEAR(differing.y, 300.0, 1.0) << "from the baseline: " << differing;
    EXPECT_NEAR(differing.height, height, 1.5) << "the height of the text's box: " << differing;
}

INSTANTIATE_TEST_SUITE_P(Cursors, ListOfSymbolsCaret,
                         ::testing::Values(Caret{0, L""}, Caret{1, L"1"}, Caret{2, L"12"}));

TEST_F(ListOfSymbolsDrawingTest, SelectedTextStandsOnAHighlightOverItsGlyphBoxWithoutACaret) {
    ListOfSymbols symbols(300.0, 300.0, Anchor::Left, Anchor::Bottom);
    symbols.font = font;
    symbols.colour = Colour{1, 1, 1};
    symbols.framed = false;
    symbols.text = L"550";
    // A caret position that would be visible without the selection, so its absence below is due to
    // the selection.
    symbols.cursor = 3;
    symbols.selected = true;
    symbols.draw();
    const PixelFrame frame;
    // The highlight: a strong blue, neither the text's white nor the black around it.
    int n = 0;
    // White text fails the limit on red and the black background fails the one on blue, which
    // leaves the highlight.
    const Rect highlight = frame.extent([](const Pixel& p) { return p.b > 150 && p.r < 100; }, &n);
    const Rect glyphs = symbols.bounds();
    ASSERT_GT(n, 0) << "no highlight drawn";
    // The highlight reaches two pixels beyond the glyph box on each side, hence four more in width
    // and height.
    expectInkInBox(highlight, Rect{glyphs.x - 2, glyphs.y - 2, glyphs.width + 4, glyphs.height + 4}, "highlight");
    EXPECT_GT(frame.extent(isWhite, {0, 0, 1023, 767}).width, 0.0) << "the text over it";
    // No caret: the same pixels as with the caret hidden.
    clear();
    // Hides the caret while the selection stays on, giving a picture to compare with the first
    // frame.
    symbols.cursor = -1;
    symbols.draw();
    int differing = 0;
    frame.differences(PixelFrame(), &differing);
    EXPECT_EQ(differing, 0) << "pixels of a caret over the selection";
    // The cursor is still -1 here, so this drawing has neither caret nor highlight.
    symbols.selected = false;
    clear();
    symbols.draw();
    int blue = 0;
    PixelFrame().extent([](const Pixel& p) { return p.b > 150 && p.r < 100; }, &blue);
    EXPECT_EQ(blue, 0) << "no highlight once the selection ends";
}

TEST_F(ListOfSymbolsDrawingTest, EmptyTextShowsTheCaretWithTheHeightOfAOneAndStaysEmpty) {
    ListOfSymbols symbols(300.0, 300.0, Anchor::Left, Anchor::Bottom);
    symbols.font = font;
    symbols.colour = Colour{1, 1, 1};
    symbols.framed = false;
    symbols.cursor = 0;
    symbols.draw();
    // The caret borrows its height from the digit 1, and that digit must not be left behind in the
    // text.
    EXPECT_TRUE(symbols.text.empty());
    int n = 0;
    const Rect caret = PixelFrame().extent(isWhite, &n);
    ASSERT_GT(n, 0) << "no caret drawn";
    EXPECT_EQ(caret.width, 1.0) << caret;
    EXPECT_NEAR(caret.x, 300.0, 1.0) << caret;
    EXPECT_NEAR(caret.y, 300.0, 1.0) << caret;
    EXPECT_NEAR(caret.height, measureText(font, L"1").height, 1.5) << caret;
}

TEST_F(ListOfSymbolsDrawingTest, EmptyFramedTextDrawsATenPixelSquareAroundItsAnchorPoint) {
    ListOfSymbols symbols(512.0, 384.0, Anchor::Centre, Anchor::Centre);
    symbols.font = font;
    symbols.colour = Colour{1, 1, 1};
    // The frame is on unless switched off, which is why the other tests here set framed to false.
    symbols.draw();
    int n = 0;
    const Rect square = PixelFrame().extent(isNotBlack, &n);
    // An empty centred text is just the point (512, 384). Five pixels on each side give 507 to 517
    // across and 379 to 389 up.
    expectInkInBox(square, Rect{507.0, 379.0, 10.0, 10.0}, "frame");
    // Four sides of at most 11 pixels each make 44, while a filled square of this size would light
    // about 100.
    EXPECT_LE(n, 4 * 11) << "an outline, not a filled square";
}

TEST_F(ListOfSymbolsDrawingTest, UnframedTextWithoutCaretDrawsExactlyLikeALabel) {
    Label label(400.0, 300.0, Anchor::Centre, Anchor::Bottom);
    label.font = font;
    // Three different channel values, so a mixed-up or ignored colour would show in the
    // comparison.
    label.colour = Colour{0.2, 1.0, 0.6};
    label.text = L"12.50";
    label.draw();
    const PixelFrame asLabel;
    clear();
    ListOfSymbols symbols(400.0, 300.0, Anchor::Centre, Anchor::Bottom);
    symbols.font = font;
    symbols.colour = label.colour;
    symbols.text = label.text;
    symbols.framed = false;
    symbols.draw();
    EXPECT_TRUE(samePixels(PixelFrame(), asLabel));
}

} // namespace
} // namespace wd
