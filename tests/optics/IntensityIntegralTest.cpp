/*
 * Compares the numerical integration and the summed wave field with results worked out by hand.
 * Polynomials with known integrals fix both the Simpson rule and its number of subintervals. Small
 * sets of point sources fix the intensity, and a last test ties the integral over time to that
 * intensity.
 */
#include "optics/IntensityIntegral.h"

#include "optics/SlitGrating.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace wd {
namespace {

// a0 + a1·x + a2·x² + a3·x³ + a4·x⁴
class Polynomial final : public Function {
public:
    explicit Polynomial(std::vector<double> c) : c(std::move(c)) {}
    double value(double x) const override {
        double v = 0.0;
        // Horner's scheme from the highest coefficient down: {1, -2, 0, 1} at x = 2 gives 1, 2, 2,
        // 5, which is 8 − 4 + 1. An empty list gives 0.
        for (auto it = c.rbegin(); it != c.rend(); ++it) v = v * x + *it;
        return v;
    }
    std::vector<double> c;
};

struct SimpsonCase {
    const char* name;
    std::vector<double> coefficients;
    // expected is what the rule yields, not always the true integral: the quartic expects about
    // 0.2000133 instead of 0.2. Twenty subintervals would cut that error sixteenfold and fail the
    // 1e-13 tolerance.
    double a, b, expected;
    friend void PrintTo(const SimpsonCase& c, std::ostream* os) { *os << c.name; }
};

class IntensityIntegralSimpson : public ::testing::TestWithParam<SimpsonCase> {};

TEST_P(IntensityIntegralSimpson, MatchesTheCompositeRuleOfTenSubintervals) {
    const SimpsonCase& c = GetParam();
    EXPECT_NEAR(simpsonIntegral(Polynomial(c.coefficients), c.a, c.b), c.expected, 1e-13) << c.name;
}

// Exact on cubics; on x⁴ the rule's known error (b − a)·h⁴/180·24 shows h = (b − a)/10.
INSTANTIATE_TEST_SUITE_P(Polynomials, IntensityIntegralSimpson,
                         ::testing::Values(SimpsonCase{"constant", {2.5}, 1.0, 3.0, 5.0},
                                           SimpsonCase{"square", {0, 0, 1}, 0.0, 1.0, 1.0 / 3.0},
                                           SimpsonCase{"cubic", {1, -2, 0, 1}, -1.0, 2.0, 3.75},
                                           SimpsonCase{"quartic", {0, 0, 0, 0, 1}, 0.0, 1.0, 0.2 + 1e-4 * 24 / 180}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IntensityIntegralFieldIntensity, IsTheSquaredModulusOfTheSummedSphericalWaves) {
    // With no source points the sum is empty, so the result is exactly zero.
    EXPECT_EQ(fieldIntensity({0, 1e-4, 0}, SlitGrating{}, 0.0, 5e-7), 0.0);

    SlitGrating one;
    one.points = {SourcePoint{0, 0, 0}};
    // One wave at distance 2 has amplitude 1/2 and intensity 1/4. Time only turns its phase, so
    // the value must stay the same.
    for (double t : {0.0, 1e-15, 7.3e-15})
        EXPECT_NEAR(fieldIntensity({0, 2.0, 0}, one, t, 5e-7), 0.25, 1e-15) << "t = " << t;

    // Two sources half a wavelength apart in path nearly cancel on the axis beyond them; the
    // single-precision 2π leaves a residual phase difference.
    SlitGrating two;
    two.points = {SourcePoint{0, 0, 0}, SourcePoint{0, 2.5e-7, 0}};
    const double r1 = 1e-4, r2 = 1e-4 - 2.5e-7;
    // The same single-precision 2π as in the tested sum, widened to double. The first term below,
    // (10000 − 10025.06)² ≈ 628, makes up nearly all of the result; in step the two waves would
    // give about 4e8.
    const double k = 6.2831854820251465 / 5e-7;
    // |e^(−ik·r1)/r1 + e^(−ik·r2)/r2|², arranged to avoid cancellation.
    const double expected = std::pow(1 / r1 - 1 / r2, 2) + 4 * std::pow(std::cos(k * (r1 - r2) / 2), 2) / (r1 * r2);
    EXPECT_NEAR(fieldIntensity({0, 1e-4, 0}, two, 0.0, 5e-7), expected, expected * 1e-6);
}

TEST(IntensityIntegralFieldIntensity, TimeIntegralEqualsPeriodTimesIntensity) {
    const SlitGrating g = makeSlitGrating(3, 40, 4e-6, 1e-6);
    const double lambda = 5.5e-7;
    for (double x : {-2e-5, 0.0, 3.3e-6}) {
        // The intensity does not change with time, so its value at t = 0 times the period must
        // equal the integral over one period. The tolerance is relative to the product.
        const double product = oscillationPeriod(lambda) * fieldIntensity({x, 5e-5, 0}, g, 0.0, lambda);
        EXPECT_NEAR(literalSampleIntensity(g, x, 5e-5, lambda), product, product * 1e-12) << "x = " << x;
    }
}

} // namespace
} // namespace wd
