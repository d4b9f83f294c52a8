// The rows of the two carpets: which calculation gives row i of each.
#pragma once

#include "optics/CalculationJob.h"
#include "optics/CarpetRecord.h"
#include "optics/IntensityRow.h"

#include <cstdint>

namespace wd {

// Both carpets fill the whole table.
inline constexpr std::uint32_t kCarpetRows = kCarpetCapacity;

// Row i of the diffraction carpet lies at z = 1 + 19·i/600 m, so the rows span the carpet screen's distance axis
// from 1 m to 20 m.
double diffractionCarpetDistance(std::uint32_t row);

// Talbot: the program's own carpet row. Diffraction: the single-slit screen's narrowest slit, 3.16 mm wide with
// 1024 sources, in light of the middle wavelength, 800 samples over its screen of 25.3 mm, at
// diffractionCarpetDistance.
CalculationJob carpetRowJob(CarpetKind kind, std::uint32_t row);

// Whether a stored row is the one this plan computes at that index.
bool rowMatchesPlan(CarpetKind kind, std::uint32_t index, const IntensityRow& row);

} // namespace wd
