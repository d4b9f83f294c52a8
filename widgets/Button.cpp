/*
 * Draws a push button whose size follows its caption, and tells the processor when button 1 is
 * released on it. Drawing and hit testing both start from bounds(), so the area that reacts is the
 * area painted. A release is matched with the text noted by noteShown() beforehand, which
 * shownText() gives out until that release has been handled.
 */
#include "widgets/Button.h"

#include "widgets/PixelScale.h"

#include <GL/gl.h>

namespace wd {

Button::Button(double x, double y, Anchor horizontalAnchor, Anchor verticalAnchor)
    : Control(x, y, horizontalAnchor, verticalAnchor), caption(x, y, horizontalAnchor, verticalAnchor) {}

void Button::setText(const std::wstring& text) { caption.text = text; }

void Button::setColours(double textR, double textG, double textB, double fillR, double fillG, double fillB,
                        double borderR, double borderG, double borderB) {
    caption.colour = Colour{textR, textG, textB};
    fillColour = Colour{fillR, fillG, fillB};
    borderColour = Colour{borderR, borderG, borderB};
}

// The rectangle grows by two margins, so its origin moves back by none, one or two of them to keep
// the anchored edge in place. With Anchor::Right, a caption from 60 to 100 and a margin of 5, x
// becomes 50 and the width 50: the right edge is still 100.
Rect Button::bounds() {
    Rect r = caption.bounds();
    if (horizontalAnchor == Anchor::Centre)
        r.x -= margin;
    else if (horizontalAnchor == Anchor::Right)
        r.x -= 2.0 * margin;
    if (verticalAnchor == Anchor::Centre)
        r.y -= margin;
    else if (verticalAnchor == Anchor::Top)
        r.y -= 2.0 * margin;
    r.width += 2.0 * margin;
    r.height += 2.0 * margin;
    return r;
}

// Goes round the rectangle in order, as both the filled quad and the closed outline need.
static void corners(const Rect& r) {
    glVertex2f(static_cast<float>(r.x), static_cast<float>(r.y));
    glVertex2f(static_cast<float>(r.x + r.width), static_cast<float>(r.y));
    glVertex2f(static_cast<float>(r.x + r.width), static_cast<float>(r.y + r.height));
    glVertex2f(static_cast<float>(r.x), static_cast<float>(r.y + r.height));
}

void Button::draw() {
    const Rect r = bounds();
    glBegin(GL_QUADS);
    glColor3f(static_cast<float>(fillColour.r), static_cast<float>(fillColour.g), static_cast<float>(fillColour.b));
    corners(r);
    glEnd();

    setLineWidth(3);
    glBegin(GL_LINE_LOOP);
    glColor3f(static_cast<float>(borderColour.r), static_cast<float>(borderColour.g),
              static_cast<float>(borderColour.b));
    corners(r);
    glEnd();
    // Line width is OpenGL state that outlives this call, so it goes back to 1 for whatever is
    // drawn next.
    setLineWidth(1);

    // The caption sits at the anchor point; shift it by the margin away from the anchored edges.
    double dx = 0.0;
    double dy = 0.0;
    if (horizontalAnchor == Anchor::Left)
        dx = margin;
    else if (horizontalAnchor == Anchor::Right)
        dx = -margin;
    if (verticalAnchor == Anchor::Top)
        dy = -margin;
    else if (verticalAnchor == Anchor::Bottom)
        dy = margin;
    glPushMatrix();
    glTranslatef(static_cast<float>(dx), static_cast<float>(dy), 0.0f);
    caption.draw();
    glPopMatrix();
}

void Button::noteShown() {
    notedText = caption.text;
    noted = true;
}

const std::wstring& Button::shownText() const { return noted ? notedText : caption.text; }

// The note is dropped only after the report, so the processor can still read shownText() inside
// controlChanged. Any release drops it, also one that misses or comes from another button.
void Button::mouseReleased(int button, double px, double py) {
    if (button == 1 && contains(bounds(), px, py) && processor != nullptr) processor->controlChanged(*this);
    noted = false;
}

} // namespace wd
