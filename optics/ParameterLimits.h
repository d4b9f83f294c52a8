// Physical limits of every adjustable quantity and the fixed dimensions of the Talbot gratings.
#pragma once

#include <array>
#include <cstdint>

namespace wd {

// Quantities in storage order; a quantity's maximum sits six places after its minimum.
enum class Quantity : int {
    Wavelength = 0,
    GratingPeriod = 1,
    SingleSlitDistance = 2,
    SingleSlitWidth = 3,
    TalbotSlitWidth = 4,
    GratingWidth = 5,
};

struct ParameterLimits {
    // Single precision on purpose: users widen on use, so the rounding shows in results.
    std::array<float, 12> values{};

    static const ParameterLimits& instance();

    double minimum(Quantity q) const { return values[static_cast<int>(q)]; }
    double maximum(Quantity q) const { return values[static_cast<int>(q) + 6]; }
    // Value at a fraction of a quantity's range (0 gives the minimum).
    double atFraction(Quantity q, double fraction) const;

    double wavelengthMidpoint() const;
    // Talbot-screen distance range: an eighth of the largest to eight times the smallest z_T.
    double talbotDistanceMinimum() const;
    double talbotDistanceMaximum() const;
    // Slits that fit into the grating width at this period, truncated; 0 for a period that is not
    // positive, the integer's largest value for one too small to count.
    std::uint32_t talbotSlitCount(double period) const;
};

} // namespace wd
