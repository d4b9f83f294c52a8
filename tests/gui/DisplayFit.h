// Where a display of any size shows the 1024 x 768 picture, and probes of screenshots that find the menu and the
// authors screen there and the bars beside it.
#pragma once

#include "tests/gui/GuiHarness.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>

namespace wd::gui {

struct DisplaySize {
    int width, height;
};
inline void PrintTo(const DisplaySize& d, std::ostream* os) { *os << d.width << " x " << d.height; }
// "1920x1080", as a test's name ends.
inline std::string sizeName(const DisplaySize& d) { return std::to_string(d.width) + "x" + std::to_string(d.height); }

// Where a display of this size should show the 1024 x 768 picture: uniformly scaled to the largest size that
// fits, centred, in screen pixels from the display's top left.
struct Fit {
    int width, height;
    double scale;
    int left, top, pictureWidth, pictureHeight;

    static Fit of(const DisplaySize& display) {
        const double s = std::min(display.width / 1024.0, display.height / 768.0);
        const int w = static_cast<int>(std::lround(1024 * s));
        const int h = static_cast<int>(std::lround(768 * s));
        const int bottom = (display.height - h) / 2;
        return {display.width, display.height, s, (display.width - w) / 2, display.height - h - bottom, w, h};
    }
    // The screen pixel under a point of the design space (x right, y up from the lower left).
    int column(double x) const { return left + static_cast<int>(std::floor(x * scale)); }
    int row(double y) const { return top + static_cast<int>(std::floor((768 - y) * scale)); }
    // The design point under the centre of a screen pixel.
    double designX(int column) const { return (column + 0.5 - left) / scale; }
    double designY(int row) const { return 768 - (row + 0.5 - top) / scale; }
    bool inPicture(int column, int row) const {
        return column >= left && column < left + pictureWidth && row >= top && row < top + pictureHeight;
    }
};

// A screenshot pixel by screen column and row from the top.
inline Screenshot::Pixel screenAt(const Screenshot& shot, int column, int row) {
    return shot.at(column, shot.height - row);
}

// The screen pixel at the middle of design pixel (x, y), y counted up from the bottom pixel row 0.
inline Screenshot::Pixel designAt(const Screenshot& shot, const Fit& fit, int x, int y) {
    return screenAt(shot, fit.column(x + 0.5), fit.row(y + 0.5));
}

inline bool near(const Screenshot::Pixel& p, const Screenshot::Pixel& colour, int tolerance) {
    return std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
           std::abs(p.b - colour.b) <= tolerance;
}

// Design pixels of the rectangle (inclusive) whose colour is within tolerance of the given one.
inline int countDesign(const Screenshot& shot, const Fit& fit, int x0, int y0, int x1, int y1, Screenshot::Pixel colour,
                       int tolerance) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += near(designAt(shot, fit, x, y), colour, tolerance) ? 1 : 0;
    return n;
}

inline const Screenshot::Pixel menuBackground{128, 128, 179};
inline const Screenshot::Pixel buttonFill{128, 128, 255};
inline const Screenshot::Pixel black{0, 0, 0};

// The menu: its blue-grey background between the buttons, at the picture's top and bottom corners and around
// the year at its foot, and the year itself, where the fit puts them.
inline bool showsMenuAt(const Screenshot& shot, const Fit& fit) {
    return shot.width == fit.width && countDesign(shot, fit, 300, 420, 340, 440, menuBackground, 2) > 700 &&
           countDesign(shot, fit, 0, 0, 19, 19, menuBackground, 2) == 400 &&
           countDesign(shot, fit, 1004, 748, 1023, 767, menuBackground, 2) == 400 &&
           countDesign(shot, fit, 400, 4, 430, 30, menuBackground, 2) > 600 &&
           countDesign(shot, fit, 440, 4, 584, 30, black, 40) > 40;
}
// The authors screen: "Main menu" in its corner and no year.
inline bool showsAuthorsAt(const Screenshot& shot, const Fit& fit) {
    return shot.width == fit.width && countDesign(shot, fit, 1010, 3, 1018, 8, buttonFill, 4) > 20 &&
           countDesign(shot, fit, 440, 4, 584, 30, black, 40) == 0;
}

// The smallest rectangle of screen pixels (inclusive, rows from the top) that holds every matching pixel.
struct Extent {
    int left, top, right, bottom;
    bool operator==(const Extent&) const = default;
};
inline void PrintTo(const Extent& e, std::ostream* os) {
    *os << "columns " << e.left << ".." << e.right << ", rows " << e.top << ".." << e.bottom;
}
template <class Matches>
Extent extentOf(const Screenshot& shot, Matches matches) {
    Extent e{shot.width, shot.height, -1, -1};
    for (int row = 0; row < shot.height; ++row)
        for (int column = 0; column < shot.width; ++column)
            if (matches(screenAt(shot, column, row))) {
                e = {std::min(e.left, column), std::min(e.top, row), std::max(e.right, column),
                     std::max(e.bottom, row)};
            }
    return e;
}

// Pixels outside the picture, on the bars, that are not black.
inline int barInk(const Screenshot& shot, const Fit& fit) {
    int n = 0;
    for (int row = 0; row < shot.height; ++row)
        for (int column = 0; column < shot.width; ++column)
            if (!fit.inPicture(column, row) && !near(screenAt(shot, column, row), black, 0)) ++n;
    return n;
}

} // namespace wd::gui
