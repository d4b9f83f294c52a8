/*
 * Saves part of the framebuffer in a texture and later redraws it as a textured rectangle. keep
 * projects the design rectangle to viewport pixels, copies them and raises held as its last step;
 * putBack does nothing unless held is up and the viewport is unchanged. Both restore the OpenGL
 * state they alter.
 */
#include "scene/KeptPixels.h"

#include "scene/Drawing.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace wd {

void KeptPixels::release() {
    releaseTexture(texture);
    held = false;
}

bool KeptPixels::keep(double x0, double y0, double x1, double y1) {
    // Lowered first, so every early return leaves nothing kept, including what an earlier call had
    // held.
    held = false;
    GLint view[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, view);
    std::array<GLdouble, 16> projection{}, modelview{};
    glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview.data());
    // Viewport pixel of design x: (ndc(x) + 1)/2 · width, ndc(x) = p0 (m0 x + m12) + p12 for a plain 2D view.
    auto pixelX = [&](double x) {
        return ((projection[0] * (modelview[0] * x + modelview[12]) + projection[12]) + 1.0) / 2.0 * view[2];
    };
    auto pixelY = [&](double y) {
        return ((projection[5] * (modelview[5] * y + modelview[13]) + projection[13]) + 1.0) / 2.0 * view[3];
    };
    const double a = pixelX(x0), b = pixelX(x1), c = pixelY(y0), d = pixelY(y1);
    // Converting a NaN or an infinity to int is undefined, so such corners are turned away before
    // the rounding.
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || !std::isfinite(d)) return false;
    // Rounded outward with one more pixel on each side. In a wide enough viewport, edges at 10.3
    // and 20.6 give l = 9 and r = 22: 13 pixels, held in a texture 16 wide.
    const int l = std::max(0, static_cast<int>(std::floor(std::min(a, b))) - 1);
    const int r = std::min(static_cast<int>(view[2]), static_cast<int>(std::ceil(std::max(a, b))) + 1);
    const int lo = std::max(0, static_cast<int>(std::floor(std::min(c, d))) - 1);
    const int hi = std::min(static_cast<int>(view[3]), static_cast<int>(std::ceil(std::max(c, d))) + 1);
    if (r <= l || hi <= lo) return false;
    const int w = powerOfTwoAtLeast(r - l), h = powerOfTwoAtLeast(hi - lo);
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (w > largest || h > largest) return false;
    // Clears errors left by earlier calls, so that the check after the copy reports only this one.
    while (glGetError() != GL_NO_ERROR) {}
    glPushAttrib(GL_TEXTURE_BIT);
    // Only the rounded sides count: a rectangle 13 pixels wide and one 16 wide reuse the same
    // texture.
    if (texture == 0 || w != textureWidth || h != textureHeight) {
        if (texture != 0) {
            const GLuint old = texture;
            glDeleteTextures(1, &old);
            texture = 0;
        }
        texture = makeNearestTexture(w, h);
        textureWidth = w;
        textureHeight = h;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    // The copy reads in window coordinates while l and lo count from the viewport's corner, hence
    // the added origin.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, view[0] + l, view[1] + lo, r - l, hi - lo);
    glPopAttrib();
    if (glGetError() != GL_NO_ERROR) return false;
    left = l;
    bottom = lo;
    width = r - l;
    height = hi - lo;
    std::copy(view, view + 4, viewport);
    held = true;
    return true;
}

bool KeptPixels::putBack() const {
    if (!held) return false;
    GLint view[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, view);
    if (!std::equal(view, view + 4, viewport)) return false;
    // The attribute stack saves the matrix mode but not the matrices, which are pushed separately
    // below.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_TRANSFORM_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_DITHER);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    // GL_REPLACE takes the texels as they are; the current colour would otherwise tint them.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // The viewport's own pixels: pixel (i, j) is the square [i, i + 1] × [j, j + 1].
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, view[2], 0.0, view[3], -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The filled share of the texture: 13 of 16 texels gives s = 0.8125. Beyond it the texels are
    // undefined.
    const double s = static_cast<double>(width) / textureWidth, t = static_cast<double>(height) / textureHeight;
    glBegin(GL_QUADS);
    glTexCoord2d(0, 0);
    glVertex2i(left, bottom);
    glTexCoord2d(s, 0);
    glVertex2i(left + width, bottom);
    glTexCoord2d(s, t);
    glVertex2i(left + width, bottom + height);
    glTexCoord2d(0, t);
    glVertex2i(left, bottom + height);
    glEnd();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    return true;
}

} // namespace wd
