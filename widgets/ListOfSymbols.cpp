/*
 * Edits a label's text at a caret index and draws it with its frame and its highlight or caret.
 * The editing operations work on text and cursor together, so that the caret keeps its place among
 * the characters. They do not look at the selection: an owner that wants typing to replace it must
 * clear the text and reset the cursor first.
 */
#include "widgets/ListOfSymbols.h"

#include "widgets/Fonts.h"

#include <GL/gl.h>

#include <algorithm>

namespace wd {

namespace {

// Behind a selected text: a strong blue, under which white and coloured digits stay legible.
constexpr Colour selectionColour{0.15, 0.35, 0.85};

} // namespace

ListOfSymbols::ListOfSymbols(double x, double y, Anchor horizontalAnchor, Anchor verticalAnchor)
    : Label(x, y, horizontalAnchor, verticalAnchor) {}

// An index equal to text.size() is valid, being the place after the last character. The -1 of a
// text not being edited fails, which switches the editing operations off.
bool ListOfSymbols::caretInText() const { return cursor >= 0 && std::size_t(cursor) <= text.size(); }

void ListOfSymbols::insertSymbol(wchar_t ch) {
    if (!caretInText()) return;
    // Only growth is refused: a longer text set by the owner stays whole and can still be
    // shortened. Below the limit, '5' inserted into "12" at cursor 1 gives "152" and cursor 2.
    if (text.size() >= static_cast<std::uint32_t>(maxLength)) return;
    text.insert(std::size_t(cursor), 1, ch);
    ++cursor;
}

void ListOfSymbols::deleteBeforeCursor() {
    // Cursor 0 must be turned away here, since the unsigned subtraction below would wrap to a huge
    // index.
    if (cursor <= 0 || text.empty() || !caretInText()) return;
    text.erase(std::size_t(cursor) - 1, 1);
    --cursor;
}

void ListOfSymbols::deleteAtCursor() {
    if (!caretInText() || text.empty()) return;
    // At the end of the text there is nothing to remove.
    if (std::size_t(cursor) < text.size()) text.erase(std::size_t(cursor), 1);
}

void ListOfSymbols::draw() {
    // Taken before the placeholder goes in, so the frame of an empty text follows the empty text's
    // own box.
    const Rect r = bounds();
    if (framed) {
        glColor4f(0.8f, 0.8f, 0.8f, 1.0f);
        glBegin(GL_LINE_LOOP);
        // This margin must equal frameMargin in NumberBox.cpp, or the number box answers clicks
        // over a different rectangle from the one drawn.
        glVertex2f(static_cast<float>(r.x - 5), static_cast<float>(r.y - 5));
        glVertex2f(static_cast<float>(r.x + r.width + 5), static_cast<float>(r.y - 5));
        glVertex2f(static_cast<float>(r.x + r.width + 5), static_cast<float>(r.y + r.height + 5));
        glVertex2f(static_cast<float>(r.x - 5), static_cast<float>(r.y + r.height + 5));
        glEnd();
    }

    // Drawn ahead of the glyphs, which would otherwise be painted over.
    if (selected && !text.empty()) {
        glColor4f(static_cast<float>(selectionColour.r), static_cast<float>(selectionColour.g),
                  static_cast<float>(selectionColour.b), 1.0f);
        glBegin(GL_QUADS);
        glVertex2f(static_cast<float>(r.x - 2), static_cast<float>(r.y - 2));
        glVertex2f(static_cast<float>(r.x + r.width + 2), static_cast<float>(r.y - 2));
        glVertex2f(static_cast<float>(r.x + r.width + 2), static_cast<float>(r.y + r.height + 2));
        glVertex2f(static_cast<float>(r.x - 2), static_cast<float>(r.y + r.height + 2));
        glEnd();
    }

    const float red = static_cast<float>(colour.r);
    const float green = static_cast<float>(colour.g);
    const float blue = static_cast<float>(colour.b);
    glColor4f(red, green, blue, 1.0f);
    glPushMatrix();

    // An empty text is measured as "1", so the caret has a height and the origin a place.
    const bool placeholder = text.empty();
    // textOrigin measures the member itself, so the placeholder has to be stored in it for a
    // moment.
    if (placeholder) text = L"1";
    const Rect o = textOrigin();
    glTranslatef(static_cast<float>(o.x), static_cast<float>(o.y), 0.0f);
    if (cursor != -1 && !selected) {
        double caretX = 0.0;
        // The clamp keeps a cursor beyond the end from reaching past the text; such a caret is
        // drawn after the last character.
        const std::wstring prefix = text.substr(0, std::min(std::size_t(cursor < 0 ? 0 : cursor), text.size()));
        if (!prefix.empty()) {
            const Rect m = measureText(font, prefix);
            caretX = m.width + m.x + 1.0; // one pixel right of the prefix's glyph box
        }
        glBegin(GL_LINES);
        glVertex2f(static_cast<float>(caretX), 0.0f);
        glVertex2f(static_cast<float>(caretX), static_cast<float>(o.height));
        glEnd();
    }
    glColor4f(red, green, blue, 1.0f);
    // Must come before renderText, or the placeholder would appear on screen and stay in the text.
    if (placeholder) text.clear();

    renderText(font, text);
    glPopMatrix();
}

} // namespace wd
