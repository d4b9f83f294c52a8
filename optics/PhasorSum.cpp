// Compiled once per instruction set by Highway; the dispatcher picks the best at run time.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "optics/PhasorSum.cpp"
#include "optics/PhasorSum.h"

#include "hwy/foreach_target.h" // IWYU pragma: keep
#include "hwy/highway.h"
#include "optics/IntensityIntegral.h"

#include <cstdint>

HWY_BEFORE_NAMESPACE();
namespace wd {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The phase is that of the path beyond the distance, 2π_f·(r − z)/λ: the common phase 2π_f·z/λ drops out of |Σ|²,
// and at the distances shown (up to 3.2 km) the whole path's δ·u below would reach 1,400 rad. The quarter turns of
// r − z come from one fused multiply-subtract, r·(4/λ) − z·(4/λ), as cheap as the whole path's: the rounding of the
// second product is the same for every source and drops out too, and what the rounding of r leaves (about an ulp
// of z, 7e-6 rad at 3.2 km, different for every source) moves a row by 1e-7 of its peak (1.1e-7 where the instruction
// set has no fused multiply-add and rounds r·(4/λ) first). The path differences
// reach 1.2·10⁵ quarter turns (carpet row 1, z = 19.4 mm, Δx = 30 mm), so the kernel reduces them itself, exactly: with
// u = 4(r − z)/λ quarter turns, 2π_f·(r − z)/λ = (π/2)·u + δ·u where δ = (2π_f − 2π)/4 accounts for the
// single-precision 2π. Rounding u to the integer n leaves y = (π/2)(u − n) + δ·u, |y| ≤ π/4 + 0.0052 < 0.8, and n mod 4
// picks the quadrant. sin and cos of y come from the fdlibm kernel polynomials, both from one y², which GCC's scalar
// sincos fusion could never vectorise.
void SumPhasorsImpl(const double* HWY_RESTRICT xs, std::size_t count, double ox, double z, double wavelength,
                    double* HWY_RESTRICT out) {
    const hn::ScalableTag<double> d;
    const hn::RebindToUnsigned<decltype(d)> du;
    const std::size_t lanes = hn::Lanes(d);

    const auto obsX = hn::Set(d, ox);
    const auto z2 = hn::Set(d, z * z);
    const auto alongAxisTurns = hn::Set(d, z * (4.0 / wavelength));
    const auto one = hn::Set(d, 1.0);
    const auto quarterTurns = hn::Set(d, 4.0 / wavelength);
    const auto roundMagic = hn::Set(d, 6755399441055744.0); // 1.5·2^52
    const auto halfPi = hn::Set(d, 1.57079632679489661923);
    const auto delta = hn::Set(d, (kTwoPi - 6.28318530717958647692) / 4.0);
    const auto half = hn::Set(d, 0.5);
    const auto s1 = hn::Set(d, -1.66666666666666324348e-01);
    const auto s2 = hn::Set(d, 8.33333333332248946124e-03);
    const auto s3 = hn::Set(d, -1.98412698298579493134e-04);
    const auto s4 = hn::Set(d, 2.75573137070700676789e-06);
    const auto s5 = hn::Set(d, -2.50507602534068634195e-08);
    const auto s6 = hn::Set(d, 1.58969099521155010221e-10);
    const auto c1 = hn::Set(d, 4.16666666666666019037e-02);
    const auto c2 = hn::Set(d, -1.38888888888741095749e-03);
    const auto c3 = hn::Set(d, 2.48015872894767294178e-05);
    const auto c4 = hn::Set(d, -2.75573143513906633035e-07);
    const auto c5 = hn::Set(d, 2.08757232129817482790e-09);
    const auto c6 = hn::Set(d, -1.13596475577881948265e-11);
    const auto bit0 = hn::Set(du, 1);
    const auto bit1 = hn::Set(du, 2);

    auto sumA = hn::Zero(d);
    auto sumB = hn::Zero(d);

    // The square root and the division of one vector take longer than its phase polynomials; the loop starts
    // the next vector's before it evaluates this vector's, so the two chains overlap.
    const auto distance = [&](auto x, auto& weight, auto& u) HWY_ATTR {
        const auto dx = hn::Sub(x, obsX);
        const auto r = hn::Sqrt(hn::MulAdd(dx, dx, z2));
        weight = hn::Div(one, r);
        u = hn::MulSub(r, quarterTurns, alongAxisTurns);
    };
    const auto accumulate = [&](auto weight, auto u) HWY_ATTR {
        const auto shifted = hn::Add(u, roundMagic);
        const auto n = hn::Sub(shifted, roundMagic);
        const auto y = hn::MulAdd(hn::Sub(u, n), halfPi, hn::Mul(u, delta));
        const auto y2 = hn::Mul(y, y);
        const auto y4 = hn::Mul(y2, y2);

        // Estrin's scheme: three independent pairs, then two steps in y⁴.
        const auto ps =
            hn::MulAdd(hn::MulAdd(hn::MulAdd(y2, s6, s5), y4, hn::MulAdd(y2, s4, s3)), y4, hn::MulAdd(y2, s2, s1));
        const auto sinY = hn::MulAdd(hn::Mul(ps, y2), y, y);
        const auto pc =
            hn::MulAdd(hn::MulAdd(hn::MulAdd(y2, c6, c5), y4, hn::MulAdd(y2, c4, c3)), y4, hn::MulAdd(y2, c2, c1));
        const auto cosY = hn::MulAdd(pc, y4, hn::NegMulAdd(half, y2, one));

        // The low mantissa bits of u + magic hold n; n mod 4 is the quadrant.
        const auto quadrant = hn::BitCast(du, shifted);
        const auto swap = hn::RebindMask(d, hn::TestBit(quadrant, bit0));
        const auto cosSign = hn::BitCast(d, hn::ShiftLeft<62>(hn::And(hn::Add(quadrant, bit0), bit1)));
        const auto sinSign = hn::BitCast(d, hn::ShiftLeft<62>(hn::And(quadrant, bit1)));
        const auto cosPhase = hn::Xor(hn::IfThenElse(swap, sinY, cosY), cosSign);
        const auto sinPhase = hn::Xor(hn::IfThenElse(swap, cosY, sinY), sinSign);
        sumA = hn::MulAdd(cosPhase, weight, sumA);
        sumB = hn::MulAdd(sinPhase, weight, sumB);
    };

    const std::size_t whole = count - count % lanes;
    auto weight = hn::Zero(d);
    auto u = hn::Zero(d);
    if (whole > 0) {
        distance(hn::LoadU(d, xs), weight, u);
        for (std::size_t i = lanes; i < whole; i += lanes) {
            auto nextWeight = hn::Zero(d);
            auto nextU = hn::Zero(d);
            distance(hn::LoadU(d, xs + i), nextWeight, nextU);
            accumulate(weight, u);
            weight = nextWeight;
            u = nextU;
        }
        accumulate(weight, u);
    }
    if (whole < count) { // the source line is padded, so this load stays inside it
        distance(hn::LoadU(d, xs + whole), weight, u);
        accumulate(hn::IfThenElseZero(hn::FirstN(d, count - whole), weight), u);
    }

    out[0] = hn::GetLane(hn::SumOfLanes(d, sumA));
    out[1] = hn::GetLane(hn::SumOfLanes(d, sumB));
}

} // namespace HWY_NAMESPACE
} // namespace wd
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace wd {

HWY_EXPORT(SumPhasorsImpl);

// Widest vector Highway may pick (AVX-512: 8 doubles); padding covers one whole load.
static constexpr std::size_t kPadding = 16;

SourceLine::SourceLine(const SlitGrating& grating) : count(grating.points.size()) {
    coordinates.reserve(count + kPadding);
    for (const SourcePoint& p : grating.points) coordinates.push_back(p.first);
    coordinates.resize(count + kPadding, count ? grating.points.back().first : 0.0);
}

Phasor sumPhasors(const SourceLine& sources, double x, double z, double wavelength) {
    double out[2] = {0.0, 0.0};
    HWY_DYNAMIC_DISPATCH(SumPhasorsImpl)(sources.data(), sources.size(), x, z, wavelength, out);
    return Phasor{out[0], out[1]};
}

double fastSampleIntensity(const SourceLine& sources, double x, double z, double wavelength) {
    const Phasor p = sumPhasors(sources, x, z, wavelength);
    return oscillationPeriod(wavelength) * (p.cosineSum * p.cosineSum + p.sineSum * p.sineSum);
}

const char* phasorKernelTarget() {
    // Lower target bits are the better instruction sets; the dispatcher takes the best one
    // that this machine supports.
    const std::int64_t chosen = hwy::SupportedTargets() & HWY_TARGETS;
    return hwy::TargetName(chosen & -chosen);
}

} // namespace wd
#endif
