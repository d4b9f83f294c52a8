#include "widgets/Fonts.h"

#include "platform/WindowSystem.h"

#include <FTGL/ftgl.h>
#include <GL/gl.h>

namespace wd {

namespace {

// Without a current context the driver has no strings to give.
bool renderingContextIsCurrent() { return glGetString(GL_VERSION) != nullptr; }

} // namespace

void FontDeleter::operator()(FTPolygonFont* font) const { delete font; }

bool openFont(FontCell& cell, const std::string& path, unsigned size, double depth, GlyphLists lists) {
    cell.font.reset(new FTPolygonFont(path.c_str()));
    // A glyph first measured while no context is current would keep an empty list and never show, so a font
    // opened without one draws its glyphs directly.
    cell.font->UseDisplayList(lists == GlyphLists::IfContextCurrent && renderingContextIsCurrent());
    // A missing or unreadable file leaves the font in error; FaceSize alone would not always say so.
    if (cell.font->Error() != 0 || !cell.font->FaceSize(size, 72)) return false;
    cell.font->Depth(static_cast<float>(depth));
    cell.font->CharMap(FT_ENCODING_UNICODE);
    return true;
}

void createFont(FontCell& cell, const std::string& path, unsigned size, double depth) {
    if (openFont(cell, path, size, depth)) return;
    windowSystem().showMessage("Error", "Can't set font FaceSize", MessageIcon::None);
    windowSystem().terminate(1);
}

Rect measureText(const FontCell* cell, std::wstring text) {
    if (cell == nullptr || cell->font == nullptr) return Rect{};
    const FTBBox box = cell->font->BBox(text.c_str(), -1, FTPoint(0, 0, 0), FTPoint(0, 0, 0));
    const FTPoint lower = box.Lower();
    const FTPoint upper = box.Upper();
    return Rect{lower.X(), lower.Y(), upper.X() - lower.X(), upper.Y() - lower.Y()};
}

void renderText(const FontCell* cell, std::wstring text) {
    if (cell == nullptr || cell->font == nullptr) return;
    cell->font->Render(text.c_str(), -1, FTPoint(0, 0, 0), FTPoint(0, 0, 0), FTGL::RENDER_ALL);
}

} // namespace wd
