// The icon of the programs' window: the picture of the installed icons, drawn into the programs when they are built.
#pragma once

#include <cstdint>

namespace wd {

// Its width and height in pixels.
extern const int windowIconSize;
// windowIconSize x windowIconSize pixels of 8-bit RGBA, rows top to bottom.
extern const std::uint8_t windowIconPixels[];

} // namespace wd
