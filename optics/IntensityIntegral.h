// The literal intensity of a screen point: Simpson's time integral of the squared field sum.
#pragma once

#include "optics/SlitGrating.h"

namespace wd {

// 2π rounded to single precision, as every optics formula uses it.
inline constexpr double kTwoPi = 6.2831854820251465;
inline constexpr double kLightSpeed = 3e8;

// Integration time of one sample: one period of the light, T = 2π·λ/v.
inline double oscillationPeriod(double wavelength) { return kTwoPi * wavelength / kLightSpeed; }

class Function {
public:
    virtual double value(double argument) const = 0;

protected:
    ~Function() = default;
};

// Q² + P² of the spherical waves of all sources at the observation point and time t: each adds cos(φ)/r to P and
// sin(φ)/r to Q, φ = ωt − 2π(r − z)/λ with z the observation point's distance from the slits' plane (the size of
// its second coordinate). The phase 2πz/λ is common to all sources, so it drops out of Q² + P²; left in, its
// rounding would cost the phase 1e-5 rad at the distances shown.
double fieldIntensity(const SourcePoint& observation, const SlitGrating& grating, double t, double wavelength);

class IntensityFunction final : public Function {
public:
    IntensityFunction(const SlitGrating& grating, const SourcePoint& observation, double wavelength)
        : grating(&grating), observation(observation), wavelength(wavelength) {}

    double value(double t) const override { return fieldIntensity(observation, *grating, t, wavelength); }

    const SlitGrating* grating;
    SourcePoint observation;
    double wavelength;
};

// Composite Simpson's rule, ten subintervals, eleven evaluations.
double simpsonIntegral(const Function& function, double a, double b);

// The reference sample value: Simpson over one period at (x, z, 0). Eleven passes over the
// sources; the fast kernel must agree with it.
double literalSampleIntensity(const SlitGrating& grating, double x, double z, double wavelength);

} // namespace wd
