// An offscreen OpenGL context of the program's 1024 x 768 drawing space with fonts of 24 and 12 pixels, in which the
// tests of the editing, slider and read-out widgets draw, with the colours they look for and the checks of ink in a
// box.
#pragma once

#include "tests/support/OffscreenContext.h"
#include "tests/support/PixelFrame.h"
#include "tests/support/TestFonts.h"
#include "tests/widgets/RectPrinting.h"
#include "widgets/Control.h"
#include "widgets/FontCell.h"
#include "widgets/Fonts.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace wd::test {

inline const Pixel black{0, 0, 0};
inline const Pixel white{255, 255, 255};
inline const Pixel red{255, 0, 0};
inline const Pixel frameGrey{204, 204, 204};
inline const Pixel arrowBlue{204, 204, 255};

inline bool isWhite(const Pixel& p) { return p == white; }
inline bool isNotBlack(const Pixel& p) { return !(p == black); }
inline bool isTrackGrey(const Pixel& p) { return p.r == p.g && p.g == p.b && (p.r == 127 || p.r == 128); }

class ControlDrawing : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gl = std::make_unique<OffscreenContext>();
        ASSERT_TRUE(gl->ready()) << "no offscreen OpenGL context";
        glViewport(0, 0, 1024, 768);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluOrtho2D(0, 1024, 0, 768);
        glMatrixMode(GL_MODELVIEW);
    }
    static void TearDownTestSuite() { gl.reset(); }
    void SetUp() override {
        font = testFont(24);
        smallFont = testFont(12);
        ASSERT_NE(font, nullptr) << "cannot open " << testFontPath;
        clear();
    }
    static void clear() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
    }
    // The glyph box of text drawn with its baseline starting at (x, y).
    Rect glyphBox(const std::wstring& text, double x, double y, FontCell* cell = nullptr) const {
        const Rect m = measureText(cell ? cell : font, text);
        return Rect{x + m.x, y + m.y, m.width, m.height};
    }

    inline static std::unique_ptr<OffscreenContext> gl;
    FontCell* font = nullptr;
    FontCell* smallFont = nullptr;
};

// Ink and measured box agree to within the rasterisation of their edges.
inline void expectInkInBox(const Rect& ink, const Rect& box, const char* what) {
    EXPECT_NEAR(ink.x, box.x, 1.5) << what << ": ink " << ink << ", box " << box;
    EXPECT_NEAR(ink.y, box.y, 1.5) << what << ": ink " << ink << ", box " << box;
    EXPECT_NEAR(ink.x + ink.width, box.x + box.width, 1.5) << what << ": ink " << ink << ", box " << box;
    EXPECT_NEAR(ink.y + ink.height, box.y + box.height, 1.5) << what << ": ink " << ink << ", box " << box;
}

inline PixelRegion around(const Rect& r, int margin) {
    return PixelRegion{int(std::floor(r.x)) - margin, int(std::floor(r.y)) - margin,
                       int(std::ceil(r.x + r.width)) + margin, int(std::ceil(r.y + r.height)) + margin};
}

} // namespace wd::test
