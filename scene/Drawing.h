// Drawing shared by the screens: the colour of light, dashed lines, and a row of intensities in a box.
#pragma once

#include "widgets/Colour.h"
#include "widgets/LightColour.h"

#include <cstdint>
#include <vector>

namespace wd {

struct IntensityRow;

// The colours of the carpets' marks: their grey lines, the red of their dashed axis, and the dull red of the
// diffraction carpet's zone lines and of the labels that name zones and regions.
inline constexpr Colour overlayGrey{0.8, 0.8, 0.8};
inline constexpr Colour axisRed{1.0, 0.0, 0.0};
inline constexpr Colour zoneRed{0.8, 0.1, 0.1};

// The segment as 11 dashes and 10 gaps of equal length, in the current colour and line width.
void drawDashedLine(double x1, double y1, double x2, double y2);
// The same dashes as pairs of line ends, x and y of each, appended to vertices for a vertex array.
void appendDashedLine(std::vector<float>& vertices, double x1, double y1, double x2, double y2);
// Segments given as pairs of line ends (x, y, x, y), handed over in one call; current colour and line width.
void drawLineArray(const std::vector<float>& ends);

// Where a row picture goes: local u across and v up, both 0 to 1, map to (x + width*u, y + height*v).
struct Box {
    double x, y, width, height;
};

// One vertical band per sample, sample k over u from k/count to (k+1)/count, in the light colour times the sample
// raised to brightnessExponent. Drawn as one rectangle textured with a texel per sample: a line per sample made the
// software renderer shade every one-pixel line in whole blocks of pixels, three times the cost of the rest of a frame.
void drawBands(const double* samples, std::uint32_t count, const Colour& light, const Box& box,
               double brightnessExponent = 1.0);

// The bands of a row in the colour of its own wavelength.
void drawRowBands(const IntensityRow& row, const Box& box, double brightnessExponent = 1.0);

// The row as a white curve through (u, sample) of the box.
void drawRowCurve(const IntensityRow& row, const Box& box);

// Textures the screens keep between frames.
// The smallest power of two not below n (n >= 1): a texture side that OpenGL 1.1 takes.
int powerOfTwoAtLeast(int n);
// Makes and binds an RGBA8 texture of width × height, its texels undefined, sampled nearest and clamped at its
// edges; returns its name. The caller saves the texture binding (GL_TEXTURE_BIT) where it must stay.
unsigned makeNearestTexture(int width, int height);
// Lets go of the texture where a rendering context is current (without one there is nothing to delete it from)
// and sets its name to 0.
void releaseTexture(unsigned& name);

} // namespace wd
