// The Fresnel integrals from libcerf's complex error function, and the paraxial diffraction of slits they give.
#pragma once

#include <cerf.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace wd::test {

// C(u) + i S(u) = ∫₀ᵘ exp(iπt²/2) dt = (1 + i)/2 · erf(√π (1 − i) u / 2). With a = √π u / 2 and erf(z) =
// 1 − exp(−z²) w(iz), for u ≥ 0: (1 + i)/2 · (1 − exp(2ia²) w(a + ia)), Faddeeva's w taken where it is small and
// smooth; C and S are odd.
inline std::complex<double> fresnelIntegrals(double u) {
    const double a = std::sqrt(std::numbers::pi) * std::abs(u) / 2;
    const std::complex<double> w(re_w_of_z(a, a), im_w_of_z(a, a));
    const std::complex<double> value =
        std::complex<double>(0.5, 0.5) * (1.0 - std::exp(std::complex<double>(0.0, 2 * a * a)) * w);
    return u < 0 ? -value : value;
}

// |Σ over the slits of ∫ exp(iπ(x' − x)²/(λz)) dx'|² at each screen point x: slits of the width centred where
// given, seen from z in light of wavelength λ, normalised to its largest value: a reference for the rows that
// shares nothing with their point sources.
inline std::vector<double> paraxialSlitsIntensity(const std::vector<double>& xs, const std::vector<double>& centres,
                                                  double width, double wavelength, double z) {
    const double scale = std::sqrt(2.0 / (wavelength * z));
    std::vector<double> row;
    row.reserve(xs.size());
    double peak = 0.0;
    for (double x : xs) {
        std::complex<double> sum = 0.0;
        for (double c : centres)
            sum += fresnelIntegrals(scale * (c + width / 2 - x)) - fresnelIntegrals(scale * (c - width / 2 - x));
        row.push_back(std::norm(sum));
        peak = std::max(peak, row.back());
    }
    for (double& v : row) v /= peak;
    return row;
}

// The centres of n slits a period apart about the axis.
inline std::vector<double> slitCentres(unsigned n, double period) {
    std::vector<double> centres;
    for (unsigned i = 0; i < n; ++i) centres.push_back((i - (n - 1) / 2.0) * period);
    return centres;
}

} // namespace wd::test
