#include "scene/Drawing.h"

#include "optics/IntensityRow.h"
#include "widgets/PixelScale.h"

#include <GL/gl.h>
// Windows' gl.h ends at OpenGL 1.1; the edge clamp of the bands' texture is 1.2's.
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace wd {

void appendDashedLine(std::vector<float>& vertices, double x1, double y1, double x2, double y2) {
    // The step is 1/21 in single precision, added up, so exactly 11 pieces are drawn.
    const float step = 1.0f / 21.0f;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    int index = 0;
    for (float t = 0.0f; t < 1.0f; t += step, ++index) {
        if (index % 2 != 0) continue;
        const double t1 = t + static_cast<double>(step);
        vertices.insert(vertices.end(), {static_cast<float>(x1 + dx * t), static_cast<float>(y1 + dy * t),
                                         static_cast<float>(x1 + dx * t1), static_cast<float>(y1 + dy * t1)});
    }
}

void drawDashedLine(double x1, double y1, double x2, double y2) {
    std::vector<float> ends;
    appendDashedLine(ends, x1, y1, x2, y2);
    glBegin(GL_LINES);
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2) glVertex2f(ends[i], ends[i + 1]);
    glEnd();
}

void drawLineArray(const std::vector<float>& ends) {
    if (ends.size() < 4) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, ends.data());
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(ends.size() / 2));
    glDisableClientState(GL_VERTEX_ARRAY);
}

void drawBands(const double* samples, std::uint32_t count, const Colour& light, const Box& box,
               double brightnessExponent) {
    const std::uint32_t shown = std::min(count, kMaxSampleCount);
    if (shown == 0) return;
    // Single-precision colours, as a vertex colour would give them; the driver converts them to the frame's levels.
    std::vector<float> texels(3 * static_cast<std::size_t>(shown));
    for (std::uint32_t k = 0; k < shown; ++k) {
        const double s = samples[k];
        const double brightness = brightnessExponent == 1.0 ? s : std::pow(s, brightnessExponent);
        texels[3 * k] = static_cast<float>(light.r * brightness);
        texels[3 * k + 1] = static_cast<float>(light.g * brightness);
        texels[3 * k + 2] = static_cast<float>(light.b * brightness);
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, static_cast<GLsizei>(shown), 1, 0, GL_RGB, GL_FLOAT, texels.data());
    // Each pixel takes the one sample its centre falls on, unblended with its neighbours and the quad's colour.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_TEXTURE_2D);
    // The texture replaces the colour but not the alpha, which is opaque as the bands are.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // One pixel left of the box, where the lines drawn before lit their columns: a line on the boundary of two pixel
    // columns lights the left one. The edges then lie on pixel boundaries and every pixel centre mid-texel.
    const double left = box.x - 1.0 / pixelScale();
    const auto x0 = static_cast<float>(left);
    const auto x1 = static_cast<float>(left + box.width * (static_cast<double>(shown) / count));
    const auto y0 = static_cast<float>(box.y);
    const auto y1 = static_cast<float>(box.y + box.height);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.5f);
    glVertex2f(x0, y0);
    glTexCoord2f(1.0f, 0.5f);
    glVertex2f(x1, y0);
    glTexCoord2f(1.0f, 0.5f);
    glVertex2f(x1, y1);
    glTexCoord2f(0.0f, 0.5f);
    glVertex2f(x0, y1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
}

void drawRowBands(const IntensityRow& row, const Box& box, double brightnessExponent) {
    drawBands(row.samples.data(), row.sampleCount, wavelengthToColour(row.wavelength), box, brightnessExponent);
}

void drawRowCurve(const IntensityRow& row, const Box& box) {
    const std::uint32_t n = row.sampleCount;
    if (n == 0) return;
    glColor4f(1.0f, 1.0f, 1.0f, 0.7f);
    setLineWidth(2);
    glBegin(GL_LINE_STRIP);
    for (std::uint32_t k = 0; k < n && k < kMaxSampleCount; ++k) {
        const double u = static_cast<double>(k) / n;
        glVertex2f(static_cast<float>(box.x + box.width * u), static_cast<float>(box.y + box.height * row.samples[k]));
    }
    glEnd();
    setLineWidth(1);
}

int powerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

unsigned makeNearestTexture(int width, int height) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    return name;
}

void releaseTexture(unsigned& name) {
    // Without a current context the driver has no strings to give.
    if (name != 0 && glGetString(GL_VERSION) != nullptr) {
        const GLuint texture = name;
        glDeleteTextures(1, &texture);
    }
    name = 0;
}

} // namespace wd
