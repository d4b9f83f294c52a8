// The number of Fresnel zones a slit spans, which tells the diffraction regimes apart.
#pragma once

#include <cmath>

namespace wd {

// The half-wave zones over the half-width w/2 of a slit seen from distance z in light of wavelength
// lambda: F = 2 (sqrt(z^2 + w^2/4) - z) / lambda.
inline double fresnelZoneNumber(double distance, double slitWidth, double wavelength) {
    return 2.0 * (std::sqrt(distance * distance + slitWidth * slitWidth / 4.0) - distance) / wavelength;
}

} // namespace wd
