// Liberation Sans opened once per size for tests that measure or draw text; measuring needs no context.
#pragma once

#include "widgets/FontCell.h"
#include "widgets/Fonts.h"

#include <map>

namespace wd::test {

inline const char* const testFontPath = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// The cell of that size, or null when the font cannot be opened. Cells live until the process ends and serve
// the offscreen contexts of one test after another, so they keep no glyphs in any one context's lists.
inline FontCell* testFont(unsigned size) {
    static std::map<unsigned, FontCell> cells;
    static std::map<unsigned, bool> opened;
    if (!opened.contains(size)) opened[size] = openFont(cells[size], testFontPath, size, 16.0, GlyphLists::Never);
    return opened[size] ? &cells[size] : nullptr;
}

} // namespace wd::test
