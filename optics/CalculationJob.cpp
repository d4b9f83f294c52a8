#include "optics/CalculationJob.h"

#include "optics/IntensityRow.h"
#include "optics/ParameterLimits.h"

#include <algorithm>

namespace wd {

namespace {

void setUpTalbotGrating(CalculationJob& job, double distance, double wavelength, double period) {
    const ParameterLimits& limits = ParameterLimits::instance();
    job.wavelength = wavelength;
    job.period = period;
    job.distance = distance;
    job.slitWidth = limits.minimum(Quantity::TalbotSlitWidth);
    job.slitCount = limits.talbotSlitCount(period);
    job.pointsPerSlit = 512;
    job.sampleCount = 512;
    job.geometric = 0;
}

} // namespace

CalculationJob::CalculationJob(const RangeFractions& at) {
    const ParameterLimits& limits = ParameterLimits::instance();
    wavelength = limits.atFraction(Quantity::Wavelength, at.wavelength);
    period = limits.atFraction(Quantity::GratingPeriod, at.period);
    distance = limits.atFraction(Quantity::SingleSlitDistance, at.distance);
    slitWidth = limits.atFraction(Quantity::SingleSlitWidth, at.slitWidth);
}

void setUpSingleSlitJob(CalculationJob& job, double distance, double wavelength, double slitWidth) {
    job.wavelength = wavelength;
    job.distance = distance;
    job.slitWidth = slitWidth;
    job.screenWidth = 8.0 * ParameterLimits::instance().minimum(Quantity::SingleSlitWidth);
    job.slitCount = 1;
    job.pointsPerSlit = 1024;
    job.sampleCount = 512;
    job.geometric = 0;
}

void setUpTalbotJob(CalculationJob& job, double distance, double wavelength, double period) {
    setUpTalbotGrating(job, distance, wavelength, period);
    job.screenWidth = 3.0 * ParameterLimits::instance().maximum(Quantity::GratingWidth);
}

void setUpGratingDiffractionJob(CalculationJob& job, double distance, double wavelength, double period) {
    setUpTalbotGrating(job, distance, wavelength, period);
    job.screenWidth = 200.0 * ParameterLimits::instance().maximum(Quantity::GratingWidth);
}

void setUpCarpetRowJob(CalculationJob& job, std::uint32_t talbotCarpetCount) {
    const ParameterLimits& limits = ParameterLimits::instance();
    const double lambda = limits.wavelengthMidpoint();
    const double d = limits.minimum(Quantity::GratingPeriod);
    job.wavelength = lambda;
    job.period = d;
    job.distance = (2.0 * d * d / lambda) * (2.0 * talbotCarpetCount / 600.0);
    job.slitWidth = limits.minimum(Quantity::TalbotSlitWidth);
    job.screenWidth = 16.0 * limits.maximum(Quantity::GratingPeriod);
    job.slitCount = 16;
    job.pointsPerSlit = 512;
    job.sampleCount = 800;
    job.geometric = 0;
}

void describeRow(const CalculationJob& job, IntensityRow& row) {
    row.slitWidth = job.slitWidth;
    row.slitCount = job.slitCount;
    row.distance = job.distance;
    row.screenWidth = job.screenWidth;
    row.sampleCount = std::min(job.sampleCount, kMaxSampleCount);
    row.grating = describeSlitGrating(job.slitCount, job.pointsPerSlit, job.period, job.slitWidth);
    row.kind = job.geometric ? RowKind::GeometricShadow : RowKind::Diffraction;
}

bool rowDescribesJob(const IntensityRow& row, const CalculationJob& job) {
    return row.wavelength == job.wavelength && row.distance == job.distance && row.screenWidth == job.screenWidth &&
           row.sampleCount == job.sampleCount && row.slitCount == job.slitCount && row.slitWidth == job.slitWidth &&
           row.grating.slitCount == job.slitCount && row.grating.pointsPerSlit == job.pointsPerSlit &&
           row.grating.period == job.period && row.grating.slitWidth == job.slitWidth &&
           row.kind == (job.geometric ? RowKind::GeometricShadow : RowKind::Diffraction);
}

} // namespace wd
