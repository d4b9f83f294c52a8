// The colour the screen gives light of a wavelength, for drawing carpets off screen.
#pragma once

#include <array>

namespace wd {

// Red, green, blue in [0, 1], each a whole number of 255ths, for a wavelength in metres.
std::array<double, 3> wavelengthColour(double wavelength);

} // namespace wd
