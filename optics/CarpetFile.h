// Carpet files: a 32-bit row count, then fixed 8257-byte little-endian row records.
#pragma once

#include "optics/IntensityRow.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>

namespace wd {

inline constexpr std::size_t kCarpetCapacity = 600;
inline constexpr std::size_t kRowRecordBytes = 8257;
inline constexpr std::size_t kCountBytes = 4;
// More sources than any demonstration uses by far; bigger descriptions are corrupt.
inline constexpr std::uint64_t kMaxGratingSources = 1048576;

using CarpetTable = std::array<std::unique_ptr<IntensityRow>, kCarpetCapacity>;
using RowRecord = std::array<unsigned char, kRowRecordBytes>;

// Why a record is refused, or Valid.
enum class RowFault {
    Valid,
    SampleCount, // 0 or above 1024
    NonFinite,   // a sample or a real field is NaN or infinite
    ScreenWidth, // not above 0
    Wavelength,  // not above 0
    GratingSize, // slit count × points per slit is 0 or above kMaxGratingSources
};

const char* rowFaultText(RowFault fault);

void encodeIntensityRow(const IntensityRow& row, RowRecord& record);
// Decodes without judging; pair with checkIntensityRow.
void decodeIntensityRow(std::span<const unsigned char, kRowRecordBytes> record, IntensityRow& row);
RowFault checkIntensityRow(const IntensityRow& row);

// A new row from the next record of the stream, or none when the record is short or refused
// (fault, when given, says why; a short record reports Valid).
std::unique_ptr<IntensityRow> readIntensityRow(std::istream& in, RowFault* fault = nullptr);
bool writeIntensityRow(const IntensityRow& row, std::ostream& out);

// Replaces the table with the file's rows. Rows stop at the first short or refused record,
// keeping those before it, so the carpet stays contiguous and a Talbot calculation resumes
// right after the last good row. A count above 600 is taken as 600. False when the file is
// missing or not everything announced (up to 600 rows) could be loaded; count is always the
// number of rows now in the table.
bool loadCarpet(const std::string& fileName, std::uint32_t& count, CarpetTable& rows);

// Writes a temporary file beside the target, syncs it and renames it over the target, so the
// target is always either the old or the new complete file. A failed save removes its
// temporary and leaves the old file.
bool saveCarpet(const std::string& fileName, std::uint32_t count, const CarpetTable& rows);

} // namespace wd
