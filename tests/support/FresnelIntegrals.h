// The Fresnel integrals from libcerf's complex error function, and the paraxial diffraction of slits they give.
#pragma once

#include <cerf.h>

#include <algorithm>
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

// The same slits' light as spherical waves e^{ik(R − z)}/R from every point of each slit, R = √(u² + z²) for a point u
// across from x, without the paraxial approximation. With u = z·sinh t and v = sinh(t/2), du/R = 2 dv/√(1 + v²) and
// k(R − z) = 2kz·v² exactly, so a slit's field is 2∫ e^{iav²}/√(1 + v²) dv, a = 2kz, between v = sign(u)·√((R −
// z)/(2z)) of its edges: the Fresnel integrals of v, plus what 1/√(1 + v²) − 1 = v·h(v) adds, integrated by parts to
// [h·e^{iav²}/(2ia)] + (1/(4ia))·∫ e^{iav²} dv; what that leaves is below 1/a² of the slit's field (1e-12 at 19 mm).
// Normalised to its largest value.
inline std::vector<double> sphericalSlitsIntensity(const std::vector<double>& xs, const std::vector<double>& centres,
                                                   double width, double wavenumber, double z) {
    const double a = 2 * wavenumber * z;
    const double scale = std::sqrt(2 * a / std::numbers::pi);
    const auto v = [&](double u) {
        const double beyond = u * u / (std::sqrt(u * u + z * z) + z); // R − z without its cancellation
        return std::copysign(std::sqrt(beyond / (2 * z)), u);
    };
    const auto h = [](double v) {
        const double q = std::sqrt(1 + v * v);
        return -v / (q * (1 + q));
    };
    const auto edge = [&](double v) { return h(v) * std::exp(std::complex<double>(0.0, a * v * v)); };
    std::vector<double> row;
    row.reserve(xs.size());
    double peak = 0.0;
    for (double x : xs) {
        std::complex<double> sum = 0.0;
        for (double c : centres) {
            const double v1 = v(c - width / 2 - x), v2 = v(c + width / 2 - x);
            const std::complex<double> fresnel =
                std::sqrt(std::numbers::pi / (2 * a)) * (fresnelIntegrals(scale * v2) - fresnelIntegrals(scale * v1));
            const std::complex<double> twoIA(0.0, 2 * a);
            sum += fresnel + (edge(v2) - edge(v1)) / twoIA + fresnel / (2.0 * twoIA);
        }
        row.push_back(std::norm(sum));
        peak = std::max(peak, row.back());
    }
    for (double& value : row) value /= peak;
    return row;
}

// The centres of n slits a period apart about the axis.
inline std::vector<double> slitCentres(unsigned n, double period) {
    std::vector<double> centres;
    for (unsigned i = 0; i < n; ++i) centres.push_back((i - (n - 1) / 2.0) * period);
    return centres;
}

} // namespace wd::test
