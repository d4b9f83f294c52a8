// Sampling, integration, mirroring and normalisation of one intensity row.
#pragma once

#include "optics/CalculationJob.h"
#include "optics/IntensityRow.h"
#include "optics/PhasorSum.h"

#include <cstdint>

namespace wd {

// Told after every sample; returning false abandons the row.
class SampleObserver {
public:
    virtual bool sampleDone(double progress) = 0;

protected:
    ~SampleObserver() = default;
};

// x_k = −e/2 + k·e/N: from the left edge to one step short of the right edge.
double sampleCoordinate(double screenWidth, std::uint32_t sampleCount, std::uint32_t k);

// Samples the diffraction walk computes: 0 … N/2, up to and including the centre x_{N/2} = 0
// (for odd N the last one left of it); the rest are mirrored.
std::uint32_t computedSampleCount(std::uint32_t sampleCount);

// Carpet row 0 lies in the slit plane, where screen points meet sources and 1/r diverges.
// There the field is the aperture itself, so such rows take the slits' transmission.
bool inSlitPlane(double distance, double wavelength);

// One diffraction sample as the worker computes it (fast kernel, slit-plane guard).
double diffractionSample(const SlitGrating& grating, const SourceLine& sources, double x, double distance,
                         double wavelength);

// x_{N−i} = e/2 − i·e/N = −x_i, so sample i = sample N − i for every i from the first
// uncomputed one; N − i then always names a computed sample.
void mirrorLeftHalf(IntensityRow& row, std::uint32_t computed);

// Divides by the largest sample and clamps to 1; an all-zero row stays as it is.
void normaliseRow(IntensityRow& row);

// The whole calculation of one row; false when the observer abandoned it. The row keeps
// only the grating's describing fields afterwards.
bool computeRow(const CalculationJob& job, IntensityRow& row, SampleObserver& observer);

} // namespace wd
