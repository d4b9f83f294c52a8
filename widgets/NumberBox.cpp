#include "widgets/NumberBox.h"

#include "platform/KeyCodes.h"
#include "widgets/NumberText.h"

#include <optional>

namespace wd {

NumberBox::NumberBox(double x, double y, Anchor horizontalAnchor, Anchor verticalAnchor)
    : Control(x, y, horizontalAnchor, verticalAnchor), symbols(x, y, horizontalAnchor, verticalAnchor) {
    symbols.maxLength = 6;
}

void NumberBox::setPosition(double newX, double newY) {
    Control::setPosition(newX, newY);
    symbols.setPosition(newX, newY);
}

void NumberBox::showValue() { symbols.text = formatFixed(value, precision); }

Rect NumberBox::bounds() {
    if (!editing) showValue();
    return symbols.bounds();
}

void NumberBox::draw() {
    // While editing, the typed text stays.
    if (!editing) showValue();
    symbols.draw();
}

void NumberBox::mouseReleased(int button, double px, double py) {
    if (!enabled || button != 1) return;
    // The text as last drawn or measured: what the user sees and clicks on.
    if (contains(symbols.bounds(), px, py)) {
        // Also while editing: the typed text starts over from the value.
        editing = true;
        showValue();
        symbols.cursor = 0;
        return;
    }
    if (editing) commit();
}

void NumberBox::keyReleased(int pressed, int keyCode) {
    if (!enabled || pressed != 0 || !editing) return;
    const int digit0 = static_cast<int>(vk::Digit0);
    if (keyCode >= digit0 && keyCode <= static_cast<int>(vk::Digit9)) {
        symbols.insertSymbol(static_cast<wchar_t>(L'0' + (keyCode - digit0)));
        return;
    }
    switch (keyCode) {
    case static_cast<int>(vk::FullStop):
        symbols.insertSymbol(L'.');
        break;
    case static_cast<int>(vk::Delete):
        symbols.deleteAtCursor();
        break;
    case static_cast<int>(vk::Backspace):
        symbols.deleteBeforeCursor();
        break;
    case static_cast<int>(vk::Enter):
        commit();
        break;
    case static_cast<int>(vk::Left):
        if (symbols.cursor > 0) --symbols.cursor;
        break;
    case static_cast<int>(vk::Right):
        if (std::size_t(symbols.cursor) != symbols.text.size()) ++symbols.cursor;
        break;
    default:
        break; // the numeric keypad, the minus key and every other key
    }
}

void NumberBox::commit() {
    editing = false;
    // Read into a temporary: unreadable text keeps the old value.
    if (const std::optional<double> typed = readLeadingNumber(symbols.text)) value = *typed;
    symbols.cursor = -1;
    if (!unbounded) {
        if (value < minimum) value = minimum;
        if (value > maximum) value = maximum;
    }
    if (processor != nullptr) processor->controlChanged(*this);
}

} // namespace wd
