// An offscreen OpenGL context of the program's 1024 x 768 drawing space with a 24-pixel font, in which the widgets'
// tests draw, and the frame of pixels they read back.
#pragma once

#include "tests/support/PixelFrame.h"
#include "tests/support/TestFonts.h"
#include "widgets/Control.h"
#include "widgets/FontCell.h"
#include "widgets/Fonts.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/osmesa.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace wd::test {

inline constexpr int screenWidth = 1024;
inline constexpr int screenHeight = 768;

inline const Pixel black{0, 0, 0};

class Frame {
public:
    Frame() : bytes(std::size_t(screenWidth) * screenHeight * 3) {
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, screenWidth, screenHeight, GL_RGB, GL_UNSIGNED_BYTE, bytes.data());
    }
    // (x, y) in the drawing space: y up from the bottom row.
    Pixel at(int x, int y) const {
        const std::uint8_t* p = bytes.data() + (std::size_t(y) * screenWidth + x) * 3;
        return Pixel{p[0], p[1], p[2]};
    }
    // The smallest rectangle of pixels (as whole pixels) for which the predicate holds; width 0 when none.
    template <class Predicate>
    Rect extent(Predicate matches, int* count = nullptr) const {
        int minX = screenWidth, minY = screenHeight, maxX = -1, maxY = -1, n = 0;
        for (int y = 0; y < screenHeight; ++y)
            for (int x = 0; x < screenWidth; ++x)
                if (matches(at(x, y))) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                    ++n;
                }
        if (count != nullptr) *count = n;
        if (maxX < 0) return Rect{};
        return Rect{double(minX), double(minY), double(maxX - minX + 1), double(maxY - minY + 1)};
    }

private:
    std::vector<std::uint8_t> bytes;
};

inline bool isNotBlack(const Pixel& p) { return !(p == black); }

class WidgetDrawing : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        buffer.resize(std::size_t(screenWidth) * screenHeight * 4);
        context = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
        ASSERT_NE(context, nullptr) << "no offscreen OpenGL context";
        ASSERT_TRUE(OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_BYTE, screenWidth, screenHeight));
        glViewport(0, 0, screenWidth, screenHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluOrtho2D(0, screenWidth, 0, screenHeight);
        glMatrixMode(GL_MODELVIEW);
        ASSERT_TRUE(openFont(font, testFontPath, 24, 16.0)) << "cannot open " << testFontPath;
    }
    static void TearDownTestSuite() {
        font.font.reset(); // its glyph lists go while their context still exists
        OSMesaDestroyContext(context);
        context = nullptr;
    }
    void SetUp() override {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
    }

    inline static OSMesaContext context = nullptr;
    inline static std::vector<std::uint8_t> buffer;
    inline static FontCell font;
};

inline int differingPixels(const Frame& a, const Frame& b) {
    int n = 0;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            if (!(a.at(x, y) == b.at(x, y))) ++n;
    return n;
}

} // namespace wd::test
