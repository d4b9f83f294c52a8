/*
 * Runs a number field that is either idle, its text rewritten from value at each measuring or
 * drawing, or editing, its text left to the user. A click starts editing, typed characters and
 * keys change the text through symbols, and commit or cancel returns to idle. The edited flag
 * records whether the text was changed meanwhile, and so whether commit reads it at all.
 */
#include "widgets/NumberBox.h"

#include "platform/KeyCodes.h"
#include "widgets/Fonts.h"
#include "widgets/NumberText.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace wd {

namespace {

// The frame stands this far outside the text on every side (see ListOfSymbols::draw).
constexpr double frameMargin = 5.0;

// No sign or exponent can be typed. The comma is let through as it is and becomes a point in
// commit.
bool typable(wchar_t c) { return (c >= L'0' && c <= L'9') || c == L'.' || c == L','; }

} // namespace

NumberBox::NumberBox(double x, double y, Anchor horizontalAnchor, Anchor verticalAnchor)
    : Control(x, y, horizontalAnchor, verticalAnchor), symbols(x, y, horizontalAnchor, verticalAnchor) {
    symbols.maxLength = 6;
}

void NumberBox::setPosition(double newX, double newY) {
    // Both positions must move together: the layout knows this control, but measuring and drawing
    // go through symbols.
    Control::setPosition(newX, newY);
    symbols.setPosition(newX, newY);
}

void NumberBox::showValue() { symbols.text = formatFixed(value, precision); }

Rect NumberBox::bounds() {
    if (!editing) showValue();
    return symbols.bounds();
}

Rect NumberBox::frame() {
    const Rect r = bounds();
    return Rect{r.x - frameMargin, r.y - frameMargin, r.width + 2.0 * frameMargin, r.height + 2.0 * frameMargin};
}

Rect NumberBox::answeringFrame() { return drawnFrame ? *drawnFrame : frame(); }

void NumberBox::draw() {
    // While editing, the typed text stays.
    if (!editing) showValue();
    drawnFrame = frame();
    symbols.draw();
}

// Compares the click with the text's start and with the caret place after each prefix. With places
// at 100, 109 and 117, a click at 112 is 12, 3 and 5 away and gives index 1. On a tie the earlier
// index stays.
std::int32_t NumberBox::nearestBoundary(double px) {
    const Rect o = symbols.textOrigin();
    std::int32_t nearest = 0;
    double distance = std::abs(px - o.x);
    for (std::size_t i = 1; i <= symbols.text.size(); ++i) {
        // Where the caret is drawn after the first i characters.
        const Rect m = measureText(symbols.font, symbols.text.substr(0, i));
        const double d = std::abs(px - (o.x + m.x + m.width + 1.0));
        if (d < distance) {
            distance = d;
            nearest = static_cast<std::int32_t>(i);
        }
    }
    return nearest;
}

void NumberBox::mouseReleased(int button, double px, double py) {
    if (!enabled || button != 1) return;
    if (contains(answeringFrame(), px, py)) {
        if (editing) {
            symbols.selected = false;
            symbols.cursor = nearestBoundary(px);
            return;
        }
        editing = true;
        edited = false;
        // Refreshed before the caret is set, since the caret's index is the length of this text.
        showValue();
        symbols.selected = true;
        symbols.cursor = static_cast<std::int32_t>(symbols.text.size());
        return;
    }
    if (editing) commit();
}

void NumberBox::endEditingUnlessAt(double px, double py) {
    // The counterpart of the outside click in mouseReleased, for any button; it does not start
    // editing or move the caret.
    if (enabled && editing && !contains(answeringFrame(), px, py)) commit();
}

void NumberBox::replaceSelection() {
    if (!symbols.selected) return;
    symbols.selected = false;
    symbols.text.clear();
    // The caret stood at the end of the old text, for example 4 in "1.50". Left there it would lie
    // outside the emptied text and insertSymbol would refuse the character.
    symbols.cursor = 0;
}

void NumberBox::textTyped(wchar_t character) {
    if (!enabled || !editing || !typable(character)) return;
    replaceSelection();
    // Counted after the selection is gone, so growth means the character went in; one refused at
    // maxLength does not mark the text as edited.
    const std::size_t before = symbols.text.size();
    symbols.insertSymbol(character);
    edited = edited || symbols.text.size() != before;
}

void NumberBox::keyReleased(int pressed, int keyCode) {
    if (!enabled || pressed != 0 || !editing) return;
    // The keys handled here can only shorten the text, so a changed length is enough to detect an
    // edit; caret moves leave it equal.
    const std::size_t before = symbols.text.size();
    switch (keyCode) {
    case static_cast<int>(vk::Delete):
        if (symbols.selected)
            replaceSelection();
        else
            symbols.deleteAtCursor();
        break;
    case static_cast<int>(vk::Backspace):
        if (symbols.selected)
            replaceSelection();
        else
            symbols.deleteBeforeCursor();
        break;
    case static_cast<int>(vk::Enter):
        commit();
        // Returns past the length comparison at the end: commit has cleared edited, and a text
        // rewritten since would count as a new edit.
        return;
    case static_cast<int>(vk::Escape):
        cancel();
        return;
    case static_cast<int>(vk::Left):
        // The selection ends at its start.
        if (symbols.selected)
            symbols.cursor = 0;
        else if (symbols.cursor > 0)
            --symbols.cursor;
        symbols.selected = false;
        break;
    case static_cast<int>(vk::Right):
        // The caret stands at the selection's end already.
        if (!symbols.selected && std::size_t(symbols.cursor) != symbols.text.size()) ++symbols.cursor;
        symbols.selected = false;
        break;
    default:
        break; // characters come as text; every other key does nothing
    }
    edited = edited || symbols.text.size() != before;
}

// Editing ends first, then the text is rebuilt from value, which drops whatever was typed.
void NumberBox::cancel() {
    editing = false;
    edited = false;
    symbols.selected = false;
    symbols.cursor = -1;
    showValue();
}

void NumberBox::commit() {
    // Reading an untouched text back would lose digits: 1.23456 at precision 2 is shown as "1.23",
    // and value would become that.
    if (!edited) {
        // Nothing typed: the value stays as it is, unread and unreported.
        cancel();
        return;
    }
    // The box is idle before the owner hears of the change, so an owner that measures or draws it
    // in the handler gets the text of the new value.
    editing = false;
    edited = false;
    symbols.selected = false;
    symbols.cursor = -1;
    std::wstring typed = symbols.text;
    std::replace(typed.begin(), typed.end(), L',', L'.');
    // Read into a temporary: unreadable text keeps the old value.
    if (const std::optional<double> number = readLeadingNumber(typed)) value = *number;
    // With maximum 10, "12,5" is read as 12.5 and becomes 10. The text still holds what was typed
    // until the next bounds or draw rewrites it.
    if (!unbounded) {
        if (value < minimum) value = minimum;
        if (value > maximum) value = maximum;
    }
    if (processor != nullptr) processor->controlChanged(*this);
}

} // namespace wd
