// The colour in which the screens and the carpet pictures show light of a given wavelength.
#pragma once

#include "widgets/Colour.h"

namespace wd {

// The colour of light of the wavelength (metres); black outside the visible range.
Colour wavelengthToColour(double wavelength);

} // namespace wd
