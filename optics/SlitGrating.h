// Slits modelled as rows of point sources (Huygens–Fresnel), and their geometric shadow.
#pragma once

#include <cstdint>
#include <vector>

namespace wd {

// Coordinates in metres: slits along the first axis, light along the second.
struct SourcePoint {
    double first = 0.0;
    double second = 0.0;
    double third = 0.0;
};

struct SlitGrating {
    double period = 0.0;
    double slitWidth = 0.0;
    // Slit by slit; empty once a row has been delivered or when read from a file,
    // because only the four describing fields are needed after a calculation.
    std::vector<SourcePoint> points;
    std::uint32_t slitCount = 0;
    std::uint32_t pointsPerSlit = 0;
};

// Centre of slit i: the slits are spaced by the period and centred on the axis.
double slitCentre(const SlitGrating& grating, std::uint32_t slit);

// The four describing fields only, without sources.
SlitGrating describeSlitGrating(std::uint32_t slitCount, std::uint32_t pointsPerSlit, double period, double slitWidth);

// Describes the grating and places its slitCount × pointsPerSlit sources strictly
// inside the slits, evenly spaced, edges excluded.
SlitGrating makeSlitGrating(std::uint32_t slitCount, std::uint32_t pointsPerSlit, double period, double slitWidth);

// 1.0 when x lies in a slit (both edges count as inside), otherwise 0.0.
double slitTransmission(const SlitGrating& grating, double x);

} // namespace wd
