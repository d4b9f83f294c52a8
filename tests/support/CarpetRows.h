// Carpet rows for tests: the program's own Talbot carpet rows as to their fields, with made-up samples, rows of made-up
// fields, and the rows of both carpets as the program wrote them at its earlier scale, in the bits of their files.
#pragma once

#include "optics/CalculationJob.h"
#include "optics/CarpetRecord.h"
#include "optics/IntensityRow.h"
#include "optics/RowComputation.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace wd::test {

// Made-up samples of row `index`, each in 0 … 1.
inline void fillSamples(IntensityRow& row, std::uint32_t index) {
    for (std::uint32_t k = 0; k < row.sampleCount; ++k) row.samples[k] = std::fmod(0.29 * (k + index + 1), 1.0);
}

// The program's Talbot carpet row `index`: every field as the worker fills it, samples made up.
inline IntensityRow ownTalbotRow(std::uint32_t index) {
    CalculationJob job;
    setUpCarpetRowJob(job, index);
    IntensityRow row;
    describeRow(job, row);
    row.wavelength = job.wavelength;
    fillSamples(row, index);
    return row;
}

// A row whose every field differs from its neighbours' and from the other rows'; acceptable to both carpets, but no
// Talbot carpet row of the program.
inline IntensityRow craftedRow(int seed) {
    IntensityRow row;
    row.sampleCount = 100 + seed;
    for (std::uint32_t k = 0; k < row.sampleCount; ++k) row.samples[k] = std::fmod(0.37 * (k + 1) * (seed + 1), 1.0);
    row.wavelength = 5.5e-7 + seed * 1e-9;
    row.distance = 1e-5 * seed;
    row.screenWidth = 1.28e-4;
    row.samplingFlag = static_cast<std::uint8_t>(seed);
    row.slitCount = 16 + seed;
    row.slitWidth = 1e-6 + seed * 1e-8;
    row.grating = describeSlitGrating(16 + seed, 512, 4e-6 + seed * 1e-8, 1e-6);
    return row;
}

// The bytes of a row's record.
inline std::vector<unsigned char> recordOf(const IntensityRow& row) {
    RowRecord record;
    encodeIntensityRow(row, record);
    return std::vector<unsigned char>(record.begin(), record.end());
}

// The lengths of the earlier scale as the program stored them: the middle wavelength of 550 nm, and 4 µm, 1 µm and
// 10 µm in single precision.
inline constexpr double kEarlierWavelength = 0x1.27476c8p-21;
inline constexpr double kEarlierPeriod = 0x1.0c6f7ap-18;
inline constexpr double kEarlierTalbotSlit = 0x1.0c6f7ap-20;
inline constexpr double kEarlierSingleSlit = 0x1.4f8b58p-17;

// Row n of the Talbot carpet as the program wrote it before it computed the set-up it shows: 550 nm, 128 µm of
// screen, a period of 4 µm with slits of 1 µm, at the distance given; samples made up.
inline IntensityRow earlierScaleTalbotRow(std::uint32_t index, double distance) {
    IntensityRow row;
    row.wavelength = kEarlierWavelength;
    row.distance = distance;
    row.screenWidth = 0x1.0c6f7ap-13;
    row.slitCount = 16;
    row.sampleCount = 800;
    row.slitWidth = kEarlierTalbotSlit;
    row.grating = describeSlitGrating(16, 512, kEarlierPeriod, kEarlierTalbotSlit);
    fillSamples(row, index);
    return row;
}

// ... at its own distance, n/300 of z_T = 2d²/λ of that grating, as the program computed it then.
inline IntensityRow earlierScaleTalbotRow(std::uint32_t index) {
    const double zT = 2.0 * kEarlierPeriod * kEarlierPeriod / kEarlierWavelength;
    return earlierScaleTalbotRow(index, zT * (2.0 * index / 600.0));
}

// Row n of the diffraction carpet as wavecarpet wrote it at the earlier scale: one slit of 10 µm with 1024 sources
// at 1e-5 (1 + 19 n/600) m, 800 samples over 80 µm, 550 nm, the job's unused period 4 µm; samples made up.
inline IntensityRow earlierScaleDiffractionRow(std::uint32_t index) {
    IntensityRow row;
    row.wavelength = kEarlierWavelength;
    row.distance = 1e-5 * (1.0 + 19.0 * index / 600.0);
    row.screenWidth = 8 * kEarlierSingleSlit;
    row.slitCount = 1;
    row.sampleCount = 800;
    row.slitWidth = kEarlierSingleSlit;
    row.grating = describeSlitGrating(1, 1024, kEarlierPeriod, kEarlierSingleSlit);
    fillSamples(row, index);
    return row;
}

// A carpet file of these rows under their count, as the program writes one.
inline std::vector<unsigned char> carpetFileOf(const std::vector<IntensityRow>& rows) {
    std::vector<unsigned char> bytes(kCountBytes);
    encodeRowCount(static_cast<std::uint32_t>(rows.size()), bytes.data());
    RowRecord record;
    for (const IntensityRow& row : rows) {
        encodeIntensityRow(row, record);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

// The first n rows of the Talbot or diffraction carpet of the earlier scale.
inline std::vector<IntensityRow> earlierScaleTalbotRows(std::uint32_t n) {
    std::vector<IntensityRow> rows;
    for (std::uint32_t i = 0; i < n; ++i) rows.push_back(earlierScaleTalbotRow(i));
    return rows;
}
inline std::vector<IntensityRow> earlierScaleDiffractionRows(std::uint32_t n) {
    std::vector<IntensityRow> rows;
    for (std::uint32_t i = 0; i < n; ++i) rows.push_back(earlierScaleDiffractionRow(i));
    return rows;
}

} // namespace wd::test
