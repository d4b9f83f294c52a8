#include "widgets/Fonts.h"

#include "platform/RegularFile.h"
#include "platform/WindowSystem.h"

#include <FTGL/ftgl.h>
#include <GL/gl.h>

#include <cmath>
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
    // The same face and size drawing every glyph directly, read back once per text: the driver does not give
    // back what display lists draw in feedback mode. Null when it could not be opened.
    std::unique_ptr<FTPolygonFont> unlisted;
    std::unordered_map<std::wstring, TextShape> texts;
};

namespace {

// A font keeps at most this many texts; the next one lets all kept texts go (numbers being dragged through
// their range give a new text on nearly every frame).
constexpr std::size_t kKeptTexts = 512;

// The feedback view: one unit is one window unit within +-kFeedbackReach of the origin, where scaling by
// 1 / kFeedbackReach and back are exact, so the glyphs' coordinates come back unchanged.
constexpr GLint kFeedbackReach = 4096;
// Floats the first feedback buffer holds; it doubles on overflow up to the last size.
constexpr GLsizei kFirstFeedbackFloats = 1 << 14;
constexpr GLsizei kLastFeedbackFloats = 1 << 24;

// Without a current context the driver has no strings to give.
bool renderingContextIsCurrent() { return glGetString(GL_VERSION) != nullptr; }

void drawDirectly(FTPolygonFont& font, const std::wstring& text) {
    font.Render(text.c_str(), -1, FTPoint(0, 0, 0), FTPoint(0, 0, 0), FTGL::RENDER_ALL);
}

// The filled triangles of a feedback buffer as corner coordinates; nothing when it holds anything else.
std::optional<std::vector<GLfloat>> trianglesOf(const std::vector<GLfloat>& feedback, GLint used) {
    std::vector<GLfloat> triangles;
    GLint i = 0;
    while (i < used) {
        const auto token = static_cast<GLint>(feedback[i++]);
        if (token == GL_PASS_THROUGH_TOKEN) {
            ++i;
            continue;
        }
        if (token != GL_POLYGON_TOKEN || i >= used) return std::nullopt;
        const auto corners = static_cast<GLint>(feedback[i++]);
        if (corners < 3 || i + 3 * corners > used) return std::nullopt;
        // A polygon as the fan of triangles from its first corner.
        for (GLint k = 1; k + 1 < corners; ++k)
            for (GLint c : {0, k, k + 1}) {
                triangles.push_back(feedback[i + 3 * c]);
                triangles.push_back(feedback[i + 3 * c + 1]);
            }
        i += 3 * corners;
    }
    return triangles;
}

// The triangles the font draws for the text, read back through feedback mode under a transform that keeps
// every coordinate as it is. Nothing when the text reaches beyond the feedback view or the driver cannot
// give them; the caller then draws the glyphs directly.
std::optional<std::vector<GLfloat>> captureTriangles(FTPolygonFont& font, const std::wstring& text, const Rect& box) {
    const double reach = kFeedbackReach - 1;
    if (std::abs(box.x) > reach || std::abs(box.y) > reach || std::abs(box.x + box.width) > reach ||
        std::abs(box.y + box.height) > reach)
        return std::nullopt;
    GLint largestView[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largestView);
    if (largestView[0] < 2 * kFeedbackReach || largestView[1] < 2 * kFeedbackReach) return std::nullopt;

    glPushAttrib(GL_VIEWPORT_BIT | GL_TRANSFORM_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    const float shrink = 1.0f / kFeedbackReach;
    glScalef(shrink, shrink, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Window x = (clip x + 1) * reach - reach: the scale back to window units, and no shift.
    glViewport(-kFeedbackReach, -kFeedbackReach, 2 * kFeedbackReach, 2 * kFeedbackReach);
    std::optional<std::vector<GLfloat>> triangles;
    for (GLsizei size = kFirstFeedbackFloats; size <= kLastFeedbackFloats && !triangles; size *= 2) {
        std::vector<GLfloat> feedback(static_cast<std::size_t>(size));
        glFeedbackBuffer(size, GL_3D, feedback.data());
        glRenderMode(GL_FEEDBACK);
        drawDirectly(font, text);
        const GLint used = glRenderMode(GL_RENDER);
        if (used < 0) continue; // the buffer overflowed
        triangles = trianglesOf(feedback, used);
        if (!triangles) break;
    }
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
    return triangles;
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
bool sizeFont(FTPolygonFont& font, unsigned size, double depth) {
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
    auto unlisted = std::make_unique<FTPolygonFont>(cell.fontFile.data(), cell.fontFile.size());
    unlisted->UseDisplayList(false);
    if (sizeFont(*unlisted, size, depth)) cell.shapes->unlisted = std::move(unlisted);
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
    if (shape != nullptr && !shape->triangles && cell->shapes->unlisted && renderingContextIsCurrent()) {
        if (!shape->box) shape->box = measuredBox(*cell->font, text);
        shape->triangles = captureTriangles(*cell->shapes->unlisted, text, *shape->box);
    }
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
