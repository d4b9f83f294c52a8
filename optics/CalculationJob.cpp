/*
 * Turns slider values into the full parameter set of one intensity calculation, and ties result
 * rows to such sets. The setup functions take distances, widths and periods as the sliders give
 * them and store them multiplied by the display scales, while wavelengths pass through unscaled.
 * Ranges come from the shared ParameterLimits instance. describeRow copies a job's parameters into
 * a row, and rowDescribesJob compares the two field by field.
 */
#include "optics/CalculationJob.h"

#include "optics/DisplayScale.h"
#include "optics/IntensityRow.h"
#include "optics/ParameterLimits.h"

#include <algorithm>

namespace wd {

namespace {

// The shown length of a slider's distance and of a slider's width or period.
double shownDistance(double distance) { return distanceDisplayScale * distance; }
double shownWidth(double width) { return widthDisplayScale * width; }

// The slit count comes from the slider's period as it is: a rounding of the scaled product could turn 16 slits
// into 15.
void setUpTalbotGrating(CalculationJob& job, double distance, double wavelength, double period) {
    // Leaves screenWidth to the callers; it is the one field in which Talbot and grating
    // diffraction jobs for the same sliders differ.
    const ParameterLimits& limits = ParameterLimits::instance();
    job.wavelength = wavelength;
    job.period = shownWidth(period);
    job.distance = shownDistance(distance);
    job.slitWidth = shownWidth(limits.minimum(Quantity::TalbotSlitWidth));
    job.slitCount = limits.talbotSlitCount(period);
    job.pointsPerSlit = 512;
    job.sampleCount = 512;
    job.geometric = 0;
}

} // namespace

// Each fraction picks a value within its quantity's range; distance and slit width use the single
// slit's ranges. Screen width and counts are not set here but by the setup functions.
CalculationJob::CalculationJob(const RangeFractions& at) {
    const ParameterLimits& limits = ParameterLimits::instance();
    wavelength = limits.atFraction(Quantity::Wavelength, at.wavelength);
    period = shownWidth(limits.atFraction(Quantity::GratingPeriod, at.period));
    distance = shownDistance(limits.atFraction(Quantity::SingleSlitDistance, at.distance));
    slitWidth = shownWidth(limits.atFraction(Quantity::SingleSlitWidth, at.slitWidth));
}

void setUpSingleSlitJob(CalculationJob& job, double distance, double wavelength, double slitWidth) {
    job.wavelength = wavelength;
    job.distance = shownDistance(distance);
    job.slitWidth = shownWidth(slitWidth);
    // Taken from the smallest slit width rather than the current one, so the screen keeps its
    // width while the slit changes.
    job.screenWidth = 8.0 * shownWidth(ParameterLimits::instance().minimum(Quantity::SingleSlitWidth));
    job.slitCount = 1;
    job.pointsPerSlit = 1024;
    job.sampleCount = 512;
    job.geometric = 0;
}

void setUpTalbotJob(CalculationJob& job, double distance, double wavelength, double period) {
    setUpTalbotGrating(job, distance, wavelength, period);
    job.screenWidth = 3.0 * shownWidth(ParameterLimits::instance().maximum(Quantity::GratingWidth));
}

void setUpGratingDiffractionJob(CalculationJob& job, double distance, double wavelength, double period) {
    setUpTalbotGrating(job, distance, wavelength, period);
    job.screenWidth = 200.0 * shownWidth(ParameterLimits::instance().maximum(Quantity::GratingWidth));
}

// The first factor is the Talbot length, so row 300 lies at one Talbot length, row 600 at two and
// row 0 at the grating itself. The period has to be the scaled one, as setUpCarpetRowJob passes
// it.
double carpetRowDistance(double period, double wavelength, std::uint32_t row) {
    return (2.0 * period * period / wavelength) * (2.0 * row / 600.0);
}

// Only the distance depends on the argument: with n rows present, the job is for row n, counted
// from 0.
void setUpCarpetRowJob(CalculationJob& job, std::uint32_t talbotCarpetCount) {
    const ParameterLimits& limits = ParameterLimits::instance();
    const double lambda = limits.wavelengthMidpoint();
    const double d = shownWidth(limits.minimum(Quantity::GratingPeriod));
    job.wavelength = lambda;
    job.period = d;
    job.distance = carpetRowDistance(d, lambda, talbotCarpetCount);
    job.slitWidth = shownWidth(limits.minimum(Quantity::TalbotSlitWidth));
    job.screenWidth = 16.0 * shownWidth(limits.maximum(Quantity::GratingPeriod));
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
    // Capped at what a row can hold. A job asking for more would not match its row in
    // rowDescribesJob, which compares with the uncapped count.
    row.sampleCount = std::min(job.sampleCount, kMaxSampleCount);
    row.grating = describeSlitGrating(job.slitCount, job.pointsPerSlit, job.period, job.slitWidth);
    row.kind = job.geometric ? RowKind::GeometricShadow : RowKind::Diffraction;
}

// Exact comparison of doubles works because equal inputs go through the same arithmetic.
// describeRow does not set the wavelength, so a row matches only once that is filled in as well.
bool rowDescribesJob(const IntensityRow& row, const CalculationJob& job) {
    return row.wavelength == job.wavelength && row.distance == job.distance && row.screenWidth == job.screenWidth &&
           row.sampleCount == job.sampleCount && row.slitCount == job.slitCount && row.slitWidth == job.slitWidth &&
           row.grating.slitCount == job.slitCount && row.grating.pointsPerSlit == job.pointsPerSlit &&
           row.grating.period == job.period && row.grating.slitWidth == job.slitWidth &&
           row.kind == (job.geometric ? RowKind::GeometricShadow : RowKind::Diffraction);
}

} // namespace wd
