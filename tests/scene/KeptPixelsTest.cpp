#include "scene/KeptPixels.h"

#include "tests/support/OffscreenContext.h"
#include "tests/support/PixelFrame.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

namespace wd {
namespace {

using test::Pixel;
using test::PixelFrame;

// Where the 1024 x 768 design space is shown: the window's viewport, and the design rectangle kept in it.
struct View {
    const char* name;
    int x, y, width, height;
    double x0, y0, x1, y1;
    friend void PrintTo(const View& v, std::ostream* os) { *os << v.name; }
};

// The frame's pixels in a pattern no two neighbours share, each pixel's colour from its place.
Pixel patternAt(int x, int y) { return {x % 251, y % 241, (3 * x + 7 * y) % 239}; }

class KeptPixelsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gl.ready()); }

    // The pattern over the whole window, a depth of its own in every pixel.
    static void drawPattern() {
        glViewport(0, 0, 1024, 768);
        std::vector<std::uint8_t> bytes(1024 * 768 * 3);
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) {
                const Pixel p = patternAt(x, y);
                std::uint8_t* b = &bytes[(std::size_t(y) * 1024 + x) * 3];
                b[0] = static_cast<std::uint8_t>(p.r);
                b[1] = static_cast<std::uint8_t>(p.g);
                b[2] = static_cast<std::uint8_t>(p.b);
            }
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 1024, 0, 768, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearDepth(0.25);
        glClear(GL_DEPTH_BUFFER_BIT);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glRasterPos2i(0, 0);
        glDrawPixels(1024, 768, GL_RGB, GL_UNSIGNED_BYTE, bytes.data());
    }
    // The design space shown in the view, as the scene's projection shows it.
    static void show(const View& v) {
        glViewport(v.x, v.y, v.width, v.height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 1024, 0, 768, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    // Grey over the whole window, drawn in a state that would change whatever a quad drew: blending that keeps the
    // frame's colour, a depth test nothing passes, an alpha test nothing passes.
    static void coverInGreyAndSpoilTheState() {
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ZERO, GL_ONE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_NEVER);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_NEVER, 0.0f);
    }
    static void restoreTheState() {
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_ALPHA_TEST);
    }
    static std::vector<std::uint16_t> depths() {
        std::vector<std::uint16_t> d(1024 * 768);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 1024, 768, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, d.data());
        return d;
    }

    test::OffscreenContext gl;
    KeptPixels kept;
};

class KeptPixelsInAView : public KeptPixelsTest, public ::testing::WithParamInterface<View> {};

// Every window pixel that the design rectangle touches, cut to the view, comes back as it was kept, whatever the
// state of the frame; a pixel two or more beyond the rectangle or outside the view is left as it is, and so is every
// depth.
TEST_P(KeptPixelsInAView, PutsBackEveryPixelTheRectangleTouchesAsItWasAndNoneFarBeyond) {
    const View& v = GetParam();
    drawPattern();
    show(v);
    ASSERT_TRUE(kept.keep(v.x0, v.y0, v.x1, v.y1));
    EXPECT_TRUE(kept.kept());
    coverInGreyAndSpoilTheState();
    const std::vector<std::uint16_t> depthsBefore = depths();
    ASSERT_TRUE(kept.putBack());
    restoreTheState();
    const PixelFrame frame;
    EXPECT_TRUE(depths() == depthsBefore) << "the depths changed";

    // The rectangle in window pixels, from the view's scale.
    const double sx = v.width / 1024.0, sy = v.height / 768.0;
    const double left = v.x + v.x0 * sx, right = v.x + v.x1 * sx, bottom = v.y + v.y0 * sy, top = v.y + v.y1 * sy;
    const Pixel grey{128, 128, 128};
    int wrong = 0, spilt = 0;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            const bool inView = x >= v.x && x < v.x + v.width && y >= v.y && y < v.y + v.height;
            const bool touched = inView && x + 1 > left && x < right && y + 1 > bottom && y < top;
            const bool farBeyond = !inView || x + 1 < left - 1 || x > right + 1 || y + 1 < bottom - 1 || y > top + 1;
            const Pixel p = frame.at(x, y);
            if (touched && !(p == patternAt(x, y))) {
                if (wrong++ == 0)
                    ADD_FAILURE() << "(" << x << ", " << y << ") is " << p << ", kept as " << patternAt(x, y);
            }
            if (farBeyond && !(p == grey)) {
                if (spilt++ == 0) ADD_FAILURE() << "(" << x << ", " << y << ") beyond the rectangle is " << p;
            }
        }
    EXPECT_EQ(wrong, 0) << "pixels of the rectangle not put back as kept";
    EXPECT_EQ(spilt, 0) << "pixels far beyond the rectangle changed";
}

INSTANTIATE_TEST_SUITE_P(
    Views, KeptPixelsInAView,
    ::testing::Values(View{"TheWholeWindow", 0, 0, 1024, 768, 100.5, 200.25, 300.75, 400.5},
                      // Scaled between bars, as on a 1280 x 1024 display: 0.78125 pixels a unit, 112 pixels in.
                      View{"ScaledBetweenBars", 112, 0, 800, 600, 100.5, 200.25, 300.75, 400.5},
                      // Reaching past the view's corner: cut to the view.
                      View{"PastTheCorner", 112, 0, 800, 600, -50, -40, 120, 90},
                      View{"OnePixel", 0, 0, 1024, 768, 512.25, 384.25, 512.75, 384.75}),
    [](const auto& info) { return std::string(info.param.name); });

// Kept in one view, put back in none other: another viewport is another picture.
TEST_F(KeptPixelsTest, PutsNothingBackInAnotherViewportOrAfterItForgot) {
    drawPattern();
    show({"", 0, 0, 1024, 768, 0, 0, 0, 0});
    ASSERT_TRUE(kept.keep(10, 10, 200, 200));
    coverInGreyAndSpoilTheState();
    restoreTheState();
    show({"", 112, 0, 800, 600, 0, 0, 0, 0});
    EXPECT_FALSE(kept.putBack()) << "put back in another viewport";
    show({"", 0, 0, 1024, 768, 0, 0, 0, 0});
    kept.forget();
    EXPECT_FALSE(kept.kept());
    EXPECT_FALSE(kept.putBack()) << "put back after forgetting";
    const PixelFrame frame;
    int lit = 0;
    frame.extent([](const Pixel& p) { return !(p == Pixel{128, 128, 128}); }, &lit);
    EXPECT_EQ(lit, 0) << "pixels drawn by a refused put-back";
}

TEST_F(KeptPixelsTest, KeepsNothingOfARectangleOutsideTheView) {
    drawPattern();
    show({"", 0, 0, 1024, 768, 0, 0, 0, 0});
    EXPECT_FALSE(kept.keep(2000, 100, 3000, 200));
    EXPECT_FALSE(kept.keep(100, -300, 200, -100));
    EXPECT_FALSE(kept.keep(100, 100, 200, std::nan("")));
    EXPECT_FALSE(kept.kept());
    EXPECT_FALSE(kept.putBack());
}

} // namespace
} // namespace wd
