// The scale between the sliders' quantities and the lengths the screens show and compute.
#pragma once

namespace wd {

// The sliders keep today's ranges of the quantities (ParameterLimits) and show them scaled: distances times
// 100000, slit widths and grating periods times √100000 as a single-precision number, wavelengths as they are.
// The set-ups apply the same factors once, so each calculation is the set-up the screen shows.
inline constexpr double distanceDisplayScale = 100000.0;
inline constexpr double widthDisplayScale = 316.2277526855469;

} // namespace wd
