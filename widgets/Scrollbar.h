// A horizontal slider without a thumb: a bar with an arrow at each end and a red marker at a position in [0, 1].
#pragma once

#include "widgets/Colour.h"
#include "widgets/Control.h"

namespace wd {

// A left-button release on an end zone (the outer tenth at each side) moves the position by one step; a
// release between them puts the marker under the pointer. Every release on the bar reports, also when the
// position stays where it was.
class Scrollbar : public Control {
public:
    Scrollbar(double x, double y, Anchor horizontalAnchor, Anchor verticalAnchor);

    // The bar of boxWidth x boxHeight placed by the anchor rule.
    Rect bounds() override;
    void draw() override;
    void mouseReleased(int button, double x, double y) override;

    double boxWidth = 0.0;
    double boxHeight = 0.0;
    double position = 0.0; // 0: left end, 1: right end; the owner may write it directly
    double step = 0.0;     // change of position for a click on an arrow
    Colour trackColour;
    Colour arrowColour;
};

} // namespace wd
