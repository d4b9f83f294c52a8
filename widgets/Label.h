// One line of text in one font and colour, placed by the anchor rule and optionally turned about its origin.
#pragma once

#include "widgets/Colour.h"
#include "widgets/Control.h"
#include "widgets/FontCell.h"

#include <string>

namespace wd {

class Label : public Control {
public:
    Label(double x, double y, Anchor horizontalAnchor, Anchor verticalAnchor);

    // Where the baseline starts, with the measured width and height of the text.
    Rect textOrigin();
    // The rectangle the glyphs occupy (ignores angle).
    Rect bounds() override;
    void draw() override;

    Colour colour;
    std::wstring text;
    FontCell* font = nullptr; // not owned; set before the first bounds or draw
    double angle = 0.0;       // degrees, counter-clockwise
};

} // namespace wd
