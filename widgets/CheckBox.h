// An on/off switch: a white square, crossed by its diagonals when selected, with a caption to its right.
#pragma once

#include "widgets/Control.h"
#include "widgets/Label.h"

#include <string>

namespace wd {

// The anchors are ignored: (x, y) is the lower-left corner of the square. A left-button release on the
// square or anywhere on the caption toggles the box and reports it.
class CheckBox : public Control {
public:
    CheckBox(double x, double y, Anchor horizontalAnchor, Anchor verticalAnchor);

    void setText(const std::wstring& text);
    // Sizes the square and puts the caption at its lower-right corner; it is drawn 10 pixels further right.
    void setBoxSize(double width, double height);
    // Sets the state and reports it exactly as a click does, also when the state does not change.
    void setSelected(bool on);

    // What is drawn: the square and the caption where it is drawn, 10 pixels right of its place.
    Rect bounds() override;
    void draw() override;
    void mouseReleased(int button, double x, double y) override;

    // Placed by the constructor and setBoxSize only: setPosition does not move it.
    Label caption;
    bool selected = false;
    double boxWidth = 0.0;
    double boxHeight = 0.0;
};

} // namespace wd
