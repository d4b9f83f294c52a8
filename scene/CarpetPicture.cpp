#include "scene/CarpetPicture.h"

#include <GL/gl.h>

#include <algorithm>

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

void CarpetPicture::update(const CarpetTable& rows, std::uint32_t count) {
    count = std::min<std::uint32_t>(count, kCarpetCapacity);
    std::uint32_t keep = 0;
    while (keep < count && keep < held.size() && held[keep] == rows[keep].get()) ++keep;
    if (keep < held.size()) {
        held.resize(keep);
        rowStart.resize(keep + 1);
        positions.resize(2 * rowStart.back());
        colours.resize(4 * rowStart.back());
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
    positions.reserve(positions.size() + 2 * n);
    colours.reserve(colours.size() + 4 * n);
    for (std::uint32_t k = 0; k < n; ++k) {
        const CarpetPoint p = carpetPoint(area, i, k, n);
        const PointColour c = pointColour(light, row.samples[k]);
        positions.insert(positions.end(), {p.x, p.y});
        colours.insert(colours.end(), {c.r, c.g, c.b, 1.0f});
    }
    rowStart.push_back(rowStart.back() + n);
}

void CarpetPicture::draw(const CarpetTable& rows, std::uint32_t first, std::uint32_t last) const {
    last = std::min(last, rowsHeld());
    if (first >= last) return;
    if (submission == PointSubmission::OneByOne) {
        glBegin(GL_POINTS);
        for (std::uint32_t i = first; i < last; ++i) {
            const IntensityRow& row = *rows[i];
            const std::uint32_t n = samplesOf(row);
            const Colour light = wavelengthToColour(row.wavelength);
            for (std::uint32_t k = 0; k < n; ++k) {
                const PointColour c = pointColour(light, row.samples[k]);
                glColor4f(c.r, c.g, c.b, 1.0f);
                const CarpetPoint p = carpetPoint(area, i, k, n);
                glVertex2f(p.x, p.y);
            }
        }
        glEnd();
        return;
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, positions.data());
    glColorPointer(4, GL_FLOAT, 0, colours.data());
    glDrawArrays(GL_POINTS, static_cast<GLint>(rowStart[first]),
                 static_cast<GLsizei>(rowStart[last] - rowStart[first]));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

} // namespace wd
