// Draws the editing and slider widgets into an offscreen 1024 x 768 drawing space and reads the pixels back.
#include "tests/support/OffscreenContext.h"
#include "tests/support/PixelFrame.h"
#include "tests/support/TestFonts.h"
#include "tests/widgets/RectPrinting.h"
#include "widgets/CheckBox.h"
#include "widgets/EnhancedScrollbar.h"
#include "widgets/Fonts.h"
#include "widgets/Label.h"
#include "widgets/ListOfSymbols.h"
#include "widgets/MeasuredValue.h"
#include "widgets/TalbotDistanceLabel.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace wd {
namespace {

using test::Pixel;
using test::PixelFrame;
using test::PixelRegion;

const Pixel black{0, 0, 0};
const Pixel white{255, 255, 255};
const Pixel red{255, 0, 0};
// 204 is 0.8 of 255, and the blue below is the slider test's arrow colour (0.8, 0.8, 1.0) in
// bytes. The two differ in the blue channel alone, which is enough to tell frame from arrows.
const Pixel frameGrey{204, 204, 204};
const Pixel arrowBlue{204, 204, 255};

bool isWhite(const Pixel& p) { return p == white; }
bool isNotBlack(const Pixel& p) { return !(p == black); }
// A track colour of 0.5 is 127.5 in bytes and may be stored rounded either way, so both neighbours
// count.
bool isTrackGrey(const Pixel& p) { return p.r == p.g && p.g == p.b && (p.r == 127 || p.r == 128); }

// Holds one OpenGL context per test suite and gives each test a black frame and two fonts. The
// suites derived from this fixture inherit the static setup and teardown, so each makes its own
// context in the shared pointer and releases it at its end.
class ToolkitDrawing : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gl = std::make_unique<test::OffscreenContext>();
        ASSERT_TRUE(gl->ready()) << "no offscreen OpenGL context";
        glViewport(0, 0, 1024, 768);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One drawing unit is one pixel, with the origin at the bottom left and y upwards, so
        // widget coordinates can be compared directly with pixel positions.
        gluOrtho2D(0, 1024, 0, 768);
        // The modelview matrix must stay current: clear() calls glLoadIdentity, which would
        // otherwise wipe the projection set above.
        glMatrixMode(GL_MODELVIEW);
    }
    static void TearDownTestSuite() { gl.reset(); }
    void SetUp() override {
        font = test::testFont(24);
        smallFont = test::testFont(12);
        // A fatal failure here makes the test framework skip the test body, so no test draws with
        // a null main font.
        ASSERT_NE(font, nullptr) << "cannot open " << test::testFontPath;
        clear();
    }
    // Wipes the pixels and any transformation left by an earlier draw. A frame that is still
    // needed has to be captured in a PixelFrame before this call.
    static void clear() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
    }
    // The glyph box of text drawn with its baseline starting at (x, y).
    Rect glyphBox(const std::wstring& text, double x, double y, FontCell* cell = nullptr) const {
        // The measured x and y are the offsets of the glyph box from the text's origin, so they
        // are added to the baseline point; the width and height carry over unchanged. A null cell
        // means the fixture's main font.
        const Rect m = measureText(cell ? cell : font, text);
        return Rect{x + m.x, y + m.y, m.width, m.height};
    }

    static std::unique_ptr<test::OffscreenContext> gl;
    FontCell* font = nullptr;
    FontCell* smallFont = nullptr;
};
std::unique_ptr<test::OffscreenContext> ToolkitDrawing::gl;

// Ink and measured box agree to within the rasterisation of their edges.
void expectInkInBox(const Rect& ink, const Rect& box, const char* what) {
    // The four edges are compared one by one, so a box of the right size in the wrong place fails
    // as well as one that is stretched. The slack of 1.5 pixels applies to each edge.
    EXPECT_NEAR(ink.x, box.x, 1.5) << what << ": ink " << ink << ", box " << box;
    EXPECT_NEAR(ink.y, box.y, 1.5) << what << ": ink " << ink << ", box " << box;
    EXPECT_NEAR(ink.x + ink.width, box.x + box.width, 1.5) << what << ": ink " << ink << ", box " << box;
    EXPECT_NEAR(ink.y + ink.height, box.y + box.height, 1.5) << what << ": ink " << ink << ", box " << box;
}

// Rounds outwards before adding the margin, so fractional edges are never cut off. With x 20.3,
// width 60.4 and margin 3, the region runs from 20 - 3 = 17 to 81 + 3 = 84.
PixelRegion around(const Rect& r, int margin) {
    return PixelRegion{int(std::floor(r.x)) - margin, int(std::floor(r.y)) - margin,
                       int(std::ceil(r.x + r.width)) + margin, int(std::ceil(r.y + r.height)) + margin};
}

// Rebuilds the expected layout from text measurements alone and compares each part's ink with it.
// The searches are by colour and mostly near the expected place, so the pixel count at the end is
// what catches stray drawing elsewhere.
TEST_F(ToolkitDrawing, SliderDrawsItsRangeRowAndItsValueRowWithTheirGaps) {
    EnhancedScrollbar slider(20.0, 450.0, Anchor::Left, Anchor::Bottom);
    slider.caption.font = font;
    slider.minimumLabel.font = font;
    slider.maximumLabel.font = font;
    slider.unitLabel.font = font;
    slider.valueBox.symbols.font = font;
    slider.setText(L"Wavelength:");
    slider.setTextColour(Colour{1, 1, 1});
    slider.scrollbar.boxWidth = 200.0;
    slider.scrollbar.boxHeight = 30.0;
    slider.scrollbar.trackColour = Colour{0.5, 0.5, 0.5};
    slider.scrollbar.arrowColour = Colour{0.8, 0.8, 1.0};
    slider.setMinimum(4e-7);
    slider.setMaximum(7e-7);
    slider.valueBox.precision = 0;
    // (4.75 - 4) / (7 - 4) = 0.25. With precision 0 the same value reads 475 in nanometres.
    slider.setValue(4.75e-7); // a quarter of the range
    slider.draw();            // the bar shows the value's position from the next frame on
    // Removes the first frame, whose marker may stand elsewhere and would widen the extent of red
    // pixels.
    clear();
    slider.draw();
    const PixelFrame f;

    // Lower row, each part vertically centred on y 450: "400 nm", 10 pixels, the bar, 10 pixels, "700 nm".
    const Rect minText = measureText(font, L"400 nm");
    const Rect minBox = glyphBox(L"400 nm", 20.0, 450.0 - 0.5 * minText.height);
    const double barLeft = 20.0 + minText.width + 10.0;
    const Rect maxText = measureText(font, L"700 nm");
    // 210 is the bar's width of 200 plus the gap of 10.
    const Rect maxBox = glyphBox(L"700 nm", barLeft + 210.0, 450.0 - 0.5 * maxText.height);
    expectInkInBox(f.extent(isWhite, around(minBox, 3)), minBox, "minimum");
    expectInkInBox(f.extent(isWhite, around(maxBox, 3)), maxBox, "maximum");

    // The bottom is 450 less half the height of 30.
    const Rect bar{barLeft, 435.0, 200.0, 30.0};
    expectInkInBox(f.extent(isTrackGrey, around(bar, 3)), bar, "track");
    // The extent spans both arrows together, so it matches the whole bar only if arrow pixels
    // reach the left end and the right end.
    const Rect arrows = f.extent([](const Pixel& p) { return p == arrowBlue; }, around(bar, 3));
    expectInkInBox(arrows, bar, "arrows at both ends");
    // Position 0.25 puts the 3-pixel marker at a quarter of the way from 0.1 w to 0.9 w.
    const Rect marker = f.extent([](const Pixel& p) { return p == red; });
    // The travel starts at 0.1 x 200 = 20 and is 160 long, so the marker's centre is expected at
    // 20 + 40 = 60 pixels from the bar's left end.
    EXPECT_NEAR(marker.x + 0.5 * marker.width, barLeft + 20.0 + 0.25 * 160.0, 1.0) << marker;
    EXPECT_NEAR(marker.width, 3.0, 1.0) << marker;
    EXPECT_NEAR(marker.y, 435.0, 1.0) << marker;
    EXPECT_NEAR(marker.height, 30.0, 1.0) << marker;

    // Upper row, on the baseline y 490: "Wavelength:", 10 pixels, the framed "475", 10 pixels, "nm".
    const Rect captionText = measureText(font, L"Wavelength:");
    const Rect captionBox = glyphBox(L"Wavelength:", 20.0, 490.0);
    const double numberX = 20.0 + captionText.width + 10.0;
    const Rect numberBox = glyphBox(L"475", numberX, 490.0);
    // The gap to the unit is counted from the number's measured width, not from the frame, which
    // reaches 5 pixels into it.
    const double unitX = numberX + measureText(font, L"475").width + 10.0;
    const Rect unitBox = glyphBox(L"nm", unitX, 490.0);
    expectInkInBox(f.extent(isWhite, around(captionBox, 3)), captionBox, "caption");
    expectInkInBox(f.extent(isWhite, around(numberBox, 3)), numberBox, "value");
    expectInkInBox(f.extent(isWhite, around(unitBox, 3)), unitBox, "unit");
    // The frame stands 5 pixels outside the glyph box on each side, hence 10 more in width and
    // height.
    const Rect frame{numberBox.x - 5.0, numberBox.y - 5.0, numberBox.width + 10.0, numberBox.height + 10.0};
    expectInkInBox(f.extent([](const Pixel& p) { return p == frameGrey; }), frame, "value box frame");

    int lit = 0;
    f.extent(isNotBlack, &lit);
    int accounted = 0;
    // The parts must not overlap, or shared pixels would be counted twice. The number is left out
    // because it lies inside the frame, and the marker and arrows because they lie inside the bar.
    for (const Rect& part : {minBox, maxBox, bar, captionBox, unitBox, frame}) {
        int n = 0;
        // The margin of 2 takes in edge pixels that rasterisation puts just outside a part.
        f.extent(isNotBlack, around(part, 2), &n);
        accounted += n;
    }
    EXPECT_EQ(lit, accounted) << "nothing drawn outside the parts";
}

struct Caret {
    int cursor;
    const wchar_t* prefix; // the text before the caret
};

void PrintTo(const Caret& c, std::ostream* os) { *os << "cursor " << c.cursor; }

class CaretDrawing : public ToolkitDrawing, public ::testing::WithParamInterface<Caret> {};

// Draws the same text twice, first with the cursor at its default and then with it set, and takes
// the pixels that changed as the caret. This works whatever the text's own pixels are, since they
// are the same in both frames.
TEST_P(CaretDrawing, CaretStandsOnePixelRightOfTheTypedPrefixFromTheBaselineUp) {
    const Caret& c = GetParam();
    ListOfSymbols symbols(300.0, 300.0, Anchor::Left, Anchor::Bottom);
    symbols.font = font;
    symbols.colour = Colour{1, 1, 1};
    symbols.framed = false;
    symbols.text = L"12";
    symbols.draw();
    // Captured before clear(), since it is compared with the second frame later on.
    const PixelFrame withoutCaret;
    clear();
    symbols.cursor = c.cursor;
    symbols.draw();
    const PixelFrame withCaret;

    // The caret alone: the pixels in which the two frames differ.
    int n = 0;
    const Rect differing = withCaret.differences(withoutCaret, &n);
    ASSERT_GT(n, 0) << "no caret drawn";
    double expectedX = 300.0;
    // With nothing before it the caret stands at the origin itself; otherwise it stands one pixel
    // past the right edge of the prefix's glyph box.
    if (*c.prefix != 0) {
        const Rect m = measureText(font, c.prefix);
        expectedX = 300.0 + m.x + m.width + 1.0;
    }
    const double height = measureText(font, L"12").height;
    EXPECT_EQ(differing.width, 1.0) << "a one-pixel line: " << differing;
    // A vertical line lights the column it passes through.
    EXPECT_LE(differing.x, expectedX) << "caret at " << expectedX << ": " << differing;
    // Together the two checks put the expected x within the lit column: for 312.6, column 312
    // passes because 312 <= 312.6 <= 313. A whole number such as 300 may light column 299 or 300.
    EXPECT_GE(differing.x + 1.0, expectedX) << "caret at " << expectedX << ": " << differing;
    EXPECT_NEAR(differing.y, 300.0, 1.0) << "from the baseline: " << differing;
    // The height comes from the whole text, so it is the same for each of the three cursors.
    EXPECT_NEAR(differing.height, height, 1.5) << "the height of the text's box: " << differing;
}

INSTANTIATE_TEST_SUITE_P(Cursors, CaretDrawing, ::testing::Values(Caret{0, L""}, Caret{1, L"1"}, Caret{2, L"12"}));

TEST_F(ToolkitDrawing, SelectedTextStandsOnAHighlightOverItsGlyphBoxWithoutACaret) {
    ListOfSymbols symbols(300.0, 300.0, Anchor::Left, Anchor::Bottom);
    symbols.font = font;
    symbols.colour = Colour{1, 1, 1};
    symbols.framed = false;
    symbols.text = L"550";
    // A caret position is set on purpose, to show that the selection suppresses it.
    symbols.cursor = 3;
    symbols.selected = true;
    symbols.draw();
    const PixelFrame frame;
    // The highlight: a strong blue, neither the text's white nor the black around it.
    int n = 0;
    // White text fails the limit on red and the black background the one on blue, so neither
    // counts as highlight.
    const Rect highlight = frame.extent([](const Pixel& p) { return p.b > 150 && p.r < 100; }, &n);
    const Rect glyphs = symbols.bounds();
    ASSERT_GT(n, 0) << "no highlight drawn";
    // The highlight reaches 2 pixels beyond the glyph box on each side, so its size grows by 4.
    expectInkInBox(highlight, Rect{glyphs.x - 2, glyphs.y - 2, glyphs.width + 4, glyphs.height + 4}, "highlight");
    EXPECT_GT(frame.extent(isWhite, {0, 0, 1023, 767}).width, 0.0) << "the text over it";
    // No caret: the same pixels as with the caret hidden.
    clear();
    // The selection stays on, so a caret in the first frame would be the sole difference between
    // the two.
    symbols.cursor = -1;
    symbols.draw();
    int differing = 0;
    frame.differences(PixelFrame(), &differing);
    EXPECT_EQ(differing, 0) << "pixels of a caret over the selection";
    symbols.selected = false;
    clear();
    symbols.draw();
    int blue = 0;
    PixelFrame().extent([](const Pixel& p) { return p.b > 150 && p.r < 100; }, &blue);
    EXPECT_EQ(blue, 0) << "no highlight once the selection ends";
}

TEST_F(ToolkitDrawing, EmptyTextShowsTheCaretWithTheHeightOfAOneAndStaysEmpty) {
    ListOfSymbols symbols(300.0, 300.0, Anchor::Left, Anchor::Bottom);
    symbols.font = font;
    symbols.colour = Colour{1, 1, 1};
    symbols.framed = false;
    symbols.cursor = 0;
    symbols.draw();
    EXPECT_TRUE(symbols.text.empty());
    int n = 0;
    // With no text and no frame, the white pixels found can come from the caret alone.
    const Rect caret = PixelFrame().extent(isWhite, &n);
    ASSERT_GT(n, 0) << "no caret drawn";
    EXPECT_EQ(caret.width, 1.0) << caret;
    EXPECT_NEAR(caret.x, 300.0, 1.0) << caret;
    EXPECT_NEAR(caret.y, 300.0, 1.0) << caret;
    EXPECT_NEAR(caret.height, measureText(font, L"1").height, 1.5) << caret;
}

TEST_F(ToolkitDrawing, EmptyFramedTextDrawsATenPixelSquareAroundItsAnchorPoint) {
    ListOfSymbols symbols(512.0, 384.0, Anchor::Centre, Anchor::Centre);
    symbols.font = font;
    symbols.colour = Colour{1, 1, 1};
    symbols.draw();
    int n = 0;
    const Rect square = PixelFrame().extent(isNotBlack, &n);
    // Five pixels of padding on each side of an empty box at (512, 384) give 507 to 517 across and
    // 379 to 389 up.
    expectInkInBox(square, Rect{507.0, 379.0, 10.0, 10.0}, "frame");
    // Four sides of up to 11 pixels make 44 at most, while a filled square of this size would
    // light about 100.
    EXPECT_LE(n, 4 * 11) << "an outline, not a filled square";
}

TEST_F(ToolkitDrawing, UnframedTextWithoutCaretDrawsExactlyLikeALabel) {
    Label label(400.0, 300.0, Anchor::Centre, Anchor::Bottom);
    label.font = font;
    // Three different channel values, so swapped or lost colour channels would show in the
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

class CheckBoxDrawing : public ToolkitDrawing, public ::testing::WithParamInterface<bool> {};

// The square covers 400 to 420 by 100 to 120. Sampling it at fixed steps checks the outline in
// both states, and the diagonals as present or absent according to the parameter.
TEST_P(CheckBoxDrawing, SquareIsCrossedByItsDiagonalsOnlyWhenSelected) {
    const bool selected = GetParam();
    CheckBox box(400.0, 100.0, Anchor::Left, Anchor::Bottom);
    box.caption.font = font;
    box.caption.colour = Colour{1, 1, 1};
    box.setText(L"Slit");
    box.setBoxSize(20.0, 20.0);
    box.selected = selected;
    box.draw();
    const PixelFrame f;

    const auto whiteNear = [&](double x, double y) {
        int n = 0;
        // Looks at a block of 3 x 3 pixels, which allows a line to be rasterised one pixel to
        // either side.
        f.extent(isWhite, PixelRegion{int(x) - 1, int(y) - 1, int(x) + 1, int(y) + 1}, &n);
        return n > 0;
    };
    // The corners are left out: near them the outline is white with or without diagonals. At i = 4
    // the rising diagonal is sampled at (404, 104) and the falling one at (416, 104), clear of the
    // sides.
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
    // For x from 403 to 406 the rising diagonal runs at y 103 to 106 and the falling one at 117
    // down to 114, so rows 108 to 112 lie between them.
    f.extent(isNotBlack, PixelRegion{403, 108, 406, 112}, &inside);
    EXPECT_EQ(inside, 0);
    // The caption starts 10 pixels right of the square.
    const Rect caption = glyphBox(L"Slit", 430.0, 100.0);
    // The search starts at 423 to keep the square's right side at 420 out of the caption's ink.
    expectInkInBox(f.extent(isWhite, PixelRegion{423, 90, 600, 140}), caption, "caption");
}

INSTANTIATE_TEST_SUITE_P(States, CheckBoxDrawing, ::testing::Values(false, true));

TEST_F(ToolkitDrawing, TalbotLabelPutsItsSubscriptBelowTheBaselineRightOfTheText) {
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
    // The x offset uses the main text's measured width from its origin, while the y offset starts
    // from the bottom of its glyph box, main.y, and not from the baseline.
    const Rect subscript = glyphBox(L"T", 300.0 + mainText.width + 2.0, main.y - 10.0, smallFont);
    expectInkInBox(f.extent(isWhite), main, "main text");
    const Rect subscriptInk = f.extent([](const Pixel& p) { return p == Pixel{0, 255, 0}; });
    expectInkInBox(subscriptInk, subscript, "subscript");
    // The offsets above would also hold for a subscript tall enough to cross the baseline; this
    // rules that out for the fonts used.
    EXPECT_LT(subscriptInk.y + subscriptInk.height, 300.0) << "wholly below the baseline: " << subscriptInk;
    EXPECT_GT(subscriptInk.x + subscriptInk.width, main.x + main.width) << "ends right of the main text";
}

// Both labels are white here and the whole frame is searched, so a leftover z or subscript would
// widen the ink beyond the box of the 0.
TEST_F(ToolkitDrawing, TalbotLabelOfZeroIsABareZero) {
    TalbotDistanceLabel label(300.0, 300.0, Anchor::Left, Anchor::Bottom);
    label.mainLabel.font = font;
    label.subscriptLabel.font = smallFont;
    label.mainLabel.colour = Colour{1, 1, 1};
    label.subscriptLabel.colour = Colour{1, 1, 1};
    label.multiplier = 0.0;
    label.draw();
    expectInkInBox(PixelFrame().extent(isWhite), glyphBox(L"0", 300.0, 300.0), "zero alone");
}

// The read-out draws as its three texts would as labels in their places.
TEST_F(ToolkitDrawing, MeasuredValueShowsCaptionNumberAndUnitTenPixelsApart) {
    MeasuredValue reading(10.0, 10.0, Anchor::Left, Anchor::Bottom);
    reading.caption.font = font;
    reading.unitLabel.font = font;
    reading.valueBox.symbols.font = font;
    reading.valueBox.symbols.framed = false;
    reading.valueBox.enabled = false;
    reading.valueBox.precision = 1;
    reading.setText(L"Wavelength:");
    reading.setTextColour(Colour{1, 1, 1});
    // Shown in nanometres with one decimal, 5.5e-7 becomes 550.0.
    reading.value = 5.5e-7;
    reading.draw();
    const PixelFrame drawn;
    clear();

    Label caption(10.0, 10.0, Anchor::Left, Anchor::Bottom);
    Label number(0.0, 10.0, Anchor::Left, Anchor::Bottom);
    Label unit(0.0, 10.0, Anchor::Left, Anchor::Bottom);
    for (Label* l : {&caption, &number, &unit}) {
        l->font = font;
        l->colour = Colour{1, 1, 1};
    }
    caption.text = L"Wavelength:";
    number.text = L"550.0";
    unit.text = L"nm";
    // The order matters: each label's place follows from the bounds of the one before it, so the
    // texts and fonts must be set first, and the number must be moved before its bounds place the
    // unit.
    const Rect q = caption.bounds();
    number.setPosition(q.x + q.width + 10.0, 10.0);
    const Rect b = number.bounds();
    unit.setPosition(b.x + b.width + 10.0, 10.0);
    caption.draw();
    number.draw();
    unit.draw();
    // Exact equality needs the same fractional positions in both drawings, so a gap that is off by
    // a fraction of a pixel can already fail.
    EXPECT_TRUE(samePixels(drawn, PixelFrame()));
}

// The unit's own width plays no part in the centring: a fixed 80 pixels stands for the gaps and
// the unit. The ink as a whole therefore need not be centred on 512.
TEST_F(ToolkitDrawing, CentredMeasuredValueIsCentredOnCaptionAndNumberPlusEightyPixels) {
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
    // For a caption 120 wide with x 1 and a number 40 wide with x 2, this gives 119 + 38 + 80 =
    // 237, and the line starts at 512 - 118.5 = 393.5.
    const double width = (caption.width - caption.x) + (number.width - number.x) + 80.0;
    // Laid out from x, then moved left by half that width.
    const double left = 512.0 - 0.5 * width;
    EXPECT_NEAR(ink.x, left + caption.x, 1.5) << ink << ", centred width " << width;
    const Rect unit = measureText(font, L"mm");
    // Walks the line from left to right: caption, gap, number, gap, then the right edge of the
    // unit's glyph box.
    const double unitRight = left + caption.width + 10.0 + number.width + 10.0 + unit.x + unit.width;
    EXPECT_NEAR(ink.x + ink.width, unitRight, 1.5) << ink;
}

} // namespace
} // namespace wd
