#include "optics/IntensityIntegral.h"

#include <cmath>

namespace wd {

double fieldIntensity(const SourcePoint& o, const SlitGrating& grating, double t, double wavelength) {
    const double omega = kTwoPi * kLightSpeed / wavelength;
    const double origin = omega * t;
    // The observation point's distance from the slits' plane: its phase is common to all sources and drops out
    // of Q² + P², so only the path beyond it counts.
    const double along = std::abs(o.second);
    double p = 0.0;
    double q = 0.0;
    for (const SourcePoint& s : grating.points) {
        const double d2 = s.second - o.second;
        const double d1 = s.first - o.first;
        const double d3 = s.third - o.third;
        const double r = std::sqrt(d2 * d2 + d1 * d1 + d3 * d3);
        const double phi = origin - kTwoPi * (r - along) / wavelength;
        p += std::cos(phi) / r;
        q += std::sin(phi) / r;
    }
    return q * q + p * p;
}

double simpsonIntegral(const Function& f, double a, double b) {
    const double h = (b - a) / 10.0;
    const auto at = [&](int j) { return f.value(a + j * h); };
    const double odd = at(1) + at(3) + at(5) + at(7) + at(9);
    const double even = at(2) + at(4) + at(6) + at(8);
    return (b - a) / 30.0 * (at(0) + 4.0 * odd + 2.0 * even + at(10));
}

double literalSampleIntensity(const SlitGrating& grating, double x, double z, double wavelength) {
    const IntensityFunction f(grating, SourcePoint{x, z, 0.0}, wavelength);
    return simpsonIntegral(f, 0.0, oscillationPeriod(wavelength));
}

} // namespace wd
