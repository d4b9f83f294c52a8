/*
 * Fits the design space into a window, maps window pixels back to design pixels, and scales line
 * and point sizes. The view from fitDesign is what windowToDesign takes, and both are pure
 * calculations. Line widths and point sizes instead follow one file-wide scale, which fitDesign
 * does not touch: it changes only through setPixelScale.
 */
#include "widgets/PixelScale.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace wd {

namespace {

double scale = 1.0;

// A width in whole pixels, never below one pixel; the small allowance keeps 2 × 1.0 from becoming 3.
float wholePixels(double designSize) { return static_cast<float>(std::max(1.0, std::ceil(designSize * scale - 1e-9))); }

// The picture's extent along the side that does not fit, in whole pixels and never beyond the window.
std::int32_t scaledExtent(double designExtent, double s, std::uint32_t windowExtent) {
    const double pixels = std::min(std::round(designExtent * s), static_cast<double>(windowExtent));
    return static_cast<std::int32_t>(pixels);
}

} // namespace

DesignView fitDesign(std::uint32_t windowWidth, std::uint32_t windowHeight, double designWidth, double designHeight) {
    DesignView view;
    view.windowWidth = windowWidth;
    view.windowHeight = windowHeight;
    const double across = windowWidth / designWidth;
    const double up = windowHeight / designHeight;
    view.scale = std::min(across, up);
    // A 1920 × 1080 window and a 1024 × 768 design give across 1.875 and up 1.40625, so the height
    // fits: the picture is 1440 × 1080 at x 240, y 0.
    if (across <= up) {
        view.width = static_cast<std::int32_t>(windowWidth);
        view.height = scaledExtent(designHeight, view.scale, windowHeight);
    } else {
        view.height = static_cast<std::int32_t>(windowHeight);
        view.width = scaledExtent(designWidth, view.scale, windowWidth);
    }
    view.x = (static_cast<std::int32_t>(windowWidth) - view.width) / 2;
    view.y = (static_cast<std::int32_t>(windowHeight) - view.height) / 2;
    return view;
}

std::optional<DesignPixel> windowToDesign(const DesignView& view, std::uint32_t x, std::uint32_t y, double designWidth,
                                          double designHeight) {
    if (view.width <= 0 || view.height <= 0) return std::nullopt;
    // The picture's top edge, counted from the window's top.
    const double top = static_cast<double>(view.windowHeight) - view.y - view.height;
    // floor keeps the bars out: with a picture 1440 wide at x 240, window column 239 gives about
    // -0.36, which floor makes -1 and a plain cast would make 0. Adding 0.5 first also makes x a
    // double, so the subtraction cannot wrap.
    const double across = std::floor((x + 0.5 - view.x) * designWidth / view.width);
    const double down = std::floor((y + 0.5 - top) * designHeight / view.height);
    if (across < 0 || across >= designWidth || down < 0 || down >= designHeight) return std::nullopt;
    return DesignPixel{static_cast<std::int32_t>(across), static_cast<std::int32_t>(down)};
}

// The comparison is false for NaN too, which therefore also becomes 1.
void setPixelScale(double newScale) { scale = newScale > 0.0 ? newScale : 1.0; }

double pixelScale() { return scale; }

void setLineWidth(double designWidth) { glLineWidth(wholePixels(designWidth)); }

void setPointSize(double designSize) { glPointSize(wholePixels(designSize)); }

} // namespace wd
