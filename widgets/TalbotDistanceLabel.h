// A multiple of the Talbot distance written as "1.5z" with a subscript "T".
#pragma once

#include "widgets/Control.h"
#include "widgets/Label.h"

namespace wd {

// Multiplier 0 reads "0" with no subscript, 1 reads "z", 2 reads "2z", any other multiplier its value with
// one decimal and "z" (0.5z). The subscript's baseline lies 10 pixels below the main text's glyph box, 2
// pixels right of it. The owner sets the multiplier and the two labels' fonts and colours.
class TalbotDistanceLabel : public Control {
public:
    TalbotDistanceLabel(double x, double y, Anchor horizontalAnchor, Anchor verticalAnchor);

    // The main text's x, y and height; as wide as the main text, a gap of 2 and the subscript.
    Rect bounds() override;
    void draw() override;

    double multiplier = 0.0;
    Label mainLabel;      // the number and "z", at the anchor point with the control's anchors
    Label subscriptLabel; // the "T", anchored left and bottom

private:
    // Brings both texts and their places up to date with the anchor point and the multiplier.
    void layOut();
};

} // namespace wd
