/*
 * Draws a square with a caption beside it and flips its state when button 1 is released within
 * bounds(). That rectangle covers square and shifted caption together, including the gap between
 * them. A click and setSelected() both change the state first and then report to the processor, if
 * there is one.
 */
#include "widgets/CheckBox.h"

#include <GL/gl.h>

#include <algorithm>

namespace wd {

namespace {

// The caption is drawn this far right of its place at the square's lower-right corner.
constexpr double captionShift = 10.0;

} // namespace

CheckBox::CheckBox(double x, double y, Anchor horizontalAnchor, Anchor verticalAnchor)
    : Control(x, y, horizontalAnchor, verticalAnchor), caption(x, y, Anchor::Left, Anchor::Bottom) {}

void CheckBox::setText(const std::wstring& text) { caption.text = text; }

void CheckBox::setBoxSize(double width, double height) {
    boxWidth = width;
    boxHeight = height;
    caption.setPosition(x + width, y);
}

void CheckBox::setSelected(bool on) {
    selected = on;
    if (processor != nullptr) processor->controlChanged(*this);
}

// The caption's own bounds lack the shift that draw() adds, so it is added here. With x = 0,
// boxWidth = 20 and a caption from 20 to 70, right is max(20, 20 + 10 + 50) = 80. The minimum and
// maximum also take in a caption reaching below or above the square.
Rect CheckBox::bounds() {
    const Rect c = caption.bounds();
    const double right = std::max(x + boxWidth, c.x + captionShift + c.width);
    const double bottom = std::min(y, c.y);
    const double top = std::max(y + boxHeight, c.y + c.height);
    return Rect{x, bottom, right - x, top - bottom};
}

void CheckBox::draw() {
    const float left = static_cast<float>(x);
    const float bottom = static_cast<float>(y);
    const float right = static_cast<float>(x + boxWidth);
    const float top = static_cast<float>(y + boxHeight);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_LINE_LOOP);
    glVertex2f(left, bottom);
    glVertex2f(right, bottom);
    glVertex2f(right, top);
    glVertex2f(left, top);
    glEnd();
    if (selected) {
        glBegin(GL_LINES);
        glVertex2f(left, bottom);
        glVertex2f(right, top);
        glVertex2f(right, bottom);
        glVertex2f(left, top);
        glEnd();
    }
    // The shift is confined to the caption by restoring the matrix afterwards.
    glPushMatrix();
    glTranslatef(static_cast<float>(captionShift), 0.0f, 0.0f);
    caption.draw();
    glPopMatrix();
}

void CheckBox::mouseReleased(int button, double px, double py) {
    if (button != 1 || !contains(bounds(), px, py)) return;
    selected = !selected;
    if (processor != nullptr) processor->controlChanged(*this);
}

} // namespace wd
