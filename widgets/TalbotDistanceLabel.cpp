#include "widgets/TalbotDistanceLabel.h"

#include "widgets/NumberText.h"

namespace wd {

TalbotDistanceLabel::TalbotDistanceLabel(double x, double y, Anchor horizontalAnchor, Anchor verticalAnchor)
    : Control(x, y, horizontalAnchor, verticalAnchor),
      mainLabel(x, y, horizontalAnchor, verticalAnchor),
      subscriptLabel(x, y, Anchor::Left, Anchor::Bottom) {}

void TalbotDistanceLabel::layOut() {
    mainLabel.setPosition(x, y);
    // Exact comparisons: only these three multipliers have their own texts.
    if (multiplier == 1.0)
        mainLabel.text = L"z";
    else if (multiplier == 0.0)
        mainLabel.text = L"0";
    else if (multiplier == 2.0)
        mainLabel.text = L"2z";
    else
        mainLabel.text = formatFixed(multiplier, 1) + L"z";

    // Zero is no multiple of anything: no subscript, and none counted in the width.
    subscriptLabel.text = multiplier == 0.0 ? L"" : L"T";
    const Rect m = mainLabel.bounds();
    subscriptLabel.setPosition(m.x + m.width + 2.0, m.y - 10.0);
}

Rect TalbotDistanceLabel::bounds() {
    layOut();
    const Rect m = mainLabel.bounds();
    const Rect s = subscriptLabel.bounds();
    return Rect{m.x, m.y, m.width + 2.0 + s.width, m.height};
}

void TalbotDistanceLabel::draw() {
    layOut();
    mainLabel.draw();
    if (multiplier != 0.0) subscriptLabel.draw();
}

} // namespace wd
