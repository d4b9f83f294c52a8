/*
 * Measures the text, places it by the anchor rule and draws it from its baseline's start, working
 * from the text, font and position held at each call.
 */
#include "widgets/Label.h"

#include "widgets/Fonts.h"

#include <GL/gl.h>

namespace wd {

Label::Label(double x, double y, Anchor horizontalAnchor, Anchor verticalAnchor)
    : Control(x, y, horizontalAnchor, verticalAnchor) {}

Rect Label::textOrigin() {
    const Rect m = measureText(font, text);
    const Rect placed = anchoredRect(x, y, horizontalAnchor, verticalAnchor, m.width, m.height);
    return Rect{placed.x, placed.y, m.width, m.height};
}

Rect Label::bounds() {
    // Measured once so the origin and the glyph box come from the same text.
    const Rect m = measureText(font, text);
    const Rect o = anchoredRect(x, y, horizontalAnchor, verticalAnchor, m.width, m.height);
    // Here m.width and m.height act as the right and top edges seen from the origin: with m.x 2
    // and m.width 30 the box runs from o.x + 2 to o.x + 30.
    return Rect{o.x + m.x, o.y + m.y, m.width - m.x, m.height - m.y};
}

void Label::draw() {
    const Rect o = textOrigin();
    glColor4f(static_cast<float>(colour.r), static_cast<float>(colour.g), static_cast<float>(colour.b), 1.0f);
    glPushMatrix();
    glTranslatef(static_cast<float>(o.x), static_cast<float>(o.y), 0.0f);
    // Issued after the translation, so the text turns about its baseline's start and not about the
    // origin of the surrounding coordinates.
    glRotatef(static_cast<float>(angle), 0.0f, 0.0f, 1.0f);
    renderText(font, text);
    glPopMatrix();
}

} // namespace wd
