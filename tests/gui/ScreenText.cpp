/*
 * Finds a text in a screenshot by drawing it offscreen with the widgets' own font code and sliding
 * the resulting mask over a region, scoring how well the ink agrees at each place. The mask is
 * drawn anew for each sub-pixel offset, on a context and fonts kept between calls. A reading goes
 * further: it searches for the text, then searches around the place found for the same text with
 * one digit changed, and accepts the text only if it clearly beats those rivals.
 */
#include "tests/gui/ScreenText.h"

#include "tests/support/OffscreenContext.h"
#include "widgets/Fonts.h"

#include <GL/gl.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace wd::gui {
namespace {

// Lit pixels of a picture, top row first.
struct Mask {
    int width = 0, height = 0;
    std::vector<std::uint8_t> lit;
    // Does no bounds check: callers keep x and y inside width and height.
    bool at(int x, int y) const { return lit[static_cast<std::size_t>(y) * width + x] != 0; }
};

// Blue is ignored, so yellow counts as light just as white does.
bool light(int r, int g) { return r > 128 && g > 128; }

// The text drawn white on black with its baseline at (20 + dx, 40 + dy), cut to its lit pixels.
Mask drawnText(const std::wstring& text, unsigned size, double dx, double dy) {
    // Both statics live until the process exits. The fonts are declared after the context, so they
    // are destroyed before it.
    static test::OffscreenContext gl(1024, 128);
    static std::map<unsigned, std::unique_ptr<FontCell>> fonts;
    auto& font = fonts[size];
    if (!font) {
        font = std::make_unique<FontCell>();
        openFont(*font, (runFolder() / "arial.ttf").string(), size, 16.0);
    }
    glViewport(0, 0, gl.width, gl.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel, so a dx of 0.25 moves the text by a quarter pixel. Text running past
    // column 1023 is cut off and missing from the mask.
    glOrtho(0, gl.width, 0, gl.height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(1, 1, 1);
    glTranslated(20 + dx, 40 + dy, 0);
    renderText(font.get(), text);
    glFinish();
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(gl.width) * gl.height * 4);
    glReadPixels(0, 0, gl.width, gl.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());

    int minX = gl.width, maxX = -1, minRow = gl.height, maxRow = -1;
    auto lit = [&](int x, int row) {
        // glReadPixels returns the bottom row first, so the row is flipped here to count from the
        // top.
        const std::size_t i = (static_cast<std::size_t>(gl.height - 1 - row) * gl.width + x) * 4;
        return light(rgba[i], rgba[i + 1]);
    };
    for (int row = 0; row < gl.height; ++row)
        for (int x = 0; x < gl.width; ++x)
            if (lit(x, row)) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minRow = std::min(minRow, row), maxRow = std::max(maxRow, row);
            }
    Mask mask;
    // Nothing was lit, as with a text of spaces: the empty mask, of width 0, tells findText to
    // give up.
    if (maxX < 0) return mask;
    mask.width = maxX - minX + 1;
    mask.height = maxRow - minRow + 1;
    mask.lit.resize(static_cast<std::size_t>(mask.width) * mask.height);
    for (int row = 0; row < mask.height; ++row)
        for (int x = 0; x < mask.width; ++x)
            mask.lit[static_cast<std::size_t>(row) * mask.width + x] = lit(minX + x, minRow + row);
    return mask;
}

} // namespace

TextMatch findText(const Screenshot& shot, const std::wstring& text, int x0, int y0, int x1, int y1, Ink ink,
                   unsigned size) {
    TextMatch best;
    best.score = -1.0;
    if (shot.width == 0) return best;
    // The region as screenshot rows, top first: drawing-space y is height - row.
    const int top = std::max(0, shot.height - y1), bottom = std::min(shot.height - 1, shot.height - y0);
    // Clipping to the screenshot lets callers pass a region that reaches past its edges, as
    // readText may when it widens a match near a border.
    const int left = std::max(0, x0), right = std::min(shot.width - 1, x1);
    // The screenshot's inked pixels, top row first.
    std::vector<std::uint8_t> inked(static_cast<std::size_t>(shot.width) * shot.height);
    for (std::size_t i = 0; i < inked.size(); ++i) {
        const std::uint8_t* p = &shot.rgb[i * 3];
        inked[i] = ink == Ink::Light ? light(p[0], p[1]) : (p[0] < 80 && p[1] < 80 && p[2] < 80);
    }
    // The edge pixels that pass the light threshold depend on where the text falls within a pixel,
    // so sixteen quarter-pixel offsets are tried.
    for (double dx : {0.0, 0.25, 0.5, 0.75})
        for (double dy : {0.0, 0.25, 0.5, 0.75}) {
            const Mask t = drawnText(text, size, dx, dy);
            if (t.width == 0) return best;
            // The text's pixels grown by one on every side: ink there is a rounding of the text's edge.
            Mask grown = t;
            for (int ty = 0; ty < t.height; ++ty)
                for (int tx = 0; tx < t.width; ++tx) {
                    bool nearInk = false;
                    for (int ny = std::max(0, ty - 1); ny <= std::min(t.height - 1, ty + 1); ++ny)
                        for (int nx = std::max(0, tx - 1); nx <= std::min(t.width - 1, tx + 1); ++nx)
                            nearInk = nearInk || t.at(nx, ny);
                    grown.lit[static_cast<std::size_t>(ty) * t.width + tx] = nearInk;
                }
            // At least one pixel is lit here, so the division by count below is sound.
            int count = 0;
            for (std::uint8_t v : t.lit) count += v;
            // Only places where the whole mask fits are tried; a region smaller than the text
            // leaves the score at -1.
            for (int row = top; row + t.height - 1 <= bottom; ++row)
                for (int x = left; x + t.width - 1 <= right; ++x) {
                    int hits = 0, strays = 0;
                    for (int ty = 0; ty < t.height; ++ty) {
                        const std::uint8_t* p = &inked[static_cast<std::size_t>(row + ty) * shot.width + x];
                        for (int tx = 0; tx < t.width; ++tx) {
                            if (t.at(tx, ty))
                                hits += p[tx];
                            else if (!grown.at(tx, ty))
                                strays += p[tx];
                        }
                    }
                    // With 200 text pixels, 190 hits and 10 strays give 0.9. Without the strays a
                    // solid patch of ink would score a perfect 1. Ink outside the mask's box is
                    // not counted, so a text also matches inside a longer one.
                    const double score = static_cast<double>(hits - strays) / count;
                    // On equal scores the first place found stays. The y stored is that of the
                    // mask's lowest row: height 768, row 540 and a mask 20 high give 768 - 559 =
                    // 209.
                    if (score > best.score) best = {score, x, shot.height - (row + t.height - 1), t.width, t.height};
                }
        }
    return best;
}

Reading readText(const Screenshot& shot, const std::wstring& text, int x0, int y0, int x1, int y1, Ink ink) {
    Reading reading;
    reading.match = findText(shot, text, x0, y0, x1, y1, ink);
    reading.closestScore = -1.0;
    const TextMatch& m = reading.match;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only digits are varied, one at a time: "128" has 27 rivals, and a text without digits
        // has none and is judged by shownScore alone.
        if (text[i] < L'0' || text[i] > L'9') continue;
        for (wchar_t digit = L'0'; digit <= L'9'; ++digit) {
            if (digit == text[i]) continue;
            std::wstring other = text;
            other[i] = digit;
            // Where the text was found, give or take the difference of the glyphs' boxes.
            const double score =
                findText(shot, other, m.x - 4, m.y - 4, m.x + m.width + 4, m.y + m.height + 4, ink).score;
            if (score > reading.closestScore) {
                reading.closestScore = score;
                reading.closest = other;
            }
        }
    }
    // Numbers differing in one digit share most of their pixels, so a high score alone does not
    // prove which is shown. If 0.95 reaches shownScore, a rival at 0.90 is accepted as lower than
    // 0.91, but one at 0.92 makes the reading fail.
    reading.shown = m.score >= shownScore && (reading.closest.empty() || reading.closestScore < m.score - 0.04);
    return reading;
}

std::string describe(const Reading& r, const std::wstring& text) {
    std::ostringstream out;
    out << '"' << narrow(text) << "\" scores " << std::to_string(r.match.score) << " at (" << r.match.x << ", "
        << r.match.y << ")";
    std::string s = out.str();
    if (!r.closest.empty())
        s += ", the closest other number \"" + narrow(r.closest) + "\" " + std::to_string(r.closestScore);
    return s;
}

std::string narrow(const std::wstring& text) {
    std::string s;
    // Each character outside ASCII becomes one question mark, so the result suits messages but
    // cannot be turned back into the text.
    for (wchar_t c : text) s += c < 128 ? static_cast<char>(c) : '?';
    return s;
}

} // namespace wd::gui
