// A cell holding one font, so widgets can keep its address before the font exists.
#pragma once

#include <memory>
#include <vector>

class FTPolygonFont;

namespace wd {

struct TextShapes;

// Deletes a font and its shapes where their types are complete (widgets/Fonts.cpp).
struct FontDeleter {
    void operator()(FTPolygonFont* font) const;
    void operator()(TextShapes* shapes) const;
};

// Owns its font: the font goes with the cell, or when createFont fills the cell again.
struct FontCell {
    // The font file's bytes, from which both fonts of the cell read their glyphs while they live: declared first,
    // so that it goes last.
    std::vector<unsigned char> fontFile;
    std::unique_ptr<FTPolygonFont, FontDeleter> font; // empty until createFont fills it
    // The texts of this font measured and drawn so far (see measureText and renderText); openFont empties it.
    std::unique_ptr<TextShapes, FontDeleter> shapes;
};

} // namespace wd
