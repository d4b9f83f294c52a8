// Reads the program's texts from a screenshot: a text is looked for as the program's font draws it.
#pragma once

#include "tests/gui/GuiHarness.h"

#include <chrono>
#include <string>

namespace wd::gui {

struct TextMatch {
    // The share of the text's drawn pixels found inked at the best place, less the inked pixels there that
    // lie more than a pixel away from the text's own (as a share of the text's): 1 when the screenshot
    // shows exactly that text.
    double score = 0.0;
    int x = 0, y = 0;          // the lower-left corner of the text's glyphs at that place, in the drawing space
    int width = 0, height = 0; // of the glyphs' box
};

// Draws the text offscreen in the run folder's arial.ttf at the size, as the program draws its labels, and
// finds where in the region (drawing space, corners included) the screenshot's light pixels agree best with
// it, trying the quarter-pixel offsets a label may have. Light ink is red and green above 128, so white and
// yellow texts on black are read alike; dark ink is every channel below 80 (a button's black caption).
enum class Ink { Light, Dark };
TextMatch findText(const Screenshot& shot, const std::wstring& text, int x0, int y0, int x1, int y1,
                   Ink ink = Ink::Light, unsigned size = 24);

// A text counts as shown when it scores at least this.
inline constexpr double shownScore = 0.9;

// A text read from the screenshot: found in the region, and, for a number, matched better there than by
// every text that differs from it in one digit (by a margin of 0.04), since neighbouring digits share
// most of their strokes.
struct Reading {
    bool shown = false;
    TextMatch match;
    std::wstring closest; // the best of the texts one digit away, if the text has digits
    double closestScore = 0.0;
};
Reading readText(const Screenshot& shot, const std::wstring& text, int x0, int y0, int x1, int y1,
                 Ink ink = Ink::Light);
// The reading's scores, for a failure message.
std::string describe(const Reading& reading, const std::wstring& text);
std::string narrow(const std::wstring& text);

// The text is shown somewhere in the region: for waiting on it.
inline auto showsText(const std::wstring& text, int x0, int y0, int x1, int y1, Ink ink = Ink::Light) {
    return [=](const Screenshot& shot) { return readText(shot, text, x0, y0, x1, y1, ink).shown; };
}

} // namespace wd::gui
