#include "scene/Drawing.h"

#include "optics/IntensityRow.h"

#include <GL/gl.h>

#include <cmath>

namespace wd {

Colour wavelengthToColour(double wavelength) {
    const double l = wavelength * 1e9;
    double r = 0, g = 0, b = 0;
    if (l >= 350 && l <= 440) {
        r = (l - 440) / -90.0;
        b = 1;
    } else if (l >= 440 && l <= 490) {
        g = (l - 440) / 50.0;
        b = 1;
    } else if (l >= 490 && l <= 510) {
        g = 1;
        b = (l - 510) / -20.0;
    } else if (l >= 510 && l <= 580) {
        r = (l - 510) / 70.0;
        g = 1;
    } else if (l >= 580 && l <= 645) {
        r = 1;
        g = (l - 645) / -65.0;
    } else if (l >= 645 && l <= 780) {
        r = 1;
    }
    // The fall-off constants are the single-precision values of 0.3 and 0.7.
    const double low = static_cast<double>(0.3f);
    const double span = static_cast<double>(0.7f);
    double f = 0;
    if (l >= 350 && l <= 420)
        f = low + span * (l - 350) / 70.0;
    else if (l >= 420 && l <= 700)
        f = 1;
    else if (l >= 700 && l <= 780)
        f = low + span * (780 - l) / 80.0;
    auto channel = [f](double hue) { return hue == 0 ? 0.0 : std::trunc(255.0 * f * hue) / 255.0; };
    return {channel(r), channel(g), channel(b)};
}

void drawDashedLine(double x1, double y1, double x2, double y2) {
    // The step is 1/21 in single precision, added up, so exactly 11 pieces are drawn.
    const float step = 1.0f / 21.0f;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    glBegin(GL_LINES);
    int index = 0;
    for (float t = 0.0f; t < 1.0f; t += step, ++index) {
        if (index % 2 != 0) continue;
        const double t1 = t + static_cast<double>(step);
        glVertex2f(static_cast<float>(x1 + dx * t), static_cast<float>(y1 + dy * t));
        glVertex2f(static_cast<float>(x1 + dx * t1), static_cast<float>(y1 + dy * t1));
    }
    glEnd();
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
    glLineWidth(2.0f);
    glBegin(GL_LINE_STRIP);
    for (std::uint32_t k = 0; k < n && k < kMaxSampleCount; ++k) {
        const double u = static_cast<double>(k) / n;
        glVertex2f(static_cast<float>(box.x + box.width * u), static_cast<float>(box.y + box.height * row.samples[k]));
    }
    glEnd();
    glLineWidth(1.0f);
}

} // namespace wd
