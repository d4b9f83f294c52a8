// The rows of the two carpets: which calculation gives row i of each.
#pragma once

#include "optics/CalculationJob.h"
#include "optics/CarpetRecord.h"
#include "optics/IntensityRow.h"

#include <cstdint>

namespace wd {

// Both carpets fill the whole table.
inline constexpr std::uint32_t kCarpetRows = kCarpetCapacity;

// Talbot: the program's own carpet row. Diffraction: one 10 µm slit of 1024 sources at the
// middle wavelength, 800 samples over 80 µm, at z = 1e-5·(1 + 19·i/600) m, spanning 1 to 20
// on the carpet screen's distance axis.
CalculationJob carpetRowJob(CarpetKind kind, std::uint32_t row);

// Whether a stored row is the one this plan computes at that index.
bool rowMatchesPlan(CarpetKind kind, std::uint32_t index, const IntensityRow& row);

} // namespace wd
