#include "widgets/Fonts.h"

#include "platform/RegularFile.h"
#include "platform/WindowSystem.h"

#include <FTGL/ftgl.h>
#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace wd {

// What one font keeps of each text it has measured or drawn.
struct TextShape {
    std::optional<Rect> box;
    // x, y of the three corners of each triangle, from the baseline origin; empty until first drawn.
    std::optional<std::vector<GLfloat>> triangles;
};

struct TextShapes {
    // What the extractor appends: x, y, z of each corner of the triangles of the glyphs it is given, as one
    // triangle strip (see trianglesOfStrip). Declared before the extractor, which keeps a reference to it.
    std::vector<float> extracted;
    // The same face and size giving the triangles of its glyphs instead of drawing them: the triangles FTGL draws
    // for a glyph, with no driver involved. Null when it could not be opened.
    std::unique_ptr<FTTriangleExtractorFont> extractor;
    // x, y of the three corners of each of a glyph's triangles, from its own origin; one entry per character ever
    // drawn, so at most one per glyph of the face.
    std::unordered_map<wchar_t, std::vector<GLfloat>> glyphs;
    std::unordered_map<std::wstring, TextShape> texts;
};

namespace {

// A font keeps at most this many texts; the next one lets all kept texts go (numbers being dragged through
// their range give a new text on nearly every frame). Their glyphs stay.
constexpr std::size_t kKeptTexts = 512;

// Without a current context the driver has no strings to give.
bool renderingContextIsCurrent() { return glGetString(GL_VERSION) != nullptr; }

void drawDirectly(FTPolygonFont& font, const std::wstring& text) {
    font.Render(text.c_str(), -1, FTPoint(0, 0, 0), FTPoint(0, 0, 0), FTGL::RENDER_ALL);
}

struct Corner {
    GLfloat x, y;
    bool operator==(const Corner&) const = default;
};

// The triangles of a triangle strip in which FTGL's extractor joins the pieces of a glyph's tessellation: a piece
// of triangles or a strip begins and ends with a repeated corner, and a fan repeats its centre around each of its
// triangles, which the strip then holds twice. Each triangle FTGL draws once: those without two equal corners,
// less the second of two with the same corners in a row.
std::vector<GLfloat> trianglesOfStrip(const std::vector<Corner>& strip) {
    std::vector<GLfloat> corners;
    std::array<Corner, 3> last{};
    bool anyKept = false;
    for (std::size_t i = 2; i < strip.size(); ++i) {
        const Corner& a = strip[i - 2];
        const Corner& b = strip[i - 1];
        const Corner& c = strip[i];
        if (a == b || b == c || a == c) continue;
        std::array<Corner, 3> sorted{a, b, c};
        std::sort(sorted.begin(), sorted.end(),
                  [](const Corner& p, const Corner& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); });
        if (anyKept && sorted == last) continue;
        last = sorted;
        anyKept = true;
        for (const Corner& corner : {a, b, c}) {
            corners.push_back(corner.x);
            corners.push_back(corner.y);
        }
    }
    return corners;
}

// The triangles of one character's glyph from its origin, taken from the extractor once.
const std::vector<GLfloat>& glyphTriangles(TextShapes& shapes, wchar_t character) {
    auto kept = shapes.glyphs.find(character);
    if (kept != shapes.glyphs.end()) return kept->second;
    shapes.extracted.clear();
    const wchar_t alone[2] = {character, L'\0'};
    shapes.extractor->Render(alone, -1, FTPoint(0, 0, 0), FTPoint(0, 0, 0), FTGL::RENDER_ALL);
    std::vector<Corner> strip;
    strip.reserve(shapes.extracted.size() / 3);
    for (std::size_t i = 0; i + 2 < shapes.extracted.size(); i += 3)
        strip.push_back(Corner{shapes.extracted[i], shapes.extracted[i + 1]});
    shapes.extracted.clear();
    return shapes.glyphs.emplace(character, trianglesOfStrip(strip)).first->second;
}

// The text's triangles: each glyph's own, moved to where the pen stands when FTGL draws it. The pen starts at 0 and
// moves on by each glyph's advance and its kerning with the next character, as FTGL moves it; a corner lies at the
// pen's position in single precision plus the glyph's corner, rounded once, as FTGL's extractor places it in a
// text.
std::vector<GLfloat> textTriangles(TextShapes& shapes, const std::wstring& text) {
    std::vector<GLfloat> corners;
    double pen = 0.0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::vector<GLfloat>& glyph = glyphTriangles(shapes, text[i]);
        const double penX = static_cast<float>(pen);
        for (std::size_t k = 0; k + 1 < glyph.size(); k += 2) {
            corners.push_back(static_cast<GLfloat>(penX + glyph[k]));
            corners.push_back(glyph[k + 1]);
        }
        // One character's advance, with its kerning against the one after it.
        pen += shapes.extractor->Advance(text.c_str() + i, 1, FTPoint(0, 0, 0));
    }
    return corners;
}

// The kept shape of the text, made when the font keeps none yet; null for a cell without a font.
TextShape* shapeOf(const FontCell* cell, const std::wstring& text) {
    if (cell == nullptr || cell->font == nullptr || cell->shapes == nullptr) return nullptr;
    auto& texts = cell->shapes->texts;
    auto kept = texts.find(text);
    if (kept != texts.end()) return &kept->second;
    if (texts.size() >= kKeptTexts) texts.clear();
    return &texts[text];
}

// A font file larger than this holds no face the program could use: its faces take well under a megabyte, and the
// largest TrueType faces of whole scripts a few tens of megabytes.
constexpr std::uint64_t kLargestFontFile = std::uint64_t{64} << 20;

// The bytes of the font file, read whole from a regular file that the open never waits for (a FIFO under a font's
// name would otherwise hold the start for ever); empty when the file cannot be read so.
std::vector<unsigned char> readFontFile(const std::string& path) {
    std::vector<unsigned char> bytes;
    RegularFile file = RegularFile::openForReading(path);
    if (!file.opened() || file.readWhole(bytes, kLargestFontFile) != FileRead::Done) bytes.clear();
    return bytes;
}

// Sizes the opened font (72 dpi); false when the file could not be read or the face cannot be sized.
bool sizeFont(FTFont& font, unsigned size, double depth) {
    // A missing or unreadable file leaves the font in error; FaceSize alone would not always say so.
    if (font.Error() != 0 || !font.FaceSize(size, 72)) return false;
    font.Depth(static_cast<float>(depth));
    font.CharMap(FT_ENCODING_UNICODE);
    return true;
}

Rect measuredBox(FTPolygonFont& font, const std::wstring& text) {
    const FTBBox box = font.BBox(text.c_str(), -1, FTPoint(0, 0, 0), FTPoint(0, 0, 0));
    const FTPoint lower = box.Lower();
    const FTPoint upper = box.Upper();
    return Rect{lower.X(), lower.Y(), upper.X() - lower.X(), upper.Y() - lower.Y()};
}

} // namespace

void FontDeleter::operator()(FTPolygonFont* font) const { delete font; }
void FontDeleter::operator()(TextShapes* shapes) const { delete shapes; }

bool openFont(FontCell& cell, const std::string& path, unsigned size, double depth, GlyphLists lists) {
    // Both fonts of the cell read the file's bytes from memory, so they go before the bytes do. A file that cannot
    // be read leaves no bytes, and the font made of them is in error.
    cell.font.reset();
    cell.shapes.reset();
    cell.fontFile = readFontFile(path);
    cell.shapes.reset(new TextShapes);
    cell.font.reset(new FTPolygonFont(cell.fontFile.data(), cell.fontFile.size()));
    // A glyph first measured while no context is current would keep an empty list and never show, so a font
    // opened without one draws its glyphs directly.
    cell.font->UseDisplayList(lists == GlyphLists::IfContextCurrent && renderingContextIsCurrent());
    if (!sizeFont(*cell.font, size, depth)) return false;
    auto extractor =
        std::make_unique<FTTriangleExtractorFont>(cell.fontFile.data(), cell.fontFile.size(), cell.shapes->extracted);
    if (sizeFont(*extractor, size, depth)) cell.shapes->extractor = std::move(extractor);
    return true;
}

void createFont(FontCell& cell, const std::string& path, unsigned size, double depth) {
    if (openFont(cell, path, size, depth)) return;
    windowSystem().showMessage("Error", "Can't set font FaceSize", MessageIcon::None);
    windowSystem().terminate(1);
}

Rect measureText(const FontCell* cell, const std::wstring& text) {
    TextShape* shape = shapeOf(cell, text);
    if (shape == nullptr) return cell && cell->font ? measuredBox(*cell->font, text) : Rect{};
    if (!shape->box) shape->box = measuredBox(*cell->font, text);
    return *shape->box;
}

void renderText(const FontCell* cell, const std::wstring& text) {
    if (cell == nullptr || cell->font == nullptr) return;
    TextShape* shape = shapeOf(cell, text);
    if (shape != nullptr && !shape->triangles && cell->shapes->extractor)
        shape->triangles = textTriangles(*cell->shapes, text);
    if (shape == nullptr || !shape->triangles) {
        drawDirectly(*cell->font, text);
        return;
    }
    const std::vector<GLfloat>& corners = *shape->triangles;
    if (corners.empty()) return;
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, corners.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(corners.size() / 2));
    glPopClientAttrib();
}

} // namespace wd
