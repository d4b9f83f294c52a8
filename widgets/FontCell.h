// A cell holding one font, so widgets can keep its address before the font exists.
#pragma once

#include <memory>

class FTPolygonFont;

namespace wd {

// Deletes a font where its type is complete (widgets/Fonts.cpp).
struct FontDeleter {
    void operator()(FTPolygonFont* font) const;
};

// Owns its font: the font goes with the cell, or when createFont fills the cell again.
struct FontCell {
    std::unique_ptr<FTPolygonFont, FontDeleter> font; // empty until createFont fills it
};

} // namespace wd
