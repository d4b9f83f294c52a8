#include "optics/CarpetRecord.h"

#include "optics/CalculationJob.h"
#include "optics/ParameterLimits.h"

#include <bit>
#include <istream>
#include <ostream>

namespace wd {

namespace {

using namespace record;

template <typename Unsigned>
void putLittle(unsigned char* at, Unsigned value) {
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

template <typename Unsigned>
Unsigned getLittle(const unsigned char* at) {
    Unsigned value = 0;
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i) value |= static_cast<Unsigned>(at[i]) << (8 * i);
    return value;
}

void putReal(unsigned char* at, double value) { putLittle(at, std::bit_cast<std::uint64_t>(value)); }
double getReal(const unsigned char* at) { return std::bit_cast<double>(getLittle<std::uint64_t>(at)); }

// What a carpet accepts of a row. A row is refused for a field only where that carpet uses the
// field, and only for a value that would do harm or make its picture meaningless; everything
// the drawing derives from accepted values (ratios of lengths, Fresnel numbers, positions) stays
// far inside the range of the single-precision numbers it is drawn with. A field that a carpet
// never reads is not judged for it, so another producer's zeroes or NaNs there are harmless.
//
//  Field               | Talbot carpet uses it for  | Diffraction carpet uses it for | Accepted
//  --------------------+----------------------------+--------------------------------+---------------------------
//  sample count N      | picture                    | picture                        | 1 … 1024
//  samples 0 … N−1     | picture                    | picture                        | 0 … 1 (normalised), no NaN
//  samples N … 1023    | —                          | —                              | anything
//  wavelength          | colour, read-out           | colour, zone marks, read-out   | 350 … 780 nm (has a colour)
//  distance            | —                          | zone marks                     | 0 … 1 km
//  screen width        | grating drawing            | slit edges                     | 1 nm … 10 m
//  slit count          | grating drawing            | —                              | 1 … 1024
//  slit width          | —                          | slit edges, zone marks         | 1 nm … 1 m
//  grating period      | grating drawing, read-out  | —                              | 1 nm … 1 m
//  grating slit width  | —                          | slit width read-out            | 0 … 1 m
//  sampling flag, grating slit count, points per slit: used by neither   | anything
//
// The ranges hold the set-ups the screens show (distances up to 50 m on the single-slit screen, 20 m on the
// diffraction carpet; screens up to the far field's 4.05 m) with room to spare, and the earlier scale's lengths
// of micrometres as well, which a later judgement tells apart (isEarlierScaleTalbotRow).
//
// The Talbot carpet also stops at the first row that is not the program's own (isOwnTalbotRow).
struct FieldRule {
    RowFault fault;
    bool talbot;
    bool diffraction;
    double low;
    double high;
    double (*value)(const IntensityRow&);
    const char* text;
};

constexpr FieldRule kFieldRules[] = {
    {RowFault::SampleCount, true, true, 1, kMaxSampleCount, [](const IntensityRow& r) { return 1.0 * r.sampleCount; },
     "sample count outside 1 … 1024"},
    {RowFault::Wavelength, true, true, 350e-9, 780e-9, [](const IntensityRow& r) { return r.wavelength; },
     "wavelength outside 350 … 780 nm"},
    {RowFault::Distance, false, true, 0, 1e3, [](const IntensityRow& r) { return r.distance; },
     "distance outside 0 … 1 km"},
    {RowFault::ScreenWidth, true, true, 1e-9, 10, [](const IntensityRow& r) { return r.screenWidth; },
     "screen width outside 1 nm … 10 m"},
    {RowFault::SlitCount, true, false, 1, 1024, [](const IntensityRow& r) { return 1.0 * r.slitCount; },
     "slit count outside 1 … 1024"},
    {RowFault::SlitWidth, false, true, 1e-9, 1, [](const IntensityRow& r) { return r.slitWidth; },
     "slit width outside 1 nm … 1 m"},
    {RowFault::GratingPeriod, true, false, 1e-9, 1, [](const IntensityRow& r) { return r.grating.period; },
     "grating period outside 1 nm … 1 m"},
    {RowFault::GratingSlitWidth, false, true, 0, 1, [](const IntensityRow& r) { return r.grating.slitWidth; },
     "grating slit width outside 0 … 1 m"},
};

} // namespace

RowFault checkIntensityRow(const IntensityRow& row, CarpetKind kind) {
    for (const FieldRule& rule : kFieldRules) {
        if (!(kind == CarpetKind::Talbot ? rule.talbot : rule.diffraction)) continue;
        const double v = rule.value(row);
        if (!(rule.low <= v && v <= rule.high)) return rule.fault; // NaN fails both
    }
    // Both carpets draw the first N samples; N is known to be in range here.
    for (std::uint32_t k = 0; k < row.sampleCount; ++k)
        if (!(0.0 <= row.samples[k] && row.samples[k] <= 1.0)) return RowFault::SampleValue;
    return RowFault::Valid;
}

const char* rowFaultText(RowFault fault) {
    if (fault == RowFault::Valid) return "valid";
    if (fault == RowFault::SampleValue) return "a sample outside 0 … 1";
    for (const FieldRule& rule : kFieldRules)
        if (rule.fault == fault) return rule.text;
    return "unknown";
}

void encodeIntensityRow(const IntensityRow& row, RowRecord& record) {
    unsigned char* at = record.data();
    for (std::size_t i = 0; i < kMaxSampleCount; ++i) putReal(at + 8 * i, row.samples[i]);
    putReal(at + kWavelength, row.wavelength);
    putReal(at + kDistance, row.distance);
    putReal(at + kScreenWidth, row.screenWidth);
    at[kSamplingFlag] = row.samplingFlag;
    putLittle(at + kSlitCount, row.slitCount);
    putLittle(at + kSampleCount, row.sampleCount);
    putReal(at + kSlitWidth, row.slitWidth);
    putLittle(at + kGratingSlitCount, row.grating.slitCount);
    putLittle(at + kGratingPointsPerSlit, row.grating.pointsPerSlit);
    putReal(at + kGratingPeriod, row.grating.period);
    putReal(at + kGratingSlitWidth, row.grating.slitWidth);
}

void decodeIntensityRow(std::span<const unsigned char, kRowRecordBytes> record, IntensityRow& row) {
    const unsigned char* at = record.data();
    for (std::size_t i = 0; i < kMaxSampleCount; ++i) row.samples[i] = getReal(at + 8 * i);
    row.wavelength = getReal(at + kWavelength);
    row.distance = getReal(at + kDistance);
    row.screenWidth = getReal(at + kScreenWidth);
    row.samplingFlag = at[kSamplingFlag];
    row.slitCount = getLittle<std::uint32_t>(at + kSlitCount);
    row.sampleCount = getLittle<std::uint32_t>(at + kSampleCount);
    row.slitWidth = getReal(at + kSlitWidth);
    // Only the describing fields: the sources are placed by whoever computes with them.
    row.grating = describeSlitGrating(getLittle<std::uint32_t>(at + kGratingSlitCount),
                                      getLittle<std::uint32_t>(at + kGratingPointsPerSlit),
                                      getReal(at + kGratingPeriod), getReal(at + kGratingSlitWidth));
}

void encodeRowCount(std::uint32_t count, unsigned char* at) { putLittle(at, count); }

std::uint32_t decodeRowCount(const unsigned char* at) { return getLittle<std::uint32_t>(at); }

bool isOwnTalbotRow(std::uint32_t index, const IntensityRow& row) {
    CalculationJob job;
    setUpCarpetRowJob(job, index);
    return rowDescribesJob(row, job);
}

bool isEarlierScaleTalbotRow(std::uint32_t index, const IntensityRow& row) {
    // Today's carpet row with the lengths of the sliders' own ranges instead of the shown ones: the period and slit
    // width of the Talbot grating, the screen of 16 of the largest periods, z_T of that period.
    const ParameterLimits& limits = ParameterLimits::instance();
    CalculationJob job;
    setUpCarpetRowJob(job, index);
    job.period = limits.minimum(Quantity::GratingPeriod);
    job.slitWidth = limits.minimum(Quantity::TalbotSlitWidth);
    job.screenWidth = 16.0 * limits.maximum(Quantity::GratingPeriod);
    job.distance = carpetRowDistance(job.period, job.wavelength, index);
    return rowDescribesJob(row, job);
}

bool isEarlierScaleDiffractionRow(std::uint32_t index, const IntensityRow& row) {
    // wavecarpet's plan of the earlier scale: the single-slit screen's narrowest slit with the sliders' own lengths,
    // over eight such slits of screen, the job's period (which a single slit does not use) the smallest grating
    // period, and the distances 100000 times smaller than the carpet's axis.
    const ParameterLimits& limits = ParameterLimits::instance();
    const double width = limits.minimum(Quantity::SingleSlitWidth);
    CalculationJob job;
    setUpSingleSlitJob(job, limits.minimum(Quantity::SingleSlitDistance), limits.wavelengthMidpoint(), width);
    job.period = limits.minimum(Quantity::GratingPeriod);
    job.distance = 1e-5 * (1.0 + 19.0 * index / static_cast<double>(kCarpetCapacity));
    job.slitWidth = width;
    job.screenWidth = 8.0 * width;
    job.sampleCount = 800;
    return rowDescribesJob(row, job);
}

std::unique_ptr<IntensityRow> readIntensityRow(std::istream& in, CarpetKind kind, RowFault* fault) {
    if (fault) *fault = RowFault::Valid;
    RowRecord record;
    in.read(reinterpret_cast<char*>(record.data()), static_cast<std::streamsize>(record.size()));
    if (static_cast<std::size_t>(in.gcount()) != record.size()) return nullptr;
    auto row = std::make_unique<IntensityRow>();
    decodeIntensityRow(record, *row);
    const RowFault found = checkIntensityRow(*row, kind);
    if (fault) *fault = found;
    if (found != RowFault::Valid) return nullptr;
    return row;
}

bool writeIntensityRow(const IntensityRow& row, std::ostream& out) {
    RowRecord record;
    encodeIntensityRow(row, record);
    out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    return static_cast<bool>(out);
}

} // namespace wd
