// The number of Fresnel zones a slit spans, which tells the diffraction regimes apart.
#pragma once

#include <cmath>

namespace wd {

// The half-wave zones over the half-width w/2 of a slit seen from distance z in light of wavelength
// lambda: F = 2 (sqrt(z^2 + w^2/4) - z) / lambda, evaluated as 2 (w^2/4) / ((sqrt(z^2 + w^2/4) + z) lambda), which
// loses no digits to the difference when z is many slit widths.
inline double fresnelZoneNumber(double distance, double slitWidth, double wavelength) {
    const double halfSquared = slitWidth * slitWidth / 4.0;
    if (halfSquared == 0.0) return 0.0; // no slit spans no zone, also in its own plane
    return 2.0 * halfSquared / ((std::sqrt(distance * distance + halfSquared) + distance) * wavelength);
}

} // namespace wd
