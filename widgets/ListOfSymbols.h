// An editable one-line text: a label with a caret, a length limit and an optional grey frame.
#pragma once

#include "widgets/Label.h"

#include <cstdint>

namespace wd {

// Takes no input of its own: its owner (a number box) turns key releases into the editing operations
// and moves the caret. The editing operations act only while the caret is shown (cursor >= 0).
class ListOfSymbols : public Label {
public:
    ListOfSymbols(double x, double y, Anchor horizontalAnchor, Anchor verticalAnchor);

    // Inserts ch before the caret and advances it, unless the text already holds maxLength characters.
    void insertSymbol(wchar_t ch);
    // Backspace: removes the character before the caret and moves the caret back.
    void deleteBeforeCursor();
    // Delete: removes the character after the caret, if any; the caret stays.
    void deleteAtCursor();

    // The frame (grey, 5 pixels around the text), the highlight behind a selected text or else the caret (one
    // pixel right of the text before it), and the text, which stands where a Label would draw it. An empty
    // text is measured as "1" for the caret.
    void draw() override;

    // Index in text before which the next character goes; -1 while the text is not being edited.
    std::int32_t cursor = -1;
    // The longest text insertion produces; the number boxes use 6.
    std::int32_t maxLength = 6;
    bool framed = true;
    // The whole text is selected: drawn on the highlight, without a caret.
    bool selected = false;

private:
    // The caret lies within the text; owners keep it there, a caret beyond the end edits nothing.
    bool caretInText() const;
};

} // namespace wd
