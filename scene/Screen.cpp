/*
 * Sorts controls into lists by flag bits; the lists hold plain pointers, so the owner must keep
 * each control alive.
 */
#include "scene/Screen.h"

#include "widgets/Control.h"

namespace wd {

void Screen::addControl(Control& control, unsigned where) {
    if (where & Drawn) drawnControls.push_back(&control);
    if (where & MouseRoute) mouseControls.push_back(&control);
    if (where & KeyRoute) keyControls.push_back(&control);
}

void Screen::drawControls() const {
    for (Control* control : drawnControls) control->draw();
}

} // namespace wd
