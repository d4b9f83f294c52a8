/*
 * Keeps a raster of the carpet's rows, so that a frame can draw them as one image instead of point
 * by point. update() compares the table with the rows already held and hands new ones to append(),
 * which rasterises them into memory and, where there is one, into a texture. The drawing methods
 * then split the held rows into runs: those the raster reproduces go through drawImage(), the
 * others through drawPoints(). Everything here needs a current OpenGL context, and only rows that
 * update() has taken in are drawn.
 */
#include "scene/CarpetPicture.h"

#include "widgets/PixelScale.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace wd {

namespace {

using Matrix = std::array<GLdouble, 16>; // column-major, as OpenGL keeps it

// a · b
Matrix product(const Matrix& a, const Matrix& b) {
    // Starts at zero because the loops add to it. The element of a row and column lies at column *
    // 4 + row, so the x translation (row 0, column 3) is at index 12.
    Matrix m{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k) m[column * 4 + row] += a[k * 4 + row] * b[column * 4 + k];
    return m;
}

} // namespace

void CarpetPicture::release() { releaseTexture(texture); }

// Runs while no layout is held. An unusable layout is kept too, so that the query is not repeated
// with every update.
void CarpetPicture::findLayout() {
    GLint bits = 0;
    glGetIntegerv(GL_SUBPIXEL_BITS, &bits);
    layout = rasterLayout(area, bits);
    if (layout->usable) makeTexture();
}

// Each refusal returns before texture is set; drawImage() then sends the pixels from memory
// instead.
void CarpetPicture::makeTexture() {
    // The texture stores 8 bits per colour: on a frame of 8 bits per colour it gives the levels that the image's
    // colours give when handed over directly.
    GLint red = 0, green = 0, blue = 0, largest = 0;
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // OpenGL before 2.0 takes only powers of two. The image thus fills just a part of the texture,
    // which drawQuads() allows for in its texture coordinates.
    const int width = powerOfTwoAtLeast(layout->width), height = powerOfTwoAtLeast(static_cast<int>(kCarpetCapacity));
    if (red != 8 || green != 8 || blue != 8 || width > largest || height > largest) return;
    // Clears errors left by earlier calls, so that the check after the creation sees only its own.
    while (glGetError() != GL_NO_ERROR) {}
    // The proxy asks whether this size and format would be accepted without allocating anything; a
    // refusal reads back as width 0.
    glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
    GLint proxyWidth = 0;
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &proxyWidth);
    if (proxyWidth != width) return;
    glPushAttrib(GL_TEXTURE_BIT);
    GLuint name = makeNearestTexture(width, height);
    glPopAttrib();
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        return;
    }
    texture = name;
    textureWidth = width;
    textureHeight = height;
}

// Rows are recognised by address, not by content, so a row must not be altered in place once it is
// held. With five rows held and another object in slot 3, rows 0 to 2 stay and everything from 3
// on is rasterised anew.
void CarpetPicture::update(const CarpetTable& rows, std::uint32_t count) {
    if (!layout) findLayout();
    count = std::min<std::uint32_t>(count, kCarpetCapacity);
    std::uint32_t keep = 0;
    while (keep < count && keep < held.size() && held[keep] == rows[keep].get()) ++keep;
    // Only the arrays are cut. The texture may keep old rows above the cut, but drawing stops at
    // the rows held, and append() overwrites a texture row before it counts as drawable again.
    if (keep < held.size()) {
        held.resize(keep);
        exact.resize(keep);
        image.resize(std::size_t{keep} * 4 * layout->width);
        depths.resize(std::size_t{keep} * layout->width);
    }
    // Stops at the first empty slot, so the held rows have no gaps and an index means the same row
    // here and in the table.
    for (std::uint32_t i = keep; i < count && rows[i]; ++i) {
        held.push_back(rows[i].get());
        append(*rows[i]);
    }
}

// Expects the row to be the last entry of held already, as its index is taken from there.
void CarpetPicture::append(const IntensityRow& row) {
    const auto i = static_cast<std::uint32_t>(held.size() - 1);
    const auto width = static_cast<std::size_t>(layout->width);
    // Room for the full capacity is taken once, so that later rows do not make the arrays move and
    // copy themselves.
    if (image.capacity() == 0) {
        image.reserve(kCarpetCapacity * 4 * width);
        depths.reserve(kCarpetCapacity * width);
    }
    image.resize(held.size() * 4 * width);
    depths.resize(held.size() * width);
    float* const pixels = image.data() + i * 4 * width;
    const bool placed = rasterRow(area, *layout, i, row, pixels, depths.data() + i * width);
    // A row marked false here is drawn as points by drawRuns(), though its pixels are stored all
    // the same to keep the offsets regular.
    exact.push_back(placed);
    if (texture != 0) {
        glPushAttrib(GL_TEXTURE_BIT);
        // Unpack settings left by other code would make OpenGL read the row from wrong places in
        // memory; a row length of 0 means as wide as the upload.
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, static_cast<GLint>(i), layout->width, 1, GL_RGBA, GL_FLOAT, pixels);
        glPopClientAttrib();
        glPopAttrib();
    }
}

void CarpetPicture::draw(const CarpetTable& rows, std::uint32_t first, std::uint32_t last) const {
    last = std::min(last, rowsHeld());
    if (submission == PointSubmission::OneByOne)
        drawPoints(rows, first, last, false);
    else
        drawRuns(rows, first, last, false);
}

// False means that nothing was drawn and the caller has to draw the rows another way.
bool CarpetPicture::drawAtRowDepths(const CarpetTable& rows, std::uint32_t last) const {
    if (submission != PointSubmission::Image) return false;
    last = std::min(last, rowsHeld());
    glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_VIEWPORT_BIT);
    // OpenGL writes no depths while the depth test is off, so it is switched on and made to pass
    // everything.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    // The depths first, with no colour, all rows in one call (where the image's corner lies in the view; rows
    // drawn as points set their own)...
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    if (last > 0) drawImage(0, last, true);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // ...then the colours, which leave the depths as they are.
    glDepthMask(GL_FALSE);
    drawRuns(rows, 0, last, true);
    glPopAttrib();
    return true;
}

// For exact = 1, 1, 0, 1 the runs are [0, 2) as image, [2, 3) as points and [3, 4) as image. A run
// the image cannot show falls back to points.
void CarpetPicture::drawRuns(const CarpetTable& rows, std::uint32_t first, std::uint32_t last, bool atRowDepths) const {
    for (std::uint32_t i = first; i < last;) {
        std::uint32_t end = i;
        while (end < last && exact[end] == exact[i]) ++end;
        if (!exact[i] || !drawImage(i, end, false)) drawPoints(rows, i, end, atRowDepths);
        i = end;
    }
}

// The table must be the one last given to update(), since its slots are read as filled. At row
// depths the depth mask goes back on, because drawAtRowDepths() has switched it off for the
// colours.
void CarpetPicture::drawPoints(const CarpetTable& rows, std::uint32_t first, std::uint32_t last,
                               bool atRowDepths) const {
    if (first >= last) return;
    if (atRowDepths) {
        glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_VIEWPORT_BIT);
        glDepthMask(GL_TRUE);
    }
    for (std::uint32_t i = first; i < last; ++i) {
        // A range of equal ends gives every point that depth whatever its z. It cannot change
        // between glBegin and glEnd, hence one glBegin per row.
        if (atRowDepths) glDepthRange(rowDepth(i), rowDepth(i));
        glBegin(GL_POINTS);
        const IntensityRow& row = *rows[i];
        const std::uint32_t n = drawnSamples(row);
        const Colour light = wavelengthToColour(row.wavelength);
        for (std::uint32_t k = 0; k < n; ++k) {
            const PointColour c = pointColour(light, row.samples[k]);
            glColor4f(c.r, c.g, c.b, 1.0f);
            const CarpetPoint p = carpetPoint(area, i, k, n);
            glVertex2f(p.x, p.y);
        }
        glEnd();
    }
    if (atRowDepths) glPopAttrib();
}

// One quad covers the whole range, or with rowDepths one quad covers each row. In a texture 1024
// high, row 3 takes t from 3/1024 to 4/1024 and y from bottom + 3 to bottom + 4.
void CarpetPicture::drawQuads(std::uint32_t first, std::uint32_t last, bool rowDepths) const {
    const auto left = static_cast<GLdouble>(layout->left);
    const auto right = left + layout->width;
    const GLdouble sRight = static_cast<GLdouble>(layout->width) / textureWidth;
    auto t = [&](std::uint32_t row) { return static_cast<GLdouble>(row) / textureHeight; };
    auto y = [&](std::uint32_t row) { return static_cast<GLdouble>(layout->bottom) + row; };
    if (!rowDepths) {
        glBegin(GL_QUADS);
        glTexCoord2d(0, t(first));
        glVertex2d(left, y(first));
        glTexCoord2d(sRight, t(first));
        glVertex2d(right, y(first));
        glTexCoord2d(sRight, t(last));
        glVertex2d(right, y(last));
        glTexCoord2d(0, t(last));
        glVertex2d(left, y(last));
        glEnd();
        return;
    }
    // The current matrices place x and y; z passes straight to the window's depth, z = 2 d − 1 under the depth
    // range [0, 1] giving depth d.
    Matrix projection{}, modelview{};
    glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview.data());
    Matrix placing = product(projection, modelview);
    // Indices 2, 6, 10 and 14 form the matrix row that yields z. For depth 0.25 the vertex gets z
    // = −0.5, which the range [0, 1] maps back to 0.25.
    placing[2] = placing[6] = placing[14] = 0.0;
    placing[10] = 1.0;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadMatrixd(placing.data());
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glPushAttrib(GL_VIEWPORT_BIT);
    // Replaces the collapsed range that drawImage() set for its far pass.
    glDepthRange(0.0, 1.0);
    glBegin(GL_QUADS);
    for (std::uint32_t i = first; i < last; ++i) {
        const GLdouble z = 2.0 * rowDepth(i) - 1.0;
        glTexCoord2d(0, t(i));
        glVertex3d(left, y(i), z);
        glTexCoord2d(sRight, t(i));
        glVertex3d(right, y(i), z);
        glTexCoord2d(sRight, t(i + 1));
        glVertex3d(right, y(i + 1), z);
        glTexCoord2d(0, t(i + 1));
        glVertex3d(left, y(i + 1), z);
    }
    glEnd();
    glPopAttrib();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// With depth set, the caller must have masked the colours off, since both routes are then meant to
// leave only depths. Only the route without a texture can return false.
bool CarpetPicture::drawImage(std::uint32_t first, std::uint32_t last, bool depth) const {
    if (texture != 0 && fromTexture) {
        glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_VIEWPORT_BIT | GL_TRANSFORM_BIT);
        if (depth) {
            // Every pixel of the rows at the far depth, then the covered ones at their rows' depths.
            glDisable(GL_ALPHA_TEST);
            glDisable(GL_TEXTURE_2D);
            glDepthRange(1.0, 1.0);
            drawQuads(first, last, false);
        }
        // A pixel that no point covers keeps what lies under it, as under the points; a covered one is replaced,
        // the points' alpha being 1.
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.0f);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        drawQuads(first, last, depth);
        glPopAttrib();
        return true;
    }
    // The lower left corner of the first row's pixels, through the current matrices.
    glRasterPos2d(layout->left, layout->bottom + static_cast<double>(first));
    GLboolean valid = GL_FALSE;
    // With an invalid raster position OpenGL ignores glDrawPixels altogether, so the caller is
    // told to draw points.
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    if (!valid) return false;
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_PIXEL_MODE_BIT);
    // Enlarges each image pixel to the size of a design pixel in the window, as glDrawPixels does
    // not follow the matrices.
    const auto zoom = static_cast<float>(pixelScale());
    glPixelZoom(zoom, zoom);
    const auto width = static_cast<std::size_t>(layout->width);
    const auto height = static_cast<GLsizei>(last - first);
    if (depth) {
        // Depth pixels carry the current raster colour, whose alpha an enabled test could reject.
        glDisable(GL_ALPHA_TEST);
        glDrawPixels(layout->width, height, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data() + first * width);
    } else {
        // A pixel that no point covers keeps what lies under it, as under the points; a covered one is replaced,
        // the points' alpha being 1.
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.0f);
        glDrawPixels(layout->width, height, GL_RGBA, GL_FLOAT, image.data() + first * 4 * width);
    }
    glPopAttrib();
    return true;
}

} // namespace wd
