#include "scene/CarpetPicture.h"

#include "widgets/PixelScale.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace wd {

namespace {

std::uint32_t samplesOf(const IntensityRow& row) { return std::min(row.sampleCount, kMaxSampleCount); }

// The colour of sample k: the light of the row's wavelength scaled by the sample, in single precision as the
// driver takes it.
struct PointColour {
    float r, g, b;
};
PointColour pointColour(const Colour& light, double sample) {
    return {static_cast<float>(light.r * sample), static_cast<float>(light.g * sample),
            static_cast<float>(light.b * sample)};
}

} // namespace

CarpetPoint carpetPoint(const Box& box, std::uint32_t row, std::uint32_t sample, std::uint32_t sampleCount) {
    const double u = static_cast<double>(sample) / sampleCount;
    const double v = static_cast<double>(row) / static_cast<double>(kCarpetCapacity);
    return {static_cast<float>(box.x + box.width * u), static_cast<float>(box.y + box.height * v)};
}

std::optional<int> pointPixel(double w, int subpixelBits) {
    // A coordinate near 1024 is rounded to 2^-13 of a pixel; a few such roundings on the way to the window stay
    // within this margin of the exact value.
    const double margin = std::ldexp(1.0, -11);
    const double step = std::ldexp(1.0, -subpixelBits);
    // A grid whose half step lies within that margin leaves every point near a pixel edge to the driver's arithmetic.
    if (subpixelBits < 1 || step / 2 <= margin || !std::isfinite(w)) return std::nullopt;
    const double edge = std::round(w);
    if (std::abs(w - (edge - step / 2)) < margin) return std::nullopt;
    return static_cast<int>(std::floor(std::nearbyint(w / step) * step));
}

double rowDepth(std::uint32_t row) { return 1.0 - (row + 1.0) / 2048.0; }

double reachDepth(std::uint32_t row) { return rowDepth(row) - 1.0 / 4096.0; }

void CarpetPicture::findLayout() {
    GLint bits = 0;
    glGetIntegerv(GL_SUBPIXEL_BITS, &bits);
    Layout found;
    found.subpixelBits = bits;
    const CarpetPoint corner = carpetPoint(area, 0, 0, 1);
    const std::optional<int> left = pointPixel(corner.x, bits);
    const std::optional<int> right = pointPixel(static_cast<float>(area.x + area.width), bits);
    const std::optional<int> bottom = pointPixel(corner.y, bits);
    found.usable = left && right && bottom && *right >= *left;
    if (found.usable) {
        found.left = *left;
        found.bottom = *bottom;
        found.width = *right - *left + 1;
    }
    for (std::uint32_t i = 0; i < kCarpetCapacity && found.usable; ++i) {
        const std::optional<int> y = pointPixel(carpetPoint(area, i, 0, 1).y, bits);
        found.usable = y && *y == found.bottom + static_cast<int>(i);
    }
    layout = found;
}

void CarpetPicture::update(const CarpetTable& rows, std::uint32_t count) {
    if (!layout) findLayout();
    count = std::min<std::uint32_t>(count, kCarpetCapacity);
    std::uint32_t keep = 0;
    while (keep < count && keep < held.size() && held[keep] == rows[keep].get()) ++keep;
    if (keep < held.size()) {
        held.resize(keep);
        exact.resize(keep);
        image.resize(std::size_t{keep} * 4 * layout->width);
        depths.resize(std::size_t{keep} * layout->width);
    }
    for (std::uint32_t i = keep; i < count && rows[i]; ++i) {
        held.push_back(rows[i].get());
        append(*rows[i]);
    }
}

void CarpetPicture::append(const IntensityRow& row) {
    const auto i = static_cast<std::uint32_t>(held.size() - 1);
    const std::uint32_t n = samplesOf(row);
    const Colour light = wavelengthToColour(row.wavelength);
    const auto width = static_cast<std::size_t>(layout->width);
    if (image.capacity() == 0) {
        image.reserve(kCarpetCapacity * 4 * width);
        depths.reserve(kCarpetCapacity * width);
    }
    // Every pixel left out (alpha 0, far) until a point covers it.
    image.resize(held.size() * 4 * width, 0.0f);
    depths.resize(held.size() * width, 1.0f);
    float* const pixels = image.data() + i * 4 * width;
    float* const depth = depths.data() + i * width;
    bool placed = layout->usable;
    for (std::uint32_t k = 0; k < n && placed; ++k) {
        const std::optional<int> column = pointPixel(carpetPoint(area, i, k, n).x, layout->subpixelBits);
        placed = column && *column >= layout->left && *column - layout->left < layout->width;
        if (!placed) break;
        const auto x = static_cast<std::size_t>(*column - layout->left);
        const PointColour c = pointColour(light, row.samples[k]);
        float* const p = pixels + 4 * x;
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = 1.0f;
        depth[x] = static_cast<float>(rowDepth(i));
    }
    if (!placed) {
        std::fill(pixels, pixels + 4 * width, 0.0f);
        std::fill(depth, depth + width, 1.0f);
    }
    exact.push_back(placed);
}

void CarpetPicture::draw(const CarpetTable& rows, std::uint32_t first, std::uint32_t last) const {
    last = std::min(last, rowsHeld());
    if (submission == PointSubmission::OneByOne)
        drawPoints(rows, first, last, false);
    else
        drawRuns(rows, first, last, false);
}

bool CarpetPicture::drawAtRowDepths(const CarpetTable& rows, std::uint32_t last) const {
    if (submission != PointSubmission::Image) return false;
    last = std::min(last, rowsHeld());
    glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_VIEWPORT_BIT);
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

void CarpetPicture::drawRuns(const CarpetTable& rows, std::uint32_t first, std::uint32_t last, bool atRowDepths) const {
    for (std::uint32_t i = first; i < last;) {
        std::uint32_t end = i;
        while (end < last && exact[end] == exact[i]) ++end;
        if (!exact[i] || !drawImage(i, end, false)) drawPoints(rows, i, end, atRowDepths);
        i = end;
    }
}

void CarpetPicture::drawPoints(const CarpetTable& rows, std::uint32_t first, std::uint32_t last,
                               bool atRowDepths) const {
    if (first >= last) return;
    if (atRowDepths) {
        glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_VIEWPORT_BIT);
        glDepthMask(GL_TRUE);
    }
    for (std::uint32_t i = first; i < last; ++i) {
        if (atRowDepths) glDepthRange(rowDepth(i), rowDepth(i));
        glBegin(GL_POINTS);
        const IntensityRow& row = *rows[i];
        const std::uint32_t n = samplesOf(row);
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

bool CarpetPicture::drawImage(std::uint32_t first, std::uint32_t last, bool depth) const {
    // The lower left corner of the first row's pixels, through the current matrices.
    glRasterPos2d(layout->left, layout->bottom + static_cast<double>(first));
    GLboolean valid = GL_FALSE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    if (!valid) return false;
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_PIXEL_MODE_BIT);
    const auto zoom = static_cast<float>(pixelScale());
    glPixelZoom(zoom, zoom);
    const auto width = static_cast<std::size_t>(layout->width);
    const auto height = static_cast<GLsizei>(last - first);
    if (depth) {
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
