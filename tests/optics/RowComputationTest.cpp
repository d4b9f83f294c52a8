// The row computation: its mirroring checked against the samples computed directly, and its rows against the
// physics of the set-ups shown, evaluated without the point sources (the Fresnel integrals, the grating equation).
#include "optics/RowComputation.h"

#include "optics/CalculationJob.h"
#include "optics/IntensityRow.h"
#include "optics/ParameterLimits.h"
#include "optics/PhasorSum.h"
#include "tests/support/FresnelIntegrals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace wd {
namespace {

struct SymmetricRow {
    const char* name;
    void (*setUp)(CalculationJob&);
    friend void PrintTo(const SymmetricRow& r, std::ostream* os) { *os << r.name; }
};

class RowComputationSymmetry : public ::testing::TestWithParam<SymmetricRow> {};

class SilentObserver final : public SampleObserver {
public:
    bool sampleDone(double) override { return true; }
};

// The mirrored right half must be what the physics gives there: every sample of the row against
// the same sample computed directly at its own x_k, normalised by the directly computed maximum.
TEST_P(RowComputationSymmetry, MirroredHalfEqualsTheSamplesComputedDirectly) {
    CalculationJob job;
    GetParam().setUp(job);
    IntensityRow row;
    SilentObserver observer;
    ASSERT_TRUE(computeRow(job, row, observer));

    const std::uint32_t n = row.sampleCount;
    const SourceLine sources(makeSlitGrating(job.slitCount, job.pointsPerSlit, job.period, job.slitWidth));
    std::vector<double> direct(n);
    for (std::uint32_t k = 0; k < n; ++k)
        direct[k] = fastSampleIntensity(sources, sampleCoordinate(job.screenWidth, n, k), job.distance, job.wavelength);
    const double m = *std::max_element(direct.begin(), direct.end());
    ASSERT_GT(m, 0.0);
    double worst = 0.0;
    std::uint32_t worstAt = 0;
    for (std::uint32_t k = 0; k < n; ++k) {
        const double deviation = std::abs(row.samples[k] - direct[k] / m);
        if (deviation > worst) worst = deviation, worstAt = k;
    }
    EXPECT_LT(worst, 1e-9) << GetParam().name << ": sample " << worstAt << " is " << row.samples[worstAt]
                           << ", computed directly " << direct[worstAt] / m;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RowComputationSymmetry,
    ::testing::Values(
        SymmetricRow{"SingleSlit", [](CalculationJob& j) { setUpSingleSlitJob(j, 1.0001e-5, 5e-7, 4e-5); }},
        SymmetricRow{"TalbotNearField", [](CalculationJob& j) { setUpTalbotJob(j, 6e-5, 5.5e-7, 4e-6); }},
        SymmetricRow{"GratingFarField", [](CalculationJob& j) { setUpGratingDiffractionJob(j, 2e-2, 5.5e-7, 8e-6); }},
        SymmetricRow{"TalbotCarpetRow", [](CalculationJob& j) { setUpCarpetRowJob(j, 150); }}),
    [](const auto& info) { return std::string(info.param.name); });

class Silent final : public SampleObserver {
public:
    bool sampleDone(double) override { return true; }
};

IntensityRow rowOf(const CalculationJob& job) {
    IntensityRow row;
    Silent observer;
    EXPECT_TRUE(computeRow(job, row, observer));
    return row;
}

// The largest difference of the row from the reference, and where.
struct Deviation {
    double largest = 0.0;
    std::uint32_t at = 0;
};
Deviation deviation(const IntensityRow& row, const std::vector<double>& reference) {
    Deviation d;
    for (std::uint32_t k = 0; k < row.sampleCount; ++k)
        if (std::abs(row.samples[k] - reference[k]) > d.largest) d = {std::abs(row.samples[k] - reference[k]), k};
    return d;
}

// The set-up the screens name, from their sliders' values: distances shown 100000 times, widths and periods
// 316.2277526855469 times (√100000 in single precision).
constexpr double kShownAlong = 100000.0;
constexpr double kShownAcross = 316.2277526855469;

// The sample points of a screen of that width: x_k = −e/2 + k·e/N.
std::vector<double> screenPoints(double width, std::uint32_t n) {
    std::vector<double> xs;
    for (std::uint32_t k = 0; k < n; ++k) xs.push_back(-width / 2 + k * (width / n));
    return xs;
}

const ParameterLimits& limits() { return ParameterLimits::instance(); }
double lo(Quantity q) { return limits().minimum(q); }
double hi(Quantity q) { return limits().maximum(q); }
const double midWavelength = ParameterLimits::instance().wavelengthMidpoint();

// Every single-slit set-up of the sliders' corners and between them (45): the row against the Fresnel integrals of
// the slit shown. Paraxial diffraction is exact to about (w/z)² here (1e-4 at 1 m); what remains is the sources'
// sampling. The 1024 sources, w/1025 apart and none on an edge, span a slit narrower by one spacing, which moves
// each edge's fringes by w/2050: about 1.8e-3·√(w²/(λz)) of the peak (0.037 at w²/(λz) = 400, 0.016 at 100).
// Budgets: against the slit shown, max(0.012, 2.5e-3·√(w²/(λz))); against the slit the sources span,
// w·1024/1025, max(0.012, 1e-4·w²/(λz)) (measured at most 0.007).
TEST(RowComputationAgainstFresnelIntegrals, EverySingleSlitRowIsTheFresnelDiffractionOfTheSlitShown) {
    const double distances[] = {lo(Quantity::SingleSlitDistance), 2e-5, 5e-5, 1.5e-4, hi(Quantity::SingleSlitDistance)};
    const double wavelengths[] = {lo(Quantity::Wavelength), midWavelength, hi(Quantity::Wavelength)};
    const double widths[] = {lo(Quantity::SingleSlitWidth), 2e-5, hi(Quantity::SingleSlitWidth)};
    // Eight of the narrowest slits, 512 samples.
    const std::vector<double> xs = screenPoints(8 * kShownAcross * lo(Quantity::SingleSlitWidth), 512);
    for (double z : distances)
        for (double lambda : wavelengths)
            for (double w : widths) {
                CalculationJob job;
                setUpSingleSlitJob(job, z, lambda, w);
                const IntensityRow row = rowOf(job);
                const double distance = kShownAlong * z, width = kShownAcross * w;
                const double zones = width * width / (lambda * distance);
                const Deviation shown =
                    deviation(row, test::paraxialSlitsIntensity(xs, {0.0}, width, lambda, distance));
                const Deviation sources =
                    deviation(row, test::paraxialSlitsIntensity(xs, {0.0}, width * 1024 / 1025, lambda, distance));
                SCOPED_TRACE(::testing::Message() << "z " << distance << " m, lambda " << lambda * 1e9 << " nm, w "
                                                  << width * 1e3 << " mm, w^2/(lambda z) " << zones);
                EXPECT_LE(shown.largest, std::max(0.012, 2.5e-3 * std::sqrt(zones)))
                    << "sample " << shown.at << ": " << row.samples[shown.at];
                EXPECT_LE(sources.largest, std::max(0.012, 1e-4 * zones)) << "sample " << sources.at;
            }
}

// The grating shown for a slider's period: as many slits as fit into the grating's 64 µm at that period, 316 µm
// wide, a period times 316.2… apart.
std::vector<double> shownSlits(double period) {
    return test::slitCentres(static_cast<unsigned>(hi(Quantity::GratingWidth) / period), kShownAcross * period);
}
const double shownTalbotSlit = kShownAcross * lo(Quantity::TalbotSlitWidth);

struct GratingSetUp {
    double period;
    double wavelength;
    double distance;
};

// The Talbot gratings' near field, three periods, three wavelengths, at half, one and two Talbot distances, and the
// slider's ends: the row against the Fresnel transform of the same finite grating, slit by slit from the Fresnel
// integrals. Each slit spans less than 0.07 Fresnel zones; its sources span it narrower by 1/513, which dims it
// alone and leaves at most 0.004 of the peak; paraxial diffraction is exact to 1e-4 here. Budget 0.006.
TEST(RowComputationAgainstFresnelIntegrals, TheTalbotNearFieldIsTheFresnelTransformOfTheGratingShown) {
    std::vector<GratingSetUp> setUps;
    for (double d : {lo(Quantity::GratingPeriod), 6e-6, hi(Quantity::GratingPeriod)})
        for (double lambda : {lo(Quantity::Wavelength), midWavelength, hi(Quantity::Wavelength)})
            for (double multiple : {0.5, 1.0, 2.0}) setUps.push_back({d, lambda, multiple * 2 * d * d / lambda});
    for (double z : {limits().talbotDistanceMinimum(), limits().talbotDistanceMaximum()})
        setUps.push_back({hi(Quantity::GratingPeriod), midWavelength, z});
    // Three grating widths, 512 samples.
    const std::vector<double> xs = screenPoints(3 * kShownAcross * hi(Quantity::GratingWidth), 512);
    for (const GratingSetUp& s : setUps) {
        CalculationJob job;
        setUpTalbotJob(job, s.distance, s.wavelength, s.period);
        const IntensityRow row = rowOf(job);
        const Deviation d = deviation(row, test::paraxialSlitsIntensity(xs, shownSlits(s.period), shownTalbotSlit,
                                                                        s.wavelength, kShownAlong * s.distance));
        EXPECT_LE(d.largest, 0.006) << "period " << kShownAcross * s.period * 1e3 << " mm, " << s.wavelength * 1e9
                                    << " nm, " << kShownAlong * s.distance << " m: sample " << d.at;
    }
}

// The Talbot carpet, every third row, against the light of its grating's slits as spherical waves, evaluated
// through the Fresnel integrals in the variable in which their phase is exactly quadratic (no paraxial
// approximation: over the carpet's 40.5 mm of screen the paraxial phase is off by k·Δx⁴/(8z³), 0.24 rad for
// Δx = 10 mm at 0.39 m, and its rows by up to 0.13 of the peak). What remains is the sources' sampling of the slits,
// whose 512 sources span them narrower by 1/513: measured at every row against the slits shown, at most 0.035 of the
// peak below 0.97 m (row 50), where the slits span up to 9 Fresnel zones each, and 0.014 from there on; against the
// slits the sources span, at most 0.0134, at row 1. Budgets: 0.05 below row 50 and 0.02 from row 50
// against the slits shown, 0.02 against the slits spanned.
TEST(RowComputationAgainstFresnelIntegrals, TheTalbotCarpetIsTheSphericalWavesOfItsGrating) {
    // 16 slits at the smallest period, 550 nm, row n at n/300 of 2d²/λ, 800 samples over 16 of the largest periods.
    const double d = kShownAcross * lo(Quantity::GratingPeriod);
    const std::vector<double> xs = screenPoints(16 * kShownAcross * hi(Quantity::GratingPeriod), 800);
    const std::vector<double> slits = test::slitCentres(16, d);
    // The program's single-precision 2π, which makes its wave number.
    const double k = 6.2831854820251465 / midWavelength;
    double worstNear = 0.0, worstFar = 0.0, worstSpanned = 0.0;
    for (std::uint32_t n = 1; n < 600; n += n < 3 ? 1 : 3) {
        CalculationJob job;
        setUpCarpetRowJob(job, n);
        const IntensityRow row = rowOf(job);
        const double z = 2 * d * d / midWavelength * n / 300;
        const Deviation shown = deviation(row, test::sphericalSlitsIntensity(xs, slits, shownTalbotSlit, k, z));
        const Deviation spanned =
            deviation(row, test::sphericalSlitsIntensity(xs, slits, shownTalbotSlit * 512 / 513, k, z));
        double& worst = n < 50 ? worstNear : worstFar;
        worst = std::max(worst, shown.largest);
        worstSpanned = std::max(worstSpanned, spanned.largest);
        EXPECT_LE(shown.largest, n < 50 ? 0.05 : 0.02) << "row " << n << " at " << z << " m: sample " << shown.at;
        EXPECT_LE(spanned.largest, 0.02) << "row " << n << " at " << z << " m: sample " << spanned.at;
    }
    RecordProperty("largest deviation, rows 1 to 49", ::testing::PrintToString(worstNear));
    RecordProperty("largest deviation, rows 50 to 599", ::testing::PrintToString(worstFar));
    RecordProperty("largest deviation from the slits spanned", ::testing::PrintToString(worstSpanned));
}

// Behind a grating of period d, far away, the light gathers at the angles of d·sinθ = mλ. At 100 Talbot distances
// the 4.05 m of screen hold orders up to 8; the sample nearest each order's place z·tan θ must be the brightest of
// the samples nearer to that order than to its neighbours, and bright. Orders near a zero of the slits' own
// envelope (316 µm wide: sin²β/β², β = πw·sinθ/λ) are missing and not checked.
TEST(RowComputationFarField, ThePrincipalMaximaLieAtTheGratingEquationsAngles) {
    for (double d : {lo(Quantity::GratingPeriod), 6e-6, hi(Quantity::GratingPeriod)})
        for (double lambda : {lo(Quantity::Wavelength), hi(Quantity::Wavelength)}) {
            CalculationJob job;
            setUpGratingDiffractionJob(job, 100 * 2 * d * d / lambda, lambda, d);
            const IntensityRow row = rowOf(job);
            const double period = kShownAcross * d;
            const double distance = kShownAlong * 100 * 2 * d * d / lambda;
            const double screen = 200 * kShownAcross * hi(Quantity::GratingWidth);
            const std::vector<double> xs = screenPoints(screen, 512);
            const double step = screen / 512;
            int orders = 0;
            for (int m = -8; m <= 8; ++m) {
                const double sine = m * lambda / period;
                const double x = distance * sine / std::sqrt(1 - sine * sine);
                const double beta = std::numbers::pi * shownTalbotSlit * sine / lambda;
                const double envelope = m == 0 ? 1.0 : std::pow(std::sin(beta) / beta, 2);
                if (std::abs(x) > screen / 2 - step || envelope < 0.05) continue;
                const double spacing = distance * lambda / period;
                std::uint32_t brightest = 0;
                double value = -1;
                for (std::uint32_t k = 0; k < row.sampleCount; ++k)
                    if (std::abs(xs[k] - x) < spacing / 2 && row.samples[k] > value)
                        value = row.samples[k], brightest = k;
                EXPECT_LE(std::abs(xs[brightest] - x), step)
                    << "period " << period * 1e3 << " mm, " << lambda * 1e9 << " nm: order " << m << " expected at "
                    << x << " m, brightest at " << xs[brightest] << " m";
                EXPECT_GT(value, 0.5 * envelope) << "order " << m << " at " << x << " m";
                ++orders;
            }
            EXPECT_GE(orders, 5) << "period " << period * 1e3 << " mm, " << lambda * 1e9 << " nm";
        }
}

} // namespace
} // namespace wd
