/*
 * Draws one dashed line into an offscreen context and reads back its pixel row to count the dashes
 * and their lit pixels.
 */
#include "scene/Drawing.h"

#include "tests/support/OffscreenContext.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

namespace wd {
namespace {

TEST(DrawingDashedLine, DrawsElevenEqualDashes) {
    test::OffscreenContext gl;
    ASSERT_TRUE(gl.ready());
    glViewport(0, 0, 1024, 768);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, 1024, 0, 768);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    // The 1008 pixels split into 21 equal parts, eleven dashes with ten gaps between them, so the
    // line both starts and ends lit.
    drawDashedLine(2.0, 100.5, 1010.0, 100.5); // 1008 pixels: 48 per dash and per gap

    int dashes = 0;
    int lit = 0;
    bool inDash = false;
    for (int x = 0; x < 1024; ++x) {
        bool on = gl.at(x, 100).r > 128;
        if (on) ++lit;
        if (on && !inDash) ++dashes;
        inDash = on;
    }
    EXPECT_EQ(dashes, 11);
    EXPECT_NEAR(lit, 11 * 48, 11);
}

} // namespace
} // namespace wd
