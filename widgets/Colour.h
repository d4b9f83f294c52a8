// The colour of a widget part: red, green and blue from 0 to 1.
#pragma once

namespace wd {

struct Colour {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

// Makes the colour, with that alpha, OpenGL's current one.
void setColour(const Colour& c, float alpha = 1.0f);

} // namespace wd
