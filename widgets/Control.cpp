/*
 * Supplies the anchor and hit-test geometry widgets share, and empty event handlers, so a widget
 * overrides only the events it reacts to.
 */
#include "widgets/Control.h"

namespace wd {

// Left and Bottom need no case, since r already starts at (x, y). For example, x = 100 and width =
// 40 give r.x = 80 for Centre and 60 for Right.
Rect anchoredRect(double x, double y, Anchor horizontalAnchor, Anchor verticalAnchor, double width, double height) {
    Rect r{x, y, width, height};
    if (horizontalAnchor == Anchor::Centre)
        r.x = x - 0.5 * width;
    else if (horizontalAnchor == Anchor::Right)
        r.x = x - width;
    if (verticalAnchor == Anchor::Centre)
        r.y = y - 0.5 * height;
    else if (verticalAnchor == Anchor::Top)
        r.y = y - height;
    return r;
}

bool contains(const Rect& rect, double x, double y) {
    return rect.x <= x && x <= rect.x + rect.width && rect.y <= y && y <= rect.y + rect.height;
}

Control::Control(double x, double y, Anchor horizontalAnchor, Anchor verticalAnchor)
    : x(x), y(y), horizontalAnchor(horizontalAnchor), verticalAnchor(verticalAnchor) {}

void Control::setPosition(double newX, double newY) {
    x = newX;
    y = newY;
}

void Control::mouseReleased(int, double, double) {}

void Control::keyReleased(int, int) {}

void Control::textTyped(wchar_t) {}

void Control::noteShown() {}

void Control::endEditingUnlessAt(double, double) {}

} // namespace wd
