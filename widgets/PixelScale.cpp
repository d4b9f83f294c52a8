#include "widgets/PixelScale.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace wd {

namespace {

double scale = 1.0;

// A width in whole pixels, never below one pixel; the small allowance keeps 2 × 1.0 from becoming 3.
float wholePixels(double designSize) { return static_cast<float>(std::max(1.0, std::ceil(designSize * scale - 1e-9))); }

} // namespace

void setPixelScale(double newScale) { scale = newScale > 0.0 ? newScale : 1.0; }

double pixelScale() { return scale; }

void setLineWidth(double designWidth) { glLineWidth(wholePixels(designWidth)); }

void setPointSize(double designSize) { glPointSize(wholePixels(designSize)); }

} // namespace wd
