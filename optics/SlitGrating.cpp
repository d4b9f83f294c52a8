/*
 * Places slits symmetrically about x = 0 and derives both the point sources and the geometric
 * shadow from the same slit centres, so the two agree.
 */
#include "optics/SlitGrating.h"

#include <cstddef>

namespace wd {

double slitCentre(const SlitGrating& grating, std::uint32_t slit) {
    const double d = grating.period;
    // Three slits give −d, 0 and d; two give −d/2 and d/2. Converting the count before subtracting
    // keeps 0 from wrapping.
    return slit * d + d * (static_cast<double>(grating.slitCount) - 1.0) * -0.5;
}

SlitGrating describeSlitGrating(std::uint32_t slitCount, std::uint32_t pointsPerSlit, double period, double slitWidth) {
    SlitGrating grating;
    grating.period = period;
    grating.slitWidth = slitWidth;
    grating.slitCount = slitCount;
    grating.pointsPerSlit = pointsPerSlit;
    return grating;
}

SlitGrating makeSlitGrating(std::uint32_t slitCount, std::uint32_t pointsPerSlit, double period, double slitWidth) {
    SlitGrating grating = describeSlitGrating(slitCount, pointsPerSlit, period, slitWidth);
    grating.points.resize(static_cast<std::size_t>(slitCount) * pointsPerSlit);
    const double w = slitWidth;
    // n points leave n + 1 equal gaps: three sit at 1/4, 1/2 and 3/4 of the width.
    const double spacing = w / (static_cast<double>(pointsPerSlit) + 1.0);
    std::size_t p = 0;
    for (std::uint32_t i = 0; i < slitCount; ++i) {
        const double left = slitCentre(grating, i) - w / 2.0;
        for (std::uint32_t j = 0; j < pointsPerSlit; ++j) grating.points[p++].first = left + (j + 1.0) * spacing;
    }
    return grating;
}

double slitTransmission(const SlitGrating& grating, double x) {
    const double half = grating.slitWidth / 2.0;
    // The first hit ends the scan, so overlapping slits still give 1.
    for (std::uint32_t i = 0; i < grating.slitCount; ++i) {
        const double s = slitCentre(grating, i);
        if (s - half <= x && x <= s + half) return 1.0;
    }
    return 0.0;
}

} // namespace wd
