#include "scene/Drawing.h"

#include "optics/IntensityRow.h"
#include "widgets/PixelScale.h"

#include <GL/gl.h>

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
    if (count == 0) return;
    glBegin(GL_LINES);
    for (std::uint32_t k = 0; k < count && k < kMaxSampleCount; ++k) {
        const double u = static_cast<double>(k) / count;
        const double s = samples[k];
        const double brightness = brightnessExponent == 1.0 ? s : std::pow(s, brightnessExponent);
        glColor4f(static_cast<float>(light.r * brightness), static_cast<float>(light.g * brightness),
                  static_cast<float>(light.b * brightness), 1.0f);
        const float px = static_cast<float>(box.x + box.width * u);
        glVertex2f(px, static_cast<float>(box.y));
        glVertex2f(px, static_cast<float>(box.y + box.height));
    }
    glEnd();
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

} // namespace wd
