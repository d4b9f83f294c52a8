// Carpet files spoilt as a user may meet them: a good carpet cut or broken at one row, the same faults for
// either carpet's file, with what each carpet makes of them.
#pragma once

#include "optics/CarpetFile.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace wd::test {

using CarpetBytes = std::vector<std::uint8_t>;

// The row the fault lies in; the faulty row and the few rows after it are the carpet's own rows with every
// sample at 1, so that any of them drawn shows as a line of full light.
inline constexpr std::uint32_t kFaultRow = 250;
inline constexpr std::uint32_t kRowsAfterFault = 3;
// Rows a spoilt file holds from a good carpet, bright ones included.
inline constexpr std::uint32_t kSpoiltRows = kFaultRow + 1 + kRowsAfterFault;

// "A few hundred megabytes" at most, whatever a file holds. Under AddressSanitizer a program's shadow memory,
// red zones and quarantine of freed blocks treble what it holds (a carpet screen 520 MiB there, 150 MiB
// otherwise), so the bound doubles: a loader that believes a file's sizes still asks for gigabytes.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr long kMemoryLimitKiB = 2 * 400 * 1024;
#else
inline constexpr long kMemoryLimitKiB = 400 * 1024;
#endif

inline std::uint32_t countField(const CarpetBytes& file) {
    if (file.size() < kCountBytes) return 0;
    return file[0] | file[1] << 8 | file[2] << 16 | static_cast<std::uint32_t>(file[3]) << 24;
}

inline void setCountField(CarpetBytes& file, std::uint32_t count) {
    for (std::size_t b = 0; b < kCountBytes; ++b) file[b] = static_cast<std::uint8_t>(count >> (8 * b));
}

inline std::span<std::uint8_t, kRowRecordBytes> recordIn(CarpetBytes& file, std::uint32_t row) {
    return std::span<std::uint8_t, kRowRecordBytes>(file.data() + kCountBytes + kRowRecordBytes * row, kRowRecordBytes);
}

// Decodes record `row` of the file, lets change alter it and encodes it back in its place.
inline void changeRecord(CarpetBytes& file, std::uint32_t row, const std::function<void(IntensityRow&)>& change) {
    IntensityRow decoded;
    decodeIntensityRow(recordIn(file, row), decoded);
    change(decoded);
    RowRecord record;
    encodeIntensityRow(decoded, record);
    std::copy(record.begin(), record.end(), recordIn(file, row).begin());
}

// The first kSpoiltRows rows of a good carpet, those from kFaultRow on at full light.
inline CarpetBytes brightAfterTheFault(const CarpetBytes& good) {
    CarpetBytes file(good.begin(),
                     good.begin() + static_cast<std::ptrdiff_t>(kCountBytes + kRowRecordBytes * kSpoiltRows));
    setCountField(file, kSpoiltRows);
    for (std::uint32_t row = kFaultRow; row < kSpoiltRows; ++row)
        changeRecord(file, row, [](IntensityRow& r) {
            for (std::uint32_t k = 0; k < r.sampleCount && k < kMaxSampleCount; ++k) r.samples[k] = 1.0;
        });
    return file;
}

inline CarpetBytes faultyRow(const CarpetBytes& good, const std::function<void(IntensityRow&)>& fault) {
    CarpetBytes file = brightAfterTheFault(good);
    changeRecord(file, kFaultRow, fault);
    return file;
}

struct CarpetFault {
    std::string name;
    // The spoilt file made from a good carpet of at least kSpoiltRows rows.
    std::function<CarpetBytes(const CarpetBytes& good)> make;
    // Rows each carpet loads from it, and what stops the load, in the loader's words ("" when every row loads).
    std::uint32_t talbotRows;
    std::string talbotStop;
    std::uint32_t diffractionRows;
    std::string diffractionStop;
    // Whether a save of the Talbot rows that loaded, grown past all the file holds, may replace the file: it
    // is a carpet file, only its last record cut short by a killed writer. Anything else is left as it is.
    bool talbotReplaced;

    // Rows that take a Talbot carpet grown from the rows that loaded past every row the file holds.
    std::uint32_t talbotRowsGrown() const { return talbotRows + kRowsAfterFault + 2; }

    friend void PrintTo(const CarpetFault& f, std::ostream* os) { *os << f.name; }
};

inline std::vector<CarpetFault> carpetFaults() {
    const std::string at = "row " + std::to_string(kFaultRow);
    const std::string cut = "the file ends inside " + at;
    const std::string foreign = at + " is not this program's Talbot carpet row";
    const std::string sampleCount = at + ": sample count outside 1 … 1024";
    constexpr std::uint32_t most = std::numeric_limits<std::uint32_t>::max();
    return {
        {"CountBeyondTheRecords",
         [](const CarpetBytes& good) {
             CarpetBytes file(good.begin(),
                              good.begin() + static_cast<std::ptrdiff_t>(kCountBytes + kRowRecordBytes * kFaultRow));
             setCountField(file, most);
             return file;
         },
         kFaultRow, cut, kFaultRow, cut, false},
        {"RecordCutShort",
         [](const CarpetBytes& good) {
             CarpetBytes file = brightAfterTheFault(good);
             file.resize(kCountBytes + kRowRecordBytes * kFaultRow + 4000);
             return file;
         },
         kFaultRow, cut, kFaultRow, cut, false},
        // What a writer killed in its last record leaves: every counted row but that one whole.
        {"LastRecordCutShort",
         [](const CarpetBytes& good) {
             CarpetBytes file = brightAfterTheFault(good);
             file.resize(kCountBytes + kRowRecordBytes * (kSpoiltRows - 1) + 4000);
             return file;
         },
         kSpoiltRows - 1, "the file ends inside row " + std::to_string(kSpoiltRows - 1), kSpoiltRows - 1,
         "the file ends inside row " + std::to_string(kSpoiltRows - 1), true},
        {"NoSamples",
         [](const CarpetBytes& good) { return faultyRow(good, [](IntensityRow& r) { r.sampleCount = 0; }); }, kFaultRow,
         foreign, kFaultRow, sampleCount, false},
        {"FiveThousandSamples",
         [](const CarpetBytes& good) { return faultyRow(good, [](IntensityRow& r) { r.sampleCount = 5000; }); },
         kFaultRow, foreign, kFaultRow, sampleCount, false},
        {"TwoToThe31Samples",
         [](const CarpetBytes& good) { return faultyRow(good, [](IntensityRow& r) { r.sampleCount = 1u << 31; }); },
         kFaultRow, foreign, kFaultRow, sampleCount, false},
        {"SamplesThatAreNotNumbers",
         [](const CarpetBytes& good) {
             return faultyRow(good, [](IntensityRow& r) {
                 r.samples[0] = std::numeric_limits<double>::quiet_NaN();
                 r.samples[r.sampleCount / 2] = -std::numeric_limits<double>::quiet_NaN();
                 r.samples[r.sampleCount - 1] = std::numeric_limits<double>::signaling_NaN();
             });
         },
         kFaultRow, at + ": a sample outside 0 … 1", kFaultRow, at + ": a sample outside 0 … 1", false},
        // 2^64 sources: no memory holds them, and neither carpet needs them. The diffraction carpet does not
        // use the grating's counts, so there the row and all after it are drawn.
        {"GratingOfMoreSourcesThanMemoryHolds",
         [](const CarpetBytes& good) {
             return faultyRow(good, [](IntensityRow& r) {
                 r.grating.slitCount = most;
                 r.grating.pointsPerSlit = most;
             });
         },
         kFaultRow, foreign, kSpoiltRows, "", false},
        {"NoScreenWidth",
         [](const CarpetBytes& good) { return faultyRow(good, [](IntensityRow& r) { r.screenWidth = 0.0; }); },
         kFaultRow, foreign, kFaultRow, at + ": screen width outside 1 nm … 10 m", false},
        {"TwoByteFile",
         [](const CarpetBytes&) {
             return CarpetBytes{0x58, 0x02};
         },
         0, "the file ends inside the row count", 0, "the file ends inside the row count", false},
    };
}

} // namespace wd::test
