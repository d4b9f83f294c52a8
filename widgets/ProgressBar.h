// A bar filled to the fraction of the running calculation that is done.
#pragma once

#include "widgets/Colour.h"
#include "widgets/Control.h"

#include <atomic>

namespace wd {

// The anchors are stored but unused: (x, y) is always the lower-left corner.
class ProgressBar : public Control {
public:
    ProgressBar(double x, double y, Anchor horizontalAnchor, Anchor verticalAnchor);

    // The full bar, whatever the value.
    Rect bounds() override;
    void draw() override;

    double width = 0.0;
    double height = 0.0;
    Colour colour;
    // Written by the calculation worker while the main thread draws; kept in [0, 1] by its writer.
    std::atomic<double> value{0.0};
};

} // namespace wd
