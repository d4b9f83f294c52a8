// What controls put on a frame, read from pixels: a control drawn alone, and where two pictures disagree.
#pragma once

#include "tests/support/PixelFrame.h"
#include "widgets/Control.h"
#include "widgets/MeasuredValue.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace wd::test {

// Within tolerance of a colour given in bytes: text is drawn in one flat colour.
struct ColourNear {
    int r, g, b;
    int tolerance = 3;
    template <class P>
    bool operator()(const P& p) const {
        return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
    }
};
inline const ColourNear whiteText{255, 255, 255};
// (0.8, 0.1, 0.1)
inline const ColourNear redText{204, 25, 25};

// Anything but the black that the demonstration screens clear to.
inline bool isInk(const Pixel& p) { return p.r + p.g + p.b > 0; }

// The frame with nothing but the control drawn, on black.
inline PixelFrame drawnAlone(Control& control) {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    control.draw();
    return PixelFrame();
}

// Where the control's ink would lie in a window without edges: drawn alone at half size about the window's
// centre, so that nothing of it is cut off, and measured back at full size. Within a pixel or two.
inline Rect fullInkExtent(Control& control) {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(512.0f, 384.0f, 0.0f);
    glScalef(0.5f, 0.5f, 1.0f);
    glTranslatef(-512.0f, -384.0f, 0.0f);
    control.draw();
    glLoadIdentity();
    const Rect half = PixelFrame().extent(isInk);
    if (half.width == 0) return half;
    return Rect{512 + 2 * (half.x - 512), 384 + 2 * (half.y - 384), 2 * half.width, 2 * half.height};
}

// The region around a rectangle, grown by margin pixels on every side.
inline PixelRegion around(const Rect& r, int margin) {
    return PixelRegion{static_cast<int>(r.x) - margin, static_cast<int>(r.y) - margin,
                       static_cast<int>(r.x + r.width) + margin, static_cast<int>(r.y + r.height) + margin};
}

// Pixels of the region (within the 1024 x 768 window) where one picture shows the colour and the other does
// not. Both pictures give pixels by at(x, y) in the drawing space.
template <class A, class B, class Matches>
int mismatches(const A& a, const B& b, PixelRegion region, Matches matches) {
    region.x0 = std::max(region.x0, 0);
    region.y0 = std::max(region.y0, 0);
    region.x1 = std::min(region.x1, 1023);
    region.y1 = std::min(region.y1, 767);
    int n = 0;
    for (int y = region.y0; y <= region.y1; ++y)
        for (int x = region.x0; x <= region.x1; ++x)
            if (matches(a.at(x, y)) != matches(b.at(x, y))) ++n;
    return n;
}

// Pixels where the frame's number and unit differ from those of a read-out like the shown one, holding value
// (and standing where the shown one stands, or at the given place).
template <class Frame>
int readOutMismatches(const Frame& frame, const MeasuredValue& shown, double value,
                      std::optional<std::pair<double, double>> place = std::nullopt) {
    MeasuredValue expected = shown;
    expected.value = value;
    if (place) expected.setPosition(place->first, place->second);
    const PixelFrame alone = drawnAlone(expected);
    // A read-out anchored at its centre is drawn shifted left by half its width from where it lays its parts out.
    const int shift =
        expected.horizontalAnchor == Anchor::Centre ? static_cast<int>(std::lround(-0.5 * expected.bounds().width)) : 0;
    const PixelRegion n = around(expected.valueBox.bounds(), 2);
    const PixelRegion u = around(expected.unitLabel.bounds(), 2);
    const PixelRegion both{std::min(n.x0, u.x0) + shift, std::min(n.y0, u.y0), std::max(n.x1, u.x1) + shift,
                           std::max(n.y1, u.y1)};
    return mismatches(frame, alone, both, whiteText);
}

// Every control's whole ink lies within the 1024 x 768 window (to the pixel or two that halving costs).
inline void expectInsideTheWindow(const std::vector<std::pair<const char*, Control*>>& controls) {
    for (const auto& [name, control] : controls) {
        const Rect r = fullInkExtent(*control);
        SCOPED_TRACE(::testing::Message()
                     << name << " spans x " << r.x << ".." << r.x + r.width << ", y " << r.y << ".." << r.y + r.height);
        EXPECT_GT(r.width, 0) << name << " shows nothing";
        EXPECT_GE(r.x, -2);
        EXPECT_LE(r.x + r.width, 1026);
        EXPECT_GE(r.y, -2);
        EXPECT_LE(r.y + r.height, 770);
    }
}

// No two controls' inks touch: each drawn alone, every pair keeps a pixel of space between them.
inline void expectApart(const std::vector<std::pair<const char*, Control*>>& controls,
                        const std::vector<PixelFrame>& inks) {
    // Each ink grown by a pixel to the right and upwards, so touching inks overlap.
    std::vector<std::vector<bool>> grown;
    for (const PixelFrame& ink : inks) {
        std::vector<bool>& mask = grown.emplace_back(std::size_t(ink.width) * ink.height, false);
        for (int y = 0; y < ink.height; ++y)
            for (int x = 0; x < ink.width; ++x)
                if (isInk(ink.at(x, y)))
                    for (auto [dx, dy] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}})
                        if (x + dx < ink.width && y + dy < ink.height)
                            mask[std::size_t(y + dy) * ink.width + x + dx] = true;
    }
    for (std::size_t a = 0; a < grown.size(); ++a)
        for (std::size_t b = a + 1; b < grown.size(); ++b) {
            int both = 0;
            for (std::size_t i = 0; i < grown[a].size(); ++i) both += grown[a][i] && grown[b][i];
            EXPECT_EQ(both, 0) << controls[a].first << " touches " << controls[b].first;
        }
}

} // namespace wd::test
