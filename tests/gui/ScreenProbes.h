// Where the menu, the authors screen and the single-slit and Talbot screens show what, and the probes that
// read their pictures from a screenshot: shared by each screen's own GUI tests and the walkthrough. Where the
// tests click comes with it, from tests/gui/ClickTargets.h.
#pragma once

#include "tests/gui/ClickTargets.h"
#include "tests/gui/GuiHarness.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace wd::gui {

// A rectangle of the drawing space (origin lower left), corners included.
struct Area {
    int x0, y0, x1, y1;
};

inline bool near(Screenshot::Pixel p, Screenshot::Pixel q, int tolerance = 3) {
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance && std::abs(p.b - q.b) <= tolerance;
}

inline std::string describe(Screenshot::Pixel p) {
    return "rgb(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

// Types into a slider's value box at (x, y): a click into it selects its whole text, which the first key
// typed replaces; Return commits the number.
inline void typeInto(ProgramRun& run, int x, int y, const std::vector<std::string>& keys) {
    run.click(x, y);
    std::vector<std::string> all = keys;
    all.push_back("Return");
    run.keys(all);
}

// The menu and the authors screen, on their blue-grey background.
namespace menu {

inline constexpr Screenshot::Pixel background{128, 128, 179};
inline constexpr Screenshot::Pixel buttonFill{128, 128, 255};

// The button's fill at its probe.
inline bool buttonDrawn(const Screenshot& shot, const ButtonProbe& button) {
    return shot.count(button.x - 3, button.y - 1, button.x + 3, button.y + 1, buttonFill, 4) > 15;
}

inline int darkPixels(const Screenshot& shot, int x0, int y0, int x1, int y1) {
    return shot.count(x0, y0, x1, y1, {0, 0, 0}, 40);
}
inline int yearInk(const Screenshot& shot) { return darkPixels(shot, 440, 4, 584, 30); }
inline int menuOnButtonPixels(const Screenshot& shot) { return shot.count(1010, 3, 1018, 8, buttonFill, 4); }
// The authors screen: the "Main menu" button in the corner, no year at the foot.
inline bool showsAuthors(const Screenshot& shot) { return menuOnButtonPixels(shot) > 20 && yearInk(shot) == 0; }

} // namespace menu

// The menu has gone from the rectangle: hardly a pixel of its background is left there, so lit pixels in it are
// the next screen's and not the menu's own, as they are before the click that leaves it has been taken.
inline bool menuGone(const Screenshot& shot, int x0, int y0, int x1, int y1) {
    return shot.count(x0, y0, x1, y1, menu::background, 4) < 50;
}

// The computed row is drawn: lit pixels in the part of the screen where the single-slit and the Talbot
// screens both draw it, and none of the menu's background there.
inline bool rowShown(const Screenshot& shot) {
    int lit = 0;
    for (int y = 260; y <= 400; y += 4)
        for (int x = 520; x <= 1015; ++x) {
            const Screenshot::Pixel p = shot.at(x, y);
            lit += p.r + p.g + p.b > 30 ? 1 : 0;
        }
    return lit > 1000 && menuGone(shot, 520, 260, 1015, 400);
}

// The single-slit screen at the English edition's places.
namespace singleSlit {

inline constexpr Area distanceValue{200, 630, 420, 672}, wavelengthValue{140, 480, 320, 522},
    slitWidthValue{110, 330, 300, 372};
inline constexpr Area zoneNumber{250, 196, 420, 236}, regime{10, 146, 320, 186};
inline constexpr Area band{512, 192, 1023, 575};

// The brightest pixel of the band and how many of its pixels are lit at all.
inline Screenshot::Pixel brightest(const Screenshot& shot, int* lit = nullptr) {
    Screenshot::Pixel best{0, 0, 0};
    int n = 0;
    for (int y = band.y0 + 20; y <= band.y1 - 20; y += 4)
        for (int x = band.x0 + 2; x <= band.x1 - 2; ++x) {
            const Screenshot::Pixel p = shot.at(x, y);
            if (p.r + p.g + p.b > 30) ++n;
            if (p.r + p.g + p.b > best.r + best.g + best.b) best = p;
        }
    if (lit) *lit = n;
    return best;
}

inline bool bandShown(const Screenshot& shot) {
    int lit = 0;
    brightest(shot, &lit);
    return lit > 1000 && menuGone(shot, band.x0, band.y0, band.x1, band.y1);
}

// A white column of the slit's edge crossing the band, at about x. The starting slit covers an eighth of
// the screen around its middle: its edges at x 736 and 800.
inline bool edgeAt(const Screenshot& shot, int x) {
    for (int dx = -2; dx <= 2; ++dx) {
        int white = 0;
        for (int y = 250; y <= 520; y += 10) white += near(shot.at(x + dx, y), {255, 255, 255}, 10) ? 1 : 0;
        if (white >= 26) return true;
    }
    return false;
}

// Pixels of the white curve (0.7 over the band) in its upper half, where the band itself is never white,
// away from the starting slit's edges.
inline int curvePixels(const Screenshot& shot) {
    int n = 0;
    for (int y = 400; y <= 575; ++y)
        for (int x = 520; x <= 1015; ++x) {
            if (std::abs(x - 736) <= 6 || std::abs(x - 800) <= 6) continue;
            const Screenshot::Pixel p = shot.at(x, y);
            if (p.b > 150 && p.r > 150) ++n;
        }
    return n;
}

} // namespace singleSlit

// The Talbot screen at the English edition's places.
namespace talbot {

inline constexpr Area multiple{240, 628, 370, 672}, distance{330, 628, 560, 672}, slitCount{185, 196, 270, 236};
inline constexpr Area button{18, 18, 560, 64};

// The bright lines across the grating band, by their middle columns.
inline std::vector<int> gratingLines(const Screenshot& shot) {
    std::vector<int> lines;
    int start = -1;
    for (int x = 505; x <= 1024; ++x) {
        const Screenshot::Pixel p = shot.at(x, 540);
        const bool lit = x < 1024 && p.g > 60;
        if (lit && start < 0) start = x;
        if (!lit && start >= 0) {
            lines.push_back((start + x - 1) / 2);
            start = -1;
        }
    }
    return lines;
}

inline std::string listed(const std::vector<int>& lines) {
    std::string s;
    for (int x : lines) s += std::to_string(x) + " ";
    return s;
}

} // namespace talbot

} // namespace wd::gui
