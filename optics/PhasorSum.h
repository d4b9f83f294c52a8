// Fast intensity of a screen point: one vectorised pass over the sources, dispatched at run time.
#pragma once

#include "optics/SlitGrating.h"

#include <cstddef>
#include <vector>

namespace wd {

// The sources' first coordinates, padded for whole vector loads. Every source of a
// SlitGrating lies on the first axis, so nothing else is needed.
class SourceLine {
public:
    explicit SourceLine(const SlitGrating& grating);

    const double* data() const { return coordinates.data(); }
    std::size_t size() const { return count; }

private:
    std::vector<double> coordinates;
    std::size_t count = 0;
};

// A = Σ cos(2π(r − z)/λ)/r and B = Σ sin(2π(r − z)/λ)/r over the sources, seen from (x, z, 0): the phases of
// the paths beyond the distance z, whose common phase drops out of A² + B².
struct Phasor {
    double cosineSum = 0.0;
    double sineSum = 0.0;
};

Phasor sumPhasors(const SourceLine& sources, double x, double z, double wavelength);

// Q² + P² does not depend on t and Simpson's weights add up to T, so the time integral
// equals T·(A² + B²): one pass over the sources instead of eleven.
double fastSampleIntensity(const SourceLine& sources, double x, double z, double wavelength);

// Name of the instruction set the dispatcher chose on this machine.
const char* phasorKernelTarget();

} // namespace wd
