/*
 * Passes a colour to OpenGL, narrowing its double components to float.
 */
#include "widgets/Colour.h"

#include <GL/gl.h>

namespace wd {

void setColour(const Colour& c, float alpha) {
    glColor4f(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), alpha);
}

} // namespace wd
