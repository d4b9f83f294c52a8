// A framed number the user can retype: click to edit, type its characters, Enter or a click outside to commit.
#pragma once

#include "widgets/Control.h"
#include "widgets/ListOfSymbols.h"

#include <cstdint>
#include <optional>

namespace wd {

// Idle: the text follows value and no caret shows. A left-button release on the frame starts editing with
// the whole text selected, drawn highlighted; the first character typed replaces it, Backspace or Delete
// clears it, Left and Right end the selection at its start or its end. A release on the frame while editing
// puts the caret at the nearest character boundary. The characters typed are the digits, "." and ",", both
// taken as the decimal point; they arrive as text (textTyped), the editing keys as key releases. Enter, or
// a left-button release outside the frame, commits: an edited text is read from its start into value (kept
// when nothing can be read), clamped unless unbounded, and the box reports, on every commit of an edited
// text; a text that was not edited ends editing with value unchanged and no report. Escape ends editing
// without reading the text: the box shows value again, unchanged, and reports nothing. Disabled, the box
// ignores clicks, keys and text.
//
// A release is on the box when it lies on the frame as the box was last drawn: what the user saw and aimed at.
// A commit made for that same release (a short number typed becomes a longer one) changes the text, and with it
// the frame the next drawing gives, but not where the box answers until then. Before its first drawing the box
// answers over its frame as measured now.
class NumberBox : public Control {
public:
    NumberBox(double x, double y, Anchor horizontalAnchor, Anchor verticalAnchor);

    // Moves the text: the box draws and measures its symbols and answers over their frame.
    void setPosition(double x, double y) override;
    // The text's rectangle, after bringing an idle text up to date with value; what the layout places by.
    Rect bounds() override;
    // The frame drawn around the text as it is now, margin included. An empty text's frame is the square drawn
    // around its point.
    Rect frame();
    void draw() override;
    void mouseReleased(int button, double x, double y) override;
    void keyReleased(int pressed, int keyCode) override;
    void textTyped(wchar_t character) override;
    // Commits while editing unless (x, y) lies on the frame.
    void endEditingUnlessAt(double x, double y) override;

    std::uint32_t precision = 0; // digits after the decimal point
    double minimum = 0.0;
    double value = 0.0; // an owner that writes it directly clamps it itself
    double maximum = 0.0;
    // Text, caret, selection, frame, font and colour; the font and colour are the owner's to set.
    ListOfSymbols symbols;
    bool editing = false;
    bool unbounded = false; // when set, value is never clamped
    bool enabled = true;

private:
    void showValue();
    void commit();
    // Ends editing without reading the text.
    void cancel();
    // Where a release counts as on the box: the frame last drawn, else the frame now.
    Rect answeringFrame();
    // Removes the selected text, so what comes next replaces it.
    void replaceSelection();
    // The caret index whose boundary lies nearest to x.
    std::int32_t nearestBoundary(double x);

    // Since editing started, a character was typed or removed.
    bool edited = false;
    // The frame of the last drawing; none before the first.
    std::optional<Rect> drawnFrame;
};

} // namespace wd
