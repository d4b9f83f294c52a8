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

using CarpetTable = std::array<std::unique_ptr<IntensityRow>, kCarpetCapacity>;
using RowRecord = std::array<unsigned char, kRowRecordBytes>;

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

// A new row from the next record of the stream, or none when the record is short or refused
// (fault, when given, says why; a short record reports Valid).
std::unique_ptr<IntensityRow> readIntensityRow(std::istream& in, CarpetKind kind, RowFault* fault = nullptr);
bool writeIntensityRow(const IntensityRow& row, std::ostream& out);

// Where loading a carpet file stopped.
enum class CarpetStop {
    Complete,     // every announced row loaded (a count above 600 is taken as 600)
    Missing,      // no such file
    DanglingLink, // a symbolic link to nothing
    NotRegular,   // a folder, FIFO, device or socket; never opened
    Unreadable,   // opening or reading failed (error)
    CutInCount,   // the file ends inside the row count
    CutInRow,     // the file ends inside row `loaded`
    Refused,      // row `loaded` has a field out of its range (fault)
    Foreign,      // row `loaded` is not the program's own Talbot carpet row
};

struct CarpetLoad {
    CarpetStop stop = CarpetStop::Missing;
    RowFault fault = RowFault::Valid;
    int error = 0;               // errno, for Unreadable
    const char* fileType = "";   // "a directory", "a FIFO" …, for NotRegular
    std::uint32_t loaded = 0;    // rows now in the table
    std::uint32_t announced = 0; // the count field as stored
    std::uint64_t fileSize = 0;  // bytes, when the file is a regular one
    bool complete() const { return stop == CarpetStop::Complete; }
};

// What stopped the load, in the words every reader reports it with ("" when complete).
std::string carpetLoadText(const CarpetLoad& load);

// Replaces the table with the file's rows. Only a regular file is opened, without blocking, so a
// FIFO or device in its place is refused at once. Rows stop at the first short, refused or (for
// the Talbot carpet) foreign record, keeping those before it, so the carpet stays contiguous and
// a Talbot calculation resumes right after the last good row. Nothing is read past the end of
// the file, and a row is made only of bytes that were read.
CarpetLoad loadCarpet(const std::string& fileName, CarpetKind kind, std::uint32_t& count, CarpetTable& rows);

// What a save does with the rows the file already holds.
enum class StoredRows {
    Keep,     // replace the file only if every row it holds is kept: the new contents describe the
              // same row at its index (same fields but the samples) and hold at least as many rows
    Overwrite // replace whatever carpet the file holds
};

// How the new contents are staged before they replace the file.
enum class Staging {
    Unnamed, // an unnamed file in the target's folder, linked under a fixed temporary name only
             // once complete and synced; where the file system has no unnamed files, Named
    Named    // a uniquely named temporary beside the target
};

enum class SaveStatus {
    Saved,
    NotRegular,     // the name holds a folder, FIFO, device, socket or a link to nothing
    WriteProtected, // this user may not write the file
    HoldsOtherRows, // the file holds rows the new contents would lose (StoredRows::Keep)
    Failed,         // the rows are incomplete, or reading, creating, writing or renaming failed (error)
};

struct CarpetSave {
    SaveStatus status = SaveStatus::Failed;
    int error = 0; // errno, for Failed
    bool saved() const { return status == SaveStatus::Saved; }
};

std::string carpetSaveText(const CarpetSave& save);

// Whether the name may be replaced at all: missing, or a regular file (a symbolic link is
// followed) that this user may write. Saved when it may.
CarpetSave checkCarpetTarget(const std::string& fileName);

// Replaces the file with the count and rows in one rename, so the file is always either the old
// or the new complete carpet; a symbolic link is kept and the file it names replaced. A kill at
// any moment leaves at most one temporary name, which the next save removes (Staging::Unnamed;
// Named leaves its temporary). A refused or failed save leaves the old file as it was.
CarpetSave saveCarpet(const std::string& fileName, std::uint32_t count, const CarpetTable& rows,
                      StoredRows stored = StoredRows::Keep, Staging staging = Staging::Unnamed);

} // namespace wd
