// A read-out of one physical quantity: a caption, the number in its metric unit and the unit's name.
#pragma once

#include "widgets/Colour.h"
#include "widgets/Control.h"
#include "widgets/Label.h"
#include "widgets/NumberBox.h"

#include <string>

namespace wd {

// Laid out afresh from the anchor point by every bounds and draw: caption, 10 pixels, number, 10 pixels,
// unit, all on the baseline y. Centred horizontally when anchored Centre (on the caption and number plus
// 80 pixels); the other anchors put the caption's left edge at x. Takes no input: the owner disables the
// number box and clears its frame so it reads as plain text, and writes value before drawing.
class MeasuredValue : public Control {
public:
    MeasuredValue(double x, double y, Anchor horizontalAnchor, Anchor verticalAnchor);

    void setText(const std::wstring& text);
    // The colour of the caption, the number and the unit.
    void setTextColour(const Colour& colour);

    // From the caption's lower-left corner, caption and number plus a fixed 80 pixels wide (the gaps and the
    // unit), the caption's height; not shifted by the centring.
    Rect bounds() override;
    void draw() override;

    double value = 0.0; // in metres, or metres times a display factor of the owner's
    NumberBox valueBox; // "valueBox"; precision 2 until the owner sets it
    Label caption;
    Label unitLabel;

private:
    // Places the number box after the caption with value in its unit, and the unit after the box.
    void layOut();
};

} // namespace wd
