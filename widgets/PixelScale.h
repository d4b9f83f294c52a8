// How many screen pixels one unit of the 1024 × 768 design space covers, and the line widths and point
// sizes that follow from it.
#pragma once

namespace wd {

// Set by the scene whenever its view changes; 1 where the window shows the design space pixel for pixel.
// Main thread only, like all drawing.
void setPixelScale(double scale);
double pixelScale();

// glLineWidth and glPointSize of a width or size in design units: times the scale and rounded up to whole
// pixels, since the driver rounds widths to whole pixels and a scale of 1.4 drawn as 1 would leave gaps.
void setLineWidth(double designWidth);
void setPointSize(double designSize);

} // namespace wd
