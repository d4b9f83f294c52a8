// The parameter slider: a quantity with its range on a scroll bar, its value typed or shown in its metric unit.
#pragma once

#include "widgets/Colour.h"
#include "widgets/Control.h"
#include "widgets/ControlProcessor.h"
#include "widgets/FontCell.h"
#include "widgets/Label.h"
#include "widgets/NumberBox.h"
#include "widgets/Scrollbar.h"
#include "widgets/TalbotDistanceLabel.h"

#include <memory>
#include <string>

namespace wd {

// Two rows drawn from the anchor point (x, y), gaps of 10 pixels between the parts:
//   y + 40: caption, [Talbot box, z_T label, " = "], value box, unit name
//   y     : minimum and unit, scroll bar, maximum and unit (centred on y)
// value is in stored units (metres); what is shown is value x displayScale in its metric unit.
//
// The slider processes its parts' reports, told apart by name: "scrollbar", "valueBox" and, once linked to
// a period and a wavelength slider, "talbotDistanceBox" (the distance as a multiple of the Talbot distance
// z_T = 2 d^2 / lambda). Each ends far-field mode, sets and clamps value, then reports the slider to its
// processor, and the other box shows the new value. The setters never report.
//
// Invariant: minimum < maximum, and outside far-field mode minimum <= value <= maximum after every change
// the slider makes.
class EnhancedScrollbar : public Control, public ControlProcessor {
public:
    EnhancedScrollbar(double x, double y, Anchor horizontalAnchor, Anchor verticalAnchor);

    void setText(const std::wstring& text);
    // The colour of the range labels, the caption, the unit and the value box; the Talbot parts stay white.
    void setTextColour(const Colour& colour);
    // Also give the value box its limit in the unit the minimum is shown in; call both again after
    // changing displayScale.
    void setMinimum(double v);
    void setMaximum(double v);
    // Clamped into [minimum, maximum] unless in far-field mode.
    void setValue(double v);

    // Makes this a Talbot distance slider: adds the multiple box (0 to 100, starting at 1), the z_T symbol and
    // " = ", in white, and sets value to z_T, unclamped. The two sliders are not owned.
    void attachTalbotDistance(EnhancedScrollbar* periodSlider, EnhancedScrollbar* wavelengthSlider, FontCell* textFont,
                              FontCell* subscriptFont);
    // On: value becomes 100 z_T and nothing is clamped. Off: clamping again, value unchanged.
    void setFarField(bool on);
    // value becomes m z_T, m clamped to the multiple box's range and value to the slider's. Talbot mode only.
    void setTalbotMultiple(double m);
    // 2 d^2 / lambda from the linked sliders' current values; 0 when not linked.
    double talbotDistance() const;

    // Empty: the slider is never hit-tested as a whole; its parts are.
    Rect bounds() override;
    void draw() override;
    // A box being edited that the release misses commits first; then to the scroll bar, the value box and
    // the multiple box, which act on the value the commit left.
    void mouseReleased(int button, double x, double y) override;
    // To the value box, then the multiple box.
    void keyReleased(int pressed, int keyCode) override;
    void textTyped(wchar_t character) override;
    void endEditingUnlessAt(double x, double y) override;
    void controlChanged(Control& sender) override;

    EnhancedScrollbar* wavelengthSlider = nullptr; // not owned
    EnhancedScrollbar* periodSlider = nullptr;     // not owned
    std::unique_ptr<TalbotDistanceLabel> talbotLabel;
    bool talbotMode = false;
    bool farFieldMode = false;
    int rangePrecision = 0; // decimals of the minimum and maximum labels
    double minimum = 0.0;
    double maximum = 0.0;
    double value = 0.0;
    double displayScale = 1.0;
    Scrollbar scrollbar;
    Label minimumLabel;
    Label maximumLabel;
    std::unique_ptr<Label> equalsLabel;
    NumberBox valueBox;
    std::unique_ptr<NumberBox> talbotBox;
    Label caption;
    Label unitLabel;

private:
    void clampValue();
    void report();
    // Brings the bar's position and the boxes' numbers up to date with value (and z_T). Every draw does, and
    // so does every input before it reaches the parts: in a burst several events come between two frames, and
    // each must act on the value the one before left, not on the position and numbers last drawn.
    void followValue();
};

} // namespace wd
