// Text drawn by the fonts into an offscreen context of the program's drawing space, read from its pixels.
#include "tests/support/WidgetDrawing.h"
#include "tests/widgets/RectPrinting.h"
#include "widgets/Fonts.h"
#include "widgets/Label.h"

#include <FTGL/ftgl.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/osmesa.h>
#include <gtest/gtest.h>

#include <malloc.h>

#include <string>

namespace wd {
namespace {

using test::black;
using test::differingPixels;
using test::Frame;
using test::isNotBlack;
using test::screenHeight;
using test::screenWidth;

const char* const fontPath = test::testFontPath;

class FontsDrawingTest : public test::WidgetDrawing {};

// A text the glyph box is measured on, named in ASCII for the test's name.
struct GlyphText {
    const char* name;
    const wchar_t* text;

    friend void PrintTo(const GlyphText& t, std::ostream* os) { *os << t.name; }
};

class FontsGlyphBox : public test::WidgetDrawing, public ::testing::WithParamInterface<GlyphText> {};

// The ink matches the measured glyph box placed at the baseline origin, bearings and descenders included.
TEST_P(FontsGlyphBox, GlyphsFillTheirMeasuredBoxFromTheBaselineOrigin) {
    Label label(200.0, 300.0, Anchor::Left, Anchor::Bottom);
    label.font = &font;
    label.colour = Colour{1, 1, 1};
    label.text = GetParam().text;
    const Rect m = measureText(&font, label.text);
    label.draw();
    int count = 0;
    const Rect lit = Frame().extent(isNotBlack, &count);
    ASSERT_GT(count, 20) << "nothing drawn for a text of " << label.text.size() << " characters";
    EXPECT_NEAR(lit.x, 200.0 + m.x, 1.5) << "ink " << lit << ", glyph box " << m;
    EXPECT_NEAR(lit.y, 300.0 + m.y, 1.5) << "ink " << lit << ", glyph box " << m;
    EXPECT_NEAR(lit.x + lit.width, 200.0 + m.x + m.width, 1.5) << "ink " << lit << ", glyph box " << m;
    EXPECT_NEAR(lit.y + lit.height, 300.0 + m.y + m.height, 1.5) << "ink " << lit << ", glyph box " << m;
}

INSTANTIATE_TEST_SUITE_P(CyrillicGuillemetsMicroAndDescenders, FontsGlyphBox,
                         ::testing::Values(GlyphText{"Cyrillic", L"Дифракция на щели"},
                                           GlyphText{"Guillemets", L"«Тальбо»"}, GlyphText{"Micro", L"µm"},
                                           GlyphText{"Descenders", L"Jpg"}));

// The text drawn white on black with its baseline starting at (200, 300).
Frame textDrawn(FontCell& cell, const std::wstring& text) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
    glTranslatef(200, 300, 0);
    renderText(&cell, text);
    glLoadIdentity();
    return Frame();
}

const wchar_t* const glyphsNotYetDrawn = L"Wave «Тальбо» 5µm";

TEST_F(FontsDrawingTest, FontKeepingGlyphListsDrawsTextMeasuredBeforeItsFirstDrawingAsAFontWithoutListsDoes) {
    // Opened with the context current: each glyph goes into a display list as it is first measured.
    FontCell listed;
    ASSERT_TRUE(openFont(listed, fontPath, 30, 16.0));
    FontCell direct;
    ASSERT_TRUE(openFont(direct, fontPath, 30, 16.0, GlyphLists::Never));
    const Rect m = measureText(&listed, glyphsNotYetDrawn);
    ASSERT_GT(m.width, 100.0) << m;
    const Frame expected = textDrawn(direct, glyphsNotYetDrawn);
    for (const char* drawing : {"first", "second"}) {
        const Frame shown = textDrawn(listed, glyphsNotYetDrawn);
        int ink = 0;
        const Rect lit = shown.extent(isNotBlack, &ink);
        EXPECT_GT(ink, 300) << drawing << " drawing: " << lit;
        EXPECT_EQ(differingPixels(shown, expected), 0)
            << drawing << " drawing: ink " << lit << ", without lists " << expected.extent(isNotBlack);
    }
}

TEST_F(FontsDrawingTest, FontOpenedAndMeasuredWithoutAContextShowsItsGlyphsOnceOneIsCurrent) {
    ASSERT_TRUE(OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0));
    FontCell cell;
    const bool opened = openFont(cell, fontPath, 30, 16.0);
    const Rect m = measureText(&cell, glyphsNotYetDrawn);
    ASSERT_TRUE(OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_BYTE, screenWidth, screenHeight));
    ASSERT_TRUE(opened);
    int ink = 0;
    const Rect lit = textDrawn(cell, glyphsNotYetDrawn).extent(isNotBlack, &ink);
    ASSERT_GT(ink, 300) << "nothing drawn of glyphs measured without a context";
    EXPECT_NEAR(lit.x, 200.0 + m.x, 1.5) << "ink " << lit << ", glyph box " << m;
    EXPECT_NEAR(lit.x + lit.width, 200.0 + m.x + m.width, 1.5) << "ink " << lit << ", glyph box " << m;
    EXPECT_NEAR(lit.y + lit.height, 300.0 + m.y + m.height, 1.5) << "ink " << lit << ", glyph box " << m;
}

// Bytes the allocator has handed out and not yet taken back, from its heaps and mapped on their own.
std::size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Numbers typed or dragged through a range give a new text on nearly every frame. Each new text costs memory only
// while it is kept, and a font keeps a bounded number of them: drawing ever more new texts leaves the memory in use
// where it was. (Read back from the driver in its feedback mode, each text's glyphs once left memory behind in it
// for good, about 11 KB a text here.) Measured where the font keeps as many texts both times: the one just drawn
// after letting the others go, every 512 texts.
TEST_F(FontsDrawingTest, DrawingThousandsOfNewTextsLeavesTheMemoryInUseAsItWas) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator stands in for glibc's, whose count of bytes in use this reads";
#endif
    FontCell cell;
    ASSERT_TRUE(openFont(cell, fontPath, 24, 16.0));
    constexpr int keptTexts = 512;
    // Six characters each, as a number box holds, all different.
    auto number = [](int i) {
        const std::wstring digits = std::to_wstring(100000 + i * 37 % 90000);
        return digits.substr(1, 2) + L"." + digits.substr(3);
    };
    std::size_t first = 0;
    constexpr int rounds = 4;
    for (int i = 1; i <= 1 + rounds * keptTexts; ++i) {
        // One frame each: the driver finishes the frame before the next.
        renderText(&cell, number(i));
        glFinish();
        if (i == 1 + keptTexts) first = heapInUse();
    }
    const std::size_t last = heapInUse();
    constexpr std::size_t allowed = 64 * 1024;
    EXPECT_LE(last, first + allowed) << "bytes in use after " << 1 + keptTexts << " new texts: " << first << ", after "
                                     << 1 + rounds * keptTexts << ": " << last << " (" << long(last) - long(first)
                                     << " more; allowed " << allowed << ")";
}

// Where a text is drawn: its baseline origin, its turn and the scale of the view it is drawn in.
struct TextPlacement {
    double x, y, angle, viewScale;
};

void PrintTo(const TextPlacement& p, std::ostream* os) {
    *os << "at (" << p.x << ", " << p.y << ") turned " << p.angle << " in a view scaled " << p.viewScale;
}

class FontsKeptText : public test::WidgetDrawing, public ::testing::WithParamInterface<TextPlacement> {
protected:
    void TearDown() override {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluOrtho2D(0, screenWidth, 0, screenHeight);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    // The frame of one drawing of the text white on black at the placement, by the given drawing.
    template <class Draw>
    Frame drawnAtPlacement(Draw draw) {
        const TextPlacement& p = GetParam();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluOrtho2D(0, screenWidth / p.viewScale, 0, screenHeight / p.viewScale);
        glMatrixMode(GL_MODELVIEW);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        glColor4f(1, 1, 1, 1);
        glTranslatef(float(p.x), float(p.y), 0);
        glRotatef(float(p.angle), 0, 0, 1);
        draw();
        glLoadIdentity();
        return Frame();
    }
};

// Drawn from its kept triangles, a text shows the very pixels its glyphs give when drawn one by one, on its
// first drawing and on every later one.
TEST_P(FontsKeptText, ShowsThePixelsOfItsGlyphsDrawnOneByOne) {
    FontCell cell;
    ASSERT_TRUE(openFont(cell, fontPath, 30, 16.0));
    const std::wstring text = L"Wave «Тальбо» 5µm, 400 nm";
    const Frame glyphByGlyph = drawnAtPlacement(
        [&] { cell.font->Render(text.c_str(), -1, FTPoint(0, 0, 0), FTPoint(0, 0, 0), FTGL::RENDER_ALL); });
    int ink = 0;
    const Rect lit = glyphByGlyph.extent(isNotBlack, &ink);
    ASSERT_GT(ink, 1000) << "the glyphs drawn one by one: " << lit;
    for (const char* drawing : {"first", "second"}) {
        const Frame kept = drawnAtPlacement([&] { renderText(&cell, text); });
        EXPECT_EQ(differingPixels(kept, glyphByGlyph), 0)
            << drawing << " drawing: ink " << kept.extent(isNotBlack) << ", glyphs one by one " << lit;
    }
}

INSTANTIATE_TEST_SUITE_P(WholeAndFractionalOriginsTurnsAndScales, FontsKeptText,
                         ::testing::Values(TextPlacement{200, 300, 0, 1}, TextPlacement{200.37, 300.81, 0, 1},
                                           TextPlacement{631.5, 17.25, 0, 1}, TextPlacement{500, 100, 90, 1},
                                           TextPlacement{300.3, 200.6, 30, 1}, TextPlacement{170.8, 250.4, 0, 1.171875},
                                           TextPlacement{120, 200, 0, 0.75}, TextPlacement{400, 90, 90, 1.40625}));

} // namespace
} // namespace wd
