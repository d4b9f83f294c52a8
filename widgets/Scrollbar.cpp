/*
 * Draws a slider and turns mouse releases into positions. Drawing and hit testing both start from
 * bounds(), so the bar reacts where it is shown. The marker travels only between the inner ends of
 * the arrows, and a release there applies the inverse of the drawing formula, so the two must
 * change together.
 */
#include "widgets/Scrollbar.h"

#include "widgets/PixelScale.h"

#include <GL/gl.h>

namespace wd {
namespace {

// The zone limits are single-precision numbers used in double arithmetic.
constexpr double leftZoneEnd = static_cast<double>(0.1f);     // 0.10000000149011612
constexpr double rightZoneStart = static_cast<double>(0.9f);  // 0.8999999761581421
constexpr double middleZoneWidth = static_cast<double>(0.8f); // 0.800000011920929

void vertex(double x, double y) { glVertex2f(static_cast<float>(x), static_cast<float>(y)); }

} // namespace

Scrollbar::Scrollbar(double x, double y, Anchor horizontalAnchor, Anchor verticalAnchor)
    : Control(x, y, horizontalAnchor, verticalAnchor) {}

Rect Scrollbar::bounds() { return anchoredRect(x, y, horizontalAnchor, verticalAnchor, boxWidth, boxHeight); }

void Scrollbar::draw() {
    const Rect r = bounds();
    const double w = r.width;
    const double h = r.height;
    glPushMatrix();
    glTranslatef(static_cast<float>(r.x), static_cast<float>(r.y), 0.0f);

    setColour(trackColour);
    glBegin(GL_QUADS);
    vertex(0, 0);
    vertex(w, 0);
    vertex(w, h);
    vertex(0, h);
    glEnd();

    setColour(arrowColour);
    glBegin(GL_TRIANGLES);
    vertex(w / 10, 0);
    vertex(w / 10, h);
    vertex(0, h * 0.5);
    vertex(9 * w / 10, 0);
    vertex(w, h * 0.5);
    vertex(9 * w / 10, h);
    glEnd();

    // From the inner end of the left arrow (position 0) to that of the right one (position 1).
    const double m = (1 - position) * (leftZoneEnd * w) + rightZoneStart * w * position;
    // With w = 200 and position 0.5, m is about 10 + 90 = 100, the middle of the bar.
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    setLineWidth(3);
    glBegin(GL_LINES);
    vertex(m, 0);
    vertex(m, h);
    glEnd();
    // Line width is OpenGL state that glPopMatrix does not restore, so it is set back to one
    // design unit for whatever is drawn next.
    setLineWidth(1);
    glPopMatrix();
}

void Scrollbar::mouseReleased(int button, double px, double py) {
    if (button != 1) return;
    const Rect r = bounds();
    if (!contains(r, px, py)) return;
    const double d = (px - r.x) / r.width;
    if (d < leftZoneEnd)
        position -= step;
    else if (d > rightZoneStart)
        position += step;
    else
        position = (d - leftZoneEnd) / middleZoneWidth;
    // A step can overshoot: 0.95 plus a step of 0.1 gives 1.05, which becomes 1. Clamping comes
    // before the report, so the processor sees the final position.
    if (position < 0.0) position = 0.0;
    if (position > 1.0) position = 1.0;
    if (processor != nullptr) processor->controlChanged(*this);
}

} // namespace wd
