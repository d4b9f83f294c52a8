// A cell holding one font, so widgets can keep its address before the font exists.
#pragma once

class FTPolygonFont;

namespace wd {

struct FontCell {
    FTPolygonFont* font = nullptr; // empty until createFont fills it
};

} // namespace wd
