/*
 * Keeps one constant table of quantity ranges in metres and derives slider positions, Talbot
 * distances and slit counts from it. The derived values read their bounds through minimum and
 * maximum, so changing a table entry shifts them too.
 */
#include "optics/ParameterLimits.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wd {

// Six lower bounds, then the six upper bounds in the same order.
const ParameterLimits& ParameterLimits::instance() {
    // Filled once, on the main thread, before any worker exists.
    static const ParameterLimits limits{{
        4e-7f,
        4e-6f,
        1.0001e-5f,
        1e-5f,
        1e-6f,
        6.4e-5f,
        7e-7f,
        8e-6f,
        5e-4f,
        4e-5f,
        1e-6f,
        6.4e-5f,
    }};
    return limits;
}

double ParameterLimits::atFraction(Quantity q, double fraction) const {
    return minimum(q) + (maximum(q) - minimum(q)) * fraction;
}

double ParameterLimits::wavelengthMidpoint() const {
    return (minimum(Quantity::Wavelength) + maximum(Quantity::Wavelength)) * 0.5;
}

// Longest Talbot length 2d²/λ, at 8 µm and 400 nm: 320 µm, an eighth of which is 40 µm.
double ParameterLimits::talbotDistanceMinimum() const {
    const double d = maximum(Quantity::GratingPeriod);
    return 2.0 * d * d / minimum(Quantity::Wavelength) * 0.125;
}

double ParameterLimits::talbotDistanceMaximum() const {
    const double d = minimum(Quantity::GratingPeriod);
    return 2.0 * d * d / maximum(Quantity::Wavelength) * 8.0;
}

// Whole periods that fit the width, 64 µm / 4 µm = 16; zero, negative or NaN periods give 0.
std::uint32_t ParameterLimits::talbotSlitCount(double period) const {
    if (!(period > 0.0)) return 0;
    // Clamped before the conversion, which a count beyond the integer's range would make undefined.
    const double slits = std::trunc(maximum(Quantity::GratingWidth) / period);
    return static_cast<std::uint32_t>(std::min(slits, double{std::numeric_limits<std::uint32_t>::max()}));
}

} // namespace wd
