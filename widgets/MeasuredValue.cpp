/*
 * Joins a caption, a number and a unit name into one line, each part placed by the measured width
 * of the one before. The same value picks both the divisor and the unit name, so number and unit
 * agree.
 */
#include "widgets/MeasuredValue.h"

#include "widgets/MetricUnits.h"

#include <GL/gl.h>

namespace wd {

// The parts are anchored by their lower-left corner whatever this control's own anchors are,
// because layOut hands them left edges; centring is done by draw.
MeasuredValue::MeasuredValue(double x, double y, Anchor horizontalAnchor, Anchor verticalAnchor)
    : Control(x, y, horizontalAnchor, verticalAnchor),
      valueBox(x, y, Anchor::Left, Anchor::Bottom),
      caption(x, y, Anchor::Left, Anchor::Bottom),
      unitLabel(x, y, Anchor::Left, Anchor::Bottom) {
    valueBox.name = L"valueBox";
    valueBox.precision = 2;
}

void MeasuredValue::setText(const std::wstring& text) { caption.text = text; }

void MeasuredValue::setTextColour(const Colour& colour) {
    caption.colour = colour;
    unitLabel.colour = colour;
    valueBox.symbols.colour = colour;
}

// The order matters: the box takes its new number before it is measured, since its width decides
// where the unit goes. A value of 0.0025 has the factor 1e-3 and shows as 2.5 with "mm".
void MeasuredValue::layOut() {
    caption.setPosition(x, y);
    const Rect q = caption.bounds();
    valueBox.setPosition(q.x + q.width + 10.0, y);
    // Limits equal to the value, so the box's own clamp changes nothing.
    const double shown = value / unitFactor(value);
    valueBox.minimum = shown;
    valueBox.maximum = shown;
    valueBox.value = shown;
    const Rect b = valueBox.bounds();
    unitLabel.setPosition(b.x + b.width + 10.0, y);
    unitLabel.text = unitName(value);
}

Rect MeasuredValue::bounds() {
    layOut();
    const Rect q = caption.bounds();
    const Rect b = valueBox.bounds();
    return Rect{q.x, q.y, q.width + b.width + 80.0, q.height};
}

void MeasuredValue::draw() {
    glPushMatrix();
    if (horizontalAnchor == Anchor::Centre) {
        const Rect r = bounds();
        // Shifts the drawing only, leaving the parts' positions alone: a caption 60 wide and a
        // number 40 wide make 180, so everything moves 90 to the left.
        glTranslatef(static_cast<float>(-0.5 * r.width), 0.0f, 0.0f);
    }
    layOut();
    caption.draw();
    valueBox.draw();
    unitLabel.draw();
    glPopMatrix();
}

} // namespace wd
