// How many screen pixels one unit of the 1024 × 768 design space covers, where the design space is shown in
// the window, and the line widths and point sizes that follow from the scale.
#pragma once

#include <cstdint>
#include <optional>

namespace wd {

// The design space shown uniformly scaled to the largest size that fits the window, centred; what is left
// of the window on the two free sides stays black.
struct DesignView {
    std::uint32_t windowWidth = 0;
    std::uint32_t windowHeight = 0;
    // The picture's lower-left corner in window pixels from the window's lower left, and its size.
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Window pixels per design unit: s = min(windowWidth / designWidth, windowHeight / designHeight).
    double scale = 1.0;

    // Whether the picture covers the whole window, as it does pixel for pixel in a 1024 × 768 window.
    bool fillsWindow() const {
        return x == 0 && y == 0 && static_cast<std::uint32_t>(width) == windowWidth &&
               static_cast<std::uint32_t>(height) == windowHeight;
    }
};

// The view of a design space of designWidth × designHeight units in a window of the given size. The side that
// fits takes the window's whole extent; the other is s times the design's, rounded to whole pixels, and
// centred (an odd pixel left over goes to the top or the right). A window without width or height gets a
// picture without one and scale 0.
DesignView fitDesign(std::uint32_t windowWidth, std::uint32_t windowHeight, double designWidth, double designHeight);

// A design pixel: column x from the left, row y from the top, as window pixels are counted.
struct DesignPixel {
    std::int32_t x;
    std::int32_t y;
};

// The design pixel under the centre of window pixel (x, y), counted from the window's top left with y
// downwards: x_d = floor((x + 1/2 - left) · designWidth / width), the same for y from the picture's top.
// Nothing where the window pixel lies on a bar beside, above or below the picture, or the picture is empty.
// At scale 1 with no bars this is (x, y) itself.
std::optional<DesignPixel> windowToDesign(const DesignView& view, std::uint32_t x, std::uint32_t y, double designWidth,
                                          double designHeight);

// Set by the scene whenever its view changes: the view's scale, so that glPixelZoom(pixelScale()) draws one
// design pixel of an image over the screen pixels it covers; 1 where the window shows the design space
// pixel for pixel, and 1 for a scale that is not positive. Main thread only, like all drawing.
void setPixelScale(double scale);
double pixelScale();

// glLineWidth and glPointSize of a width or size in design units: times the scale and rounded up to whole
// pixels, since the driver rounds widths to whole pixels and a scale of 1.4 drawn as 1 would leave gaps.
void setLineWidth(double designWidth);
void setPointSize(double designSize);

} // namespace wd
