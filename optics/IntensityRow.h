// One computed intensity distribution across the observation screen; also a carpet file record.
#pragma once

#include "optics/SlitGrating.h"

#include <array>
#include <cstdint>

namespace wd {

inline constexpr std::uint32_t kMaxSampleCount = 1024;

// What a row shows: the diffraction pattern of its set-up, or the grating's geometric shadow.
enum class RowKind : std::uint8_t { Diffraction, GeometricShadow };

// A row once delivered is a value nobody changes: the screens share it as std::shared_ptr<const IntensityRow>.
struct IntensityRow {
    // Normalised to a largest value of 1; only the first sampleCount are used, the rest stay 0.
    std::array<double, kMaxSampleCount> samples{};
    double wavelength = 0.0;
    double distance = 0.0;
    double screenWidth = 0.0;
    std::uint8_t samplingFlag = 0;
    std::uint32_t slitCount = 0;
    std::uint32_t sampleCount = 0;
    double slitWidth = 0.0;
    SlitGrating grating;
    // Set from the job that made the row; not part of the file record, so a row read from a file is a diffraction row
    // (the sampling flag is the record's own byte and keeps its value).
    RowKind kind = RowKind::Diffraction;
};

} // namespace wd
