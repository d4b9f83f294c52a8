/*
 * Draws the filled part of a progress bar as a single quad in the current OpenGL coordinates.
 */
#include "widgets/ProgressBar.h"

#include <GL/gl.h>

namespace wd {

ProgressBar::ProgressBar(double x, double y, Anchor horizontalAnchor, Anchor verticalAnchor)
    : Control(x, y, horizontalAnchor, verticalAnchor) {}

Rect ProgressBar::bounds() { return Rect{x, y, width, height}; }

void ProgressBar::draw() {
    // Read once, so both right-hand corners agree even if the worker writes meanwhile; relaxed
    // order is enough because no other data is read on the strength of this value.
    const double filled = x + width * value.load(std::memory_order_relaxed);
    glColor3f(static_cast<float>(colour.r), static_cast<float>(colour.g), static_cast<float>(colour.b));
    glBegin(GL_QUADS);
    glVertex2f(static_cast<float>(x), static_cast<float>(y));
    glVertex2f(static_cast<float>(filled), static_cast<float>(y));
    glVertex2f(static_cast<float>(filled), static_cast<float>(y + height));
    glVertex2f(static_cast<float>(x), static_cast<float>(y + height));
    glEnd();
}

} // namespace wd
