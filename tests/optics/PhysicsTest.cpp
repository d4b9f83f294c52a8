/*
 * Checks the optical model from its geometry up to the intensity on the screen. The first tests
 * place the point sources of a grating and compare them with positions worked out by hand, then
 * Simpson integration and slit transmission are tested on cases with known answers. The field
 * tests sum spherical waves from hand-made sources and link that sum to its integral over one
 * oscillation. The last test runs the fast kernel on a finely sampled slit and compares it with
 * the analytic far field.
 */
#include "optics/IntensityIntegral.h"
#include "optics/PhasorSum.h"
#include "optics/SlitGrating.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace wd {
namespace {

class SingleSlitSources : public ::testing::TestWithParam<double> {};

// One slit is centred at zero, so the period must drop out of the positions. With w = 1e-5 and
// seven sources the spacing is w/8 = 1.25e-6, which puts them from -3.75e-6 to 3.75e-6 with none
// on an edge.
TEST_P(SingleSlitSources, AreSymmetricAboutTheAxisWhateverThePeriod) {
    const double w = 1e-5;
    const std::uint32_t m = 7;
    const SlitGrating g = makeSlitGrating(1, m, GetParam(), w);
    // A wrong count has to stop the test here, because the loop indexes the points by m.
    ASSERT_EQ(g.points.size(), m);
    for (std::uint32_t j = 0; j < m; ++j) {
        EXPECT_NEAR(g.points[j].first, -w / 2 + (j + 1) * w / (m + 1), 1e-20) << "source " << j;
        EXPECT_NEAR(g.points[j].first, -g.points[m - 1 - j].first, 1e-20) << "source " << j;
        EXPECT_EQ(g.points[j].second, 0.0);
        EXPECT_EQ(g.points[j].third, 0.0);
    }
    EXPECT_NEAR(g.points[3].first, 0.0, 1e-20) << "the middle source of an odd count sits on the axis";
}

INSTANTIATE_TEST_SUITE_P(Periods, SingleSlitSources, ::testing::Values(0.0, 4e-6, 1.0));

TEST(GratingSources, SixteenSlitsOfFourMicronsReachThirtyMicrons) {
    const std::uint32_t m = 512;
    const SlitGrating g = makeSlitGrating(16, m, 4e-6, 1e-6);
    ASSERT_EQ(g.points.size(), 16u * m);
    // Centres lie at (i - 7.5) periods, so slit 0 is at -7.5 · 4 µm = -30 µm.
    EXPECT_NEAR(slitCentre(g, 0), -30e-6, 1e-20);
    EXPECT_NEAR(slitCentre(g, 15), 30e-6, 1e-20);
    // Sources go slit by slit, each slit's sources strictly inside it.
    for (std::uint32_t i = 0; i < 16; ++i) {
        const double left = g.points[i * m].first;
        const double right = g.points[i * m + m - 1].first;
        const double s = -30e-6 + 4e-6 * i;
        EXPECT_NEAR((left + right) / 2, s, 1e-18) << "slit " << i;
        // The outermost sources stay one spacing, w/513 or about 1.9e-9 m, inside the edges, so
        // strict inequalities hold.
        EXPECT_GT(left, s - 0.5e-6);
        EXPECT_LT(right, s + 0.5e-6);
    }
}

// a0 + a1·x + a2·x² + a3·x³ + a4·x⁴
class Polynomial final : public Function {
public:
    // Inside the initialiser's parentheses c names the parameter, which hides the member of the
    // same name, so the argument is moved into the member.
    explicit Polynomial(std::vector<double> c) : c(std::move(c)) {}
    // Horner's scheme, from the highest coefficient down; an empty list gives 0. For {1, -2, 0, 1}
    // at x = 2, v runs through 1, 2, 2 and 5, which is 8 - 4 + 1.
    double value(double x) const override {
        double v = 0.0;
        for (auto it = c.rbegin(); it != c.rend(); ++it) v = v * x + *it;
        return v;
    }
    std::vector<double> c;
};

struct SimpsonCase {
    const char* name;
    std::vector<double> coefficients;
    double a, b, expected;
    friend void PrintTo(const SimpsonCase& c, std::ostream* os) { *os << c.name; }
};

class Simpson : public ::testing::TestWithParam<SimpsonCase> {};

// The quartic fixes the number of subintervals: its expected value exceeds the true 0.2 by about
// 1.3e-5, far more than the tolerance, so a finer or coarser rule fails even though it would pass
// on the cubics.
TEST_P(Simpson, MatchesTheCompositeRuleOfTenSubintervals) {
    const SimpsonCase& c = GetParam();
    EXPECT_NEAR(simpsonIntegral(Polynomial(c.coefficients), c.a, c.b), c.expected, 1e-13) << c.name;
}

// Exact on cubics; on x⁴ the rule's known error (b − a)·h⁴/180·24 shows h = (b − a)/10.
INSTANTIATE_TEST_SUITE_P(Polynomials, Simpson,
                         ::testing::Values(SimpsonCase{"constant", {2.5}, 1.0, 3.0, 5.0},
                                           SimpsonCase{"square", {0, 0, 1}, 0.0, 1.0, 1.0 / 3.0},
                                           SimpsonCase{"cubic", {1, -2, 0, 1}, -1.0, 2.0, 3.75},
                                           SimpsonCase{"quartic", {0, 0, 0, 0, 1}, 0.0, 1.0, 0.2 + 1e-4 * 24 / 180}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TransmissionCase {
    double x;
    double expected;
    friend void PrintTo(const TransmissionCase& c, std::ostream* os) { *os << "x = " << c.x; }
};

class Transmission : public ::testing::TestWithParam<TransmissionCase> {};

TEST_P(Transmission, IsOneInsideASlitEdgesIncluded) {
    // Two slits of width 2 centred on ±2: lit on [−3, −1] and [1, 3].
    const SlitGrating g = describeSlitGrating(2, 1, 4.0, 2.0);
    EXPECT_EQ(slitTransmission(g, GetParam().x), GetParam().expected) << "x = " << GetParam().x;
}

// The nextafter points are the first doubles past the edges at 3 and -1, so even the smallest
// tolerance added to the edge comparison would show up here.
INSTANTIATE_TEST_SUITE_P(Points, Transmission,
                         ::testing::Values(TransmissionCase{-3.0, 1}, TransmissionCase{-1.0, 1},
                                           TransmissionCase{1.0, 1}, TransmissionCase{3.0, 1}, TransmissionCase{2.0, 1},
                                           TransmissionCase{0.0, 0}, TransmissionCase{std::nextafter(3.0, 4.0), 0},
                                           TransmissionCase{std::nextafter(-1.0, 0.0), 0}, TransmissionCase{-5.0, 0}));

// The point 0 would be lit if an empty grating were treated as one slit of width 2 on the axis.
TEST(Transmission, AGratingWithoutSlitsIsDark) {
    EXPECT_EQ(slitTransmission(describeSlitGrating(0, 1, 4.0, 2.0), 0.0), 0.0);
}

// A source at distance r contributes amplitude 1/r, so a single one at 2.0 gives 0.25 whatever the
// time, and no sources give exactly 0.
TEST(FieldIntensity, IsTheSquaredModulusOfTheSummedSphericalWaves) {
    EXPECT_EQ(fieldIntensity({0, 1e-4, 0}, SlitGrating{}, 0.0, 5e-7), 0.0);

    SlitGrating one;
    one.points = {SourcePoint{0, 0, 0}};
    for (double t : {0.0, 1e-15, 7.3e-15})
        EXPECT_NEAR(fieldIntensity({0, 2.0, 0}, one, t, 5e-7), 0.25, 1e-15) << "t = " << t;

    // Two sources half a wavelength apart in path nearly cancel on the axis beyond them; the
    // single-precision 2π leaves a residual phase difference.
    SlitGrating two;
    two.points = {SourcePoint{0, 0, 0}, SourcePoint{0, 2.5e-7, 0}};
    const double r1 = 1e-4, r2 = 1e-4 - 2.5e-7;
    const double k = 6.2831854820251465 / 5e-7;
    // |e^(−ik·r1)/r1 + e^(−ik·r2)/r2|², arranged to avoid cancellation.
    const double expected = std::pow(1 / r1 - 1 / r2, 2) + 4 * std::pow(std::cos(k * (r1 - r2) / 2), 2) / (r1 * r2);
    // The amplitudes 1/r1 = 10000 and 1/r2 ≈ 10025.06 differ by about 25.06, leaving an intensity
    // near 628, where either source alone gives about 1e8. The tolerance is relative to that small
    // remainder.
    EXPECT_NEAR(fieldIntensity({0, 1e-4, 0}, two, 0.0, 5e-7), expected, expected * 1e-6);
}

// The intensity does not change with time, so its integral over one period is a plain product.
// This ties the literal sample to the field sum, both on the axis and off it.
TEST(FieldIntensity, TimeIntegralEqualsPeriodTimesIntensity) {
    const SlitGrating g = makeSlitGrating(3, 40, 4e-6, 1e-6);
    const double lambda = 5.5e-7;
    for (double x : {-2e-5, 0.0, 3.3e-6}) {
        const double product = oscillationPeriod(lambda) * fieldIntensity({x, 5e-5, 0}, g, 0.0, lambda);
        EXPECT_NEAR(literalSampleIntensity(g, x, 5e-5, lambda), product, product * 1e-12) << "x = " << x;
    }
}

class Fraunhofer : public ::testing::TestWithParam<double> {};

// Far beyond w²/λ a single slit gives sinc²(π·w·sinθ/λ).
TEST_P(Fraunhofer, FarFieldOfOneSlitIsSincSquared) {
    const double w = 1e-5, lambda = 5e-7, z = 0.5;
    const double beta = GetParam();
    // Solves β = πw·sinθ/λ for the angle; x is then z·tanθ. For β = π, sinθ = 0.05 and x is about
    // 0.02503 m. The distance of 0.5 m is 2500 times w²/λ = 2e-4 m.
    const double sinTheta = beta * lambda / (std::numbers::pi * w);
    const double x = z * sinTheta / std::sqrt(1 - sinTheta * sinTheta);
    const SourceLine sources(makeSlitGrating(1, 1024, 0.0, w));
    const double centre = fastSampleIntensity(sources, 0.0, z, lambda);
    const double expected = std::pow(std::sin(beta) / beta, 2);
    EXPECT_NEAR(fastSampleIntensity(sources, x, z, lambda) / centre, expected, 2e-3) << "beta = " << beta;
}

// The multiples of π are dark minima, which is why the tolerance is absolute, and 4.4934 is the
// first side maximum, about 0.047 of the centre. A β of zero cannot be listed, as sin β/β would be
// 0/0.
INSTANTIATE_TEST_SUITE_P(Angles, Fraunhofer,
                         ::testing::Values(0.5, 1.0, 2.0, std::numbers::pi, 4.4934, 2 * std::numbers::pi, 8.0));

} // namespace
} // namespace wd
