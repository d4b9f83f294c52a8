// Carpet row records: the fixed 8257-byte little-endian layout of one row, its encoding and decoding, and what
// each carpet accepts of a row.
#pragma once

#include "optics/IntensityRow.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>

namespace wd {

// A carpet holds at most this many rows; a file's row count comes first, in kCountBytes.
inline constexpr std::size_t kCarpetCapacity = 600;
inline constexpr std::size_t kCountBytes = 4;

// Where each field of a row record starts, and the record's size. Reals are IEEE doubles and integers
// unsigned, all little-endian.
namespace record {
inline constexpr std::size_t kSamples = 0; // kMaxSampleCount reals
inline constexpr std::size_t kWavelength = kSamples + 8 * kMaxSampleCount;
inline constexpr std::size_t kDistance = kWavelength + 8;
inline constexpr std::size_t kScreenWidth = kDistance + 8;
inline constexpr std::size_t kSamplingFlag = kScreenWidth + 8; // one byte
inline constexpr std::size_t kSlitCount = kSamplingFlag + 1;
inline constexpr std::size_t kSampleCount = kSlitCount + 4;
inline constexpr std::size_t kSlitWidth = kSampleCount + 4;
inline constexpr std::size_t kGratingSlitCount = kSlitWidth + 8;
inline constexpr std::size_t kGratingPointsPerSlit = kGratingSlitCount + 4;
inline constexpr std::size_t kGratingPeriod = kGratingPointsPerSlit + 4;
inline constexpr std::size_t kGratingSlitWidth = kGratingPeriod + 8;
inline constexpr std::size_t kEnd = kGratingSlitWidth + 8;
} // namespace record

inline constexpr std::size_t kRowRecordBytes = record::kEnd;

// The size of a carpet file of `rows` whole records: the count, then the records.
constexpr std::uint64_t carpetFileBytes(std::uint64_t rows) { return kCountBytes + kRowRecordBytes * rows; }

using CarpetTable = std::array<std::unique_ptr<IntensityRow>, kCarpetCapacity>;
using RowRecord = std::array<unsigned char, kRowRecordBytes>;

// The row count that opens a carpet file, in its kCountBytes little-endian bytes.
void encodeRowCount(std::uint32_t count, unsigned char* at);
std::uint32_t decodeRowCount(const unsigned char* at);

// Each carpet judges only the fields it uses (the table beside checkIntensityRow).
enum class CarpetKind { Talbot, Diffraction };

// The field for which a carpet refuses a record, or Valid.
enum class RowFault {
    Valid,
    SampleCount,
    SampleValue, // one of the N used samples
    Wavelength,
    Distance,
    ScreenWidth,
    SlitCount,
    SlitWidth,
    GratingPeriod,
    GratingSlitWidth,
};

// "wavelength outside 350 … 780 nm" and the like.
const char* rowFaultText(RowFault fault);

void encodeIntensityRow(const IntensityRow& row, RowRecord& record);
// Decodes without judging; pair with checkIntensityRow.
void decodeIntensityRow(std::span<const unsigned char, kRowRecordBytes> record, IntensityRow& row);
RowFault checkIntensityRow(const IntensityRow& row, CarpetKind kind);

// Whether a row is the one the program computes as row `index` of its Talbot carpet (the same
// geometry, bit for bit; the samples are not compared).
bool isOwnTalbotRow(std::uint32_t index, const IntensityRow& row);
// Whether a row is row `index` of the Talbot carpet as the program computed it at the earlier scale, before it
// computed the set-up it shows: a grating of period 4 µm with slits 1 µm wide over 128 µm of screen, row n at n/300
// of z_T = 58.2 µm (bit for bit, as isOwnTalbotRow). Such a file is the program's own earlier cache.
bool isEarlierScaleTalbotRow(std::uint32_t index, const IntensityRow& row);
// Whether a row is row `index` of the diffraction carpet as wavecarpet computed it at the earlier scale: a slit
// 10 µm wide of 1024 sources, 800 samples over 80 µm, at 1e-5 · (1 + 19 index/600) m, in light of 550 nm (bit for
// bit, as isOwnTalbotRow). Such a carpet shows a slit from 10 µm to 200 µm instead of from 1 m to 20 m.
bool isEarlierScaleDiffractionRow(std::uint32_t index, const IntensityRow& row);

// A new row from the next record of the stream, or none when the record is short or refused
// (fault, when given, says why; a short record reports Valid).
std::unique_ptr<IntensityRow> readIntensityRow(std::istream& in, CarpetKind kind, RowFault* fault = nullptr);
bool writeIntensityRow(const IntensityRow& row, std::ostream& out);

} // namespace wd
