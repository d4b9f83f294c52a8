/*
 * Keeps one number, value, in step with a scroll bar, a typed value box and, in Talbot mode, a box
 * holding a multiple of a distance computed from two other sliders. Input goes from the slider to
 * its parts; a part that changes reports back through controlChanged, which recomputes value,
 * clamps it, refreshes the parts and reports to the slider's own processor. followValue carries
 * value the other way, and runs before input is passed on, so no part works from an outdated
 * number.
 */
#include "widgets/EnhancedScrollbar.h"

#include "widgets/MetricUnits.h"

namespace wd {
namespace {

// An unbounded box, as in far-field mode, keeps its number whatever its limits.
void clampBox(NumberBox& box) {
    if (box.unbounded) return;
    if (box.value < box.minimum) box.value = box.minimum;
    if (box.value > box.maximum) box.value = box.maximum;
}

// The right edge of r plus a gap.
double after(const Rect& r, double gap) { return r.x + r.width + gap; }

constexpr double gap = 10.0;
constexpr double rowOffset = 40.0;
const Colour white{1.0, 1.0, 1.0};

} // namespace

EnhancedScrollbar::EnhancedScrollbar(double x, double y, Anchor horizontalAnchor, Anchor verticalAnchor)
    : Control(x, y, horizontalAnchor, verticalAnchor),
      scrollbar(x, y, Anchor::Left, Anchor::Centre),
      minimumLabel(x, y, Anchor::Left, Anchor::Centre),
      maximumLabel(x, y, Anchor::Left, Anchor::Centre),
      valueBox(x, y, Anchor::Left, Anchor::Bottom),
      caption(x, y, Anchor::Left, Anchor::Bottom),
      unitLabel(x, y, Anchor::Left, Anchor::Bottom) {
    // controlChanged tells the parts apart by these names, so a renamed part would have its
    // reports ignored. The parts also keep this slider's address, so the slider must stay where it
    // was constructed.
    scrollbar.name = L"scrollbar";
    scrollbar.processor = this;
    valueBox.name = L"valueBox";
    valueBox.precision = 2;
    valueBox.processor = this;
}

void EnhancedScrollbar::setText(const std::wstring& text) { caption.text = text; }

void EnhancedScrollbar::setTextColour(const Colour& colour) {
    minimumLabel.colour = colour;
    maximumLabel.colour = colour;
    caption.colour = colour;
    unitLabel.colour = colour;
    valueBox.symbols.colour = colour;
}

// The box's limit is the scaled limit divided by its unit's factor. value itself is not clamped
// again here; that waits for setValue or a part's report.
void EnhancedScrollbar::setMinimum(double v) {
    minimum = v;
    const double s = v * displayScale;
    valueBox.minimum = s / unitFactor(s);
}

void EnhancedScrollbar::setMaximum(double v) {
    maximum = v;
    const double s = v * displayScale;
    valueBox.maximum = s / unitFactor(s);
}

void EnhancedScrollbar::clampValue() {
    if (value < minimum) value = minimum;
    if (value > maximum) value = maximum;
}

void EnhancedScrollbar::setValue(double v) {
    value = v;
    if (!farFieldMode) clampValue();
}

// Read from the linked sliders at each call, so it follows their changes at once. A period of 4
// and a wavelength of 2 give 2 * 4 * 4 / 2 = 16.
double EnhancedScrollbar::talbotDistance() const {
    if (periodSlider == nullptr || wavelengthSlider == nullptr) return 0.0;
    const double d = periodSlider->value;
    return 2.0 * d * d / wavelengthSlider->value;
}

void EnhancedScrollbar::attachTalbotDistance(EnhancedScrollbar* period, EnhancedScrollbar* wavelength,
                                             FontCell* textFont, FontCell* subscriptFont) {
    talbotMode = true;
    periodSlider = period;
    wavelengthSlider = wavelength;

    talbotBox = std::make_unique<NumberBox>(x, y, Anchor::Left, Anchor::Bottom);
    talbotBox->name = L"talbotDistanceBox";
    talbotBox->processor = this;
    talbotBox->precision = 2;
    talbotBox->minimum = 0.0;
    talbotBox->maximum = 100.0;
    talbotBox->symbols.font = textFont;
    talbotBox->symbols.colour = white;
    talbotBox->symbols.maxLength = 6;
    talbotBox->value = 1.0;
    clampBox(*talbotBox);

    talbotLabel = std::make_unique<TalbotDistanceLabel>(x, y, Anchor::Left, Anchor::Bottom);
    talbotLabel->multiplier = 1.0;
    talbotLabel->mainLabel.colour = white;
    talbotLabel->mainLabel.font = textFont;
    talbotLabel->subscriptLabel.colour = white;
    talbotLabel->subscriptLabel.font = subscriptFont;

    equalsLabel = std::make_unique<Label>(x, y, Anchor::Left, Anchor::Bottom);
    equalsLabel->colour = white;
    equalsLabel->font = textFont;
    equalsLabel->text = L" = ";

    // Matches the multiple of 1 put in the box above; the links must already be set for this.
    value = talbotDistance();
}

// Switching on outside Talbot mode only lifts the limits and leaves value alone. Switching off
// does not clamp value either: the next setter or report does.
void EnhancedScrollbar::setFarField(bool on) {
    farFieldMode = on;
    valueBox.unbounded = on;
    if (talbotBox) talbotBox->unbounded = on;
    if (on && talbotMode) value = talbotDistance() * 100.0;
}

// The box clamps m first, so outside far-field mode 150 counts as 100; in far-field mode the box
// is unbounded and m is taken as it is.
void EnhancedScrollbar::setTalbotMultiple(double m) {
    if (!talbotMode) return;
    talbotBox->value = m;
    clampBox(*talbotBox);
    value = talbotDistance() * talbotBox->value;
    if (!farFieldMode) clampValue();
}

Rect EnhancedScrollbar::bounds() { return Rect{}; }

void EnhancedScrollbar::report() {
    if (processor != nullptr) processor->controlChanged(*this);
}

void EnhancedScrollbar::controlChanged(Control& sender) {
    // Any use of a part ends far-field mode before the new value is taken.
    if (sender.name == L"scrollbar") {
        setFarField(false);
        const double p = scrollbar.position;
        // Linear between the limits: with minimum 2, maximum 10 and p = 0.25, value is 0.75 * 2 +
        // 10 * 0.25 = 4.
        value = (1 - p) * minimum + maximum * p;
    } else if (sender.name == L"valueBox") {
        setFarField(false);
        // The typed number is in the unit the minimum is shown in.
        value = unitFactor(minimum * displayScale) * valueBox.value / displayScale;
    } else if (sender.name == L"talbotDistanceBox" && talbotBox) {
        setFarField(false);
        value = talbotDistance() * talbotBox->value;
    } else {
        return;
    }
    clampValue();
    // The other box shows the new value, also to a click that reaches it right after this report.
    followValue();
    report();
}

// Reads value but never changes it. The bar's position is held within 0 to 1 because a far-field
// value may lie beyond the maximum: with limits 2 and 10, a value of 12 gives 1.25, shown as 1. If
// a linked slider moves, value stays and the multiple changes instead.
void EnhancedScrollbar::followValue() {
    double p = (value - minimum) / (maximum - minimum);
    if (p < 0.0) p = 0.0;
    if (p > 1.0) p = 1.0;
    scrollbar.position = p;
    if (talbotMode) {
        talbotBox->value = value / talbotDistance();
        clampBox(*talbotBox);
    }
    const double s = value * displayScale;
    valueBox.value = s / unitFactor(s);
    clampBox(valueBox);
}

void EnhancedScrollbar::endEditingUnlessAt(double px, double py) {
    followValue();
    valueBox.endEditingUnlessAt(px, py);
    if (talbotBox) talbotBox->endEditingUnlessAt(px, py);
}

// Each part gets the release in turn. When one reports, controlChanged has already refreshed the
// others before the release reaches them.
void EnhancedScrollbar::mouseReleased(int button, double px, double py) {
    if (button == 1) endEditingUnlessAt(px, py);
    followValue();
    scrollbar.mouseReleased(button, px, py);
    valueBox.mouseReleased(button, px, py);
    if (talbotBox) talbotBox->mouseReleased(button, px, py);
}

void EnhancedScrollbar::keyReleased(int pressed, int keyCode) {
    followValue();
    valueBox.keyReleased(pressed, keyCode);
    if (talbotBox) talbotBox->keyReleased(pressed, keyCode);
}

void EnhancedScrollbar::textTyped(wchar_t character) {
    followValue();
    valueBox.textTyped(character);
    if (talbotBox) talbotBox->textTyped(character);
}

void EnhancedScrollbar::draw() {
    const double sMin = minimum * displayScale;
    const double sMax = maximum * displayScale;
    const double s = value * displayScale;
    const unsigned digits = rangePrecision < 0 ? 0u : static_cast<unsigned>(rangePrecision);

    // Lower row, centred on y: minimum, bar, maximum.
    minimumLabel.text = formatScaled(digits, sMin) + L" " + unitName(sMin);
    minimumLabel.draw();
    // Each part is placed from the bounds of the one before it, so a label's text has to be set
    // before its bounds are read, and a longer text pushes the rest of the row to the right.
    scrollbar.setPosition(after(minimumLabel.bounds(), gap), y);
    scrollbar.draw();
    // The bar's position and the boxes' numbers, set after the bar is drawn, so a value its owner sets shows
    // on the bar from the next frame on.
    followValue();
    maximumLabel.setPosition(after(scrollbar.bounds(), gap), y);
    maximumLabel.text = formatScaled(digits, sMax) + L" " + unitName(sMax);
    maximumLabel.draw();

    // Upper row.
    const double top = y + rowOffset;
    caption.setPosition(x, top);
    caption.draw();
    Rect a = caption.bounds();
    if (talbotMode) {
        talbotBox->setPosition(after(a, gap), top);
        talbotBox->draw();
        talbotLabel->setPosition(after(talbotBox->bounds(), gap), top);
        talbotLabel->draw();
        // No gap here, because the text " = " brings its own spaces.
        equalsLabel->setPosition(after(talbotLabel->bounds(), 0.0), top);
        equalsLabel->draw();
        a = equalsLabel->bounds();
    }
    // a is the last part drawn before the box: the caption, or the equals sign in Talbot mode.
    valueBox.setPosition(after(a, gap), top);
    valueBox.draw();
    unitLabel.setPosition(after(valueBox.bounds(), gap), top);
    unitLabel.text = unitName(s);
    unitLabel.draw();
}

} // namespace wd
