// A framed number the user can retype: click to edit, digits and "." to type, Enter or a click outside to commit.
#pragma once

#include "widgets/Control.h"
#include "widgets/ListOfSymbols.h"

#include <cstdint>

namespace wd {

// Idle: the text follows value and no caret shows. Editing (after a left-button release inside the text):
// key releases edit the typed text, which draws leave alone. Enter, or a left-button release outside,
// commits: the number read from the start of the text becomes value (kept when nothing can be read),
// clamped unless unbounded, and the box reports, on every commit. Only the main keyboard's digits and full
// stop type; the numeric keypad and the minus key are ignored. Disabled, the box ignores clicks and keys.
class NumberBox : public Control {
public:
    NumberBox(double x, double y, Anchor horizontalAnchor, Anchor verticalAnchor);

    // Moves the text: everything the box draws, measures and hit-tests is its symbols.
    void setPosition(double x, double y) override;
    // The text's rectangle, after bringing an idle text up to date with value.
    Rect bounds() override;
    void draw() override;
    void mouseReleased(int button, double x, double y) override;
    void keyReleased(int pressed, int keyCode) override;

    std::uint32_t precision = 0; // digits after the decimal point
    double minimum = 0.0;
    double value = 0.0; // an owner that writes it directly clamps it itself
    double maximum = 0.0;
    // Text, caret, frame, font and colour; the font and colour are the owner's to set.
    ListOfSymbols symbols;
    bool editing = false;
    bool unbounded = false; // when set, value is never clamped
    bool enabled = true;

private:
    void showValue();
    void commit();
};

} // namespace wd
