// Creating polygon fonts from TrueType files and measuring and drawing wide strings with them.
#pragma once

#include "widgets/Control.h"
#include "widgets/FontCell.h"

#include <string>

namespace wd {

// Whether a font keeps each glyph, once tessellated, as a display list: drawing it is then one call instead of a
// tessellation per glyph on every frame. The lists belong to the context current when the glyph is first measured
// or drawn.
enum class GlyphLists {
    // When a rendering context is current as the font is opened. The font is then measured and drawn only while
    // that context is current. Opened without a context, it keeps no lists, as with Never.
    IfContextCurrent,
    // Never: every glyph is tessellated anew each time it is drawn, so the font serves any context, or none.
    Never,
};

// Creates the font into the cell from the file's bytes, which the cell keeps, and sizes it (72 dpi, so size N gives
// N-pixel glyphs). The file is read whole from a regular file only (a link is followed), never waiting: a folder,
// FIFO or device under its name is a file that cannot be read. Returns false when the file cannot be read or the
// face cannot be sized; the font stays in the cell.
bool openFont(FontCell& cell, const std::string& path, unsigned size, double depth,
              GlyphLists lists = GlyphLists::IfContextCurrent);

// openFont (keeping lists when a context is current), and on failure the "Can't set font FaceSize" box followed by the
// end of the program (status 1).
void createFont(FontCell& cell, const std::string& path, unsigned size, double depth);

// The glyph box of the whole string relative to the start of its baseline: x, y are its lower corner.
// Each text is measured once per font: later calls with the same text give the kept box.
Rect measureText(const FontCell* cell, const std::wstring& text);

// Draws the string in the current colour with its baseline starting at the modelview origin.
// The first drawing of a text puts together the triangles FTGL gives for its glyphs (each glyph's taken from FTGL
// once, without the driver); every drawing draws these kept triangles at once, the same pixels in one driver call
// instead of one call per glyph. Needs a current rendering context; the kept triangles serve any context.
void renderText(const FontCell* cell, const std::wstring& text);

} // namespace wd
