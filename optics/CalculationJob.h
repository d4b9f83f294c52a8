// Parameters of the next calculation, their set-up per demonstration and the rows they describe.
#pragma once

#include <cstdint>

namespace wd {

struct IntensityRow;

// Where the starting quantities lie in their ranges: 0 at the minimum, 1 at the maximum.
struct RangeFractions {
    double wavelength = 0.0;
    double period = 0.0;
    double distance = 0.0;
    double slitWidth = 0.0;
};

// The parameters of one row: the light, the grating, the distance to the observation screen and how the
// screen is sampled. Plain values, copied to the worker when a calculation starts.
struct CalculationJob {
    // Places wavelength, period, distance and slit width at the given fractions of their sliders' ranges
    // (Quantity::Wavelength, GratingPeriod, SingleSlitDistance and SingleSlitWidth), as the lengths shown.
    explicit CalculationJob(const RangeFractions& at = {});

    // Wavelength of the light, in metres.
    double wavelength = 0.0;
    // Distance from one slit's centre to the next, in metres.
    double period = 0.0;
    // Distance from the grating to the observation screen, in metres.
    double distance = 0.0;
    // Width of each slit, in metres.
    double slitWidth = 0.0;
    // Width of the sampled part of the observation screen, centred on the axis, in metres.
    double screenWidth = 0.0;
    // 1: the row is the grating's geometric shadow (1 inside a slit, edges included, 0 elsewhere); 0: the
    // diffraction pattern.
    std::uint8_t geometric = 0;
    // Number of slits of the grating.
    std::uint32_t slitCount = 1;
    // Point sources placed across each slit for the diffraction sum.
    std::uint32_t pointsPerSlit = 128;
    // Samples across the observation screen (at most kMaxSampleCount are kept).
    std::uint32_t sampleCount = 0;
};

// Set-ups take the slider values they need, so the optics stay independent of the widgets, and fill the job with
// the set-up the screen shows, in metres: the sliders' distances times distanceDisplayScale, their widths and
// periods times widthDisplayScale (optics/DisplayScale.h), wavelengths as they are. Counts derived from lengths
// (the grating's slits) come from the sliders' values themselves.
//
// The single slit: 1024 sources, 512 samples over eight of the narrowest slits (25.3 mm).
void setUpSingleSlitJob(CalculationJob& job, double distance, double wavelength, double slitWidth);
// The Talbot gratings: slits 316 µm wide of 512 sources each, 512 samples over three grating widths (60.7 mm)
// in the near field and two hundred (4.05 m) in the far field.
void setUpTalbotJob(CalculationJob& job, double distance, double wavelength, double period);
void setUpGratingDiffractionJob(CalculationJob& job, double distance, double wavelength, double period);
// Row n of a Talbot carpet of this period and wavelength lies at n/300 Talbot distances:
// z = (2d²/λ) · (2n/600).
double carpetRowDistance(double period, double wavelength, std::uint32_t row);
// The Talbot carpet: 16 slits 316 µm wide at the shown period of 1.265 mm, in light of 550 nm, 800 samples over
// 40.5 mm; row n at carpetRowDistance of that period (z_T = 5.818 m), n being the rows present so far.
void setUpCarpetRowJob(CalculationJob& job, std::uint32_t talbotCarpetCount);

// Row fields from the job, with the grating described but no sources placed.
void describeRow(const CalculationJob& job, IntensityRow& row);

// Whether a computed or stored row is what computeRow makes of this job: every field but the
// samples and the sampling flag, bit for bit.
bool rowDescribesJob(const IntensityRow& row, const CalculationJob& job);

} // namespace wd
