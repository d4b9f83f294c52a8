#include "optics/CarpetFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <istream>
#include <ostream>
#include <vector>

namespace wd {

namespace {

// Field offsets inside a row record.
constexpr std::size_t kWavelength = 8192;
constexpr std::size_t kDistance = 8200;
constexpr std::size_t kScreenWidth = 8208;
constexpr std::size_t kSamplingFlag = 8216;
constexpr std::size_t kSlitCount = 8217;
constexpr std::size_t kSampleCount = 8221;
constexpr std::size_t kSlitWidth = 8225;
constexpr std::size_t kGratingSlitCount = 8233;
constexpr std::size_t kGratingPointsPerSlit = 8237;
constexpr std::size_t kGratingPeriod = 8241;
constexpr std::size_t kGratingSlitWidth = 8249;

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

bool readExactly(std::istream& in, unsigned char* into, std::size_t size) {
    in.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(size));
    return static_cast<std::size_t>(in.gcount()) == size;
}

bool writeAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

const char* rowFaultText(RowFault fault) {
    switch (fault) {
    case RowFault::Valid:
        return "valid";
    case RowFault::SampleCount:
        return "sample count is 0 or above 1024";
    case RowFault::NonFinite:
        return "a sample or field is not finite";
    case RowFault::ScreenWidth:
        return "screen width is not positive";
    case RowFault::Wavelength:
        return "wavelength is not positive";
    case RowFault::GratingSize:
        return "grating has no sources or implausibly many";
    }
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

RowFault checkIntensityRow(const IntensityRow& row) {
    if (row.sampleCount == 0 || row.sampleCount > kMaxSampleCount) return RowFault::SampleCount;
    for (double s : row.samples)
        if (!std::isfinite(s)) return RowFault::NonFinite;
    for (double v :
         {row.wavelength, row.distance, row.screenWidth, row.slitWidth, row.grating.period, row.grating.slitWidth})
        if (!std::isfinite(v)) return RowFault::NonFinite;
    if (!(row.screenWidth > 0.0)) return RowFault::ScreenWidth;
    if (!(row.wavelength > 0.0)) return RowFault::Wavelength;
    const std::uint64_t sources = static_cast<std::uint64_t>(row.grating.slitCount) * row.grating.pointsPerSlit;
    if (sources == 0 || sources > kMaxGratingSources) return RowFault::GratingSize;
    return RowFault::Valid;
}

std::unique_ptr<IntensityRow> readIntensityRow(std::istream& in, RowFault* fault) {
    if (fault) *fault = RowFault::Valid;
    RowRecord record;
    if (!readExactly(in, record.data(), record.size())) return nullptr;
    auto row = std::make_unique<IntensityRow>();
    decodeIntensityRow(record, *row);
    const RowFault found = checkIntensityRow(*row);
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

bool loadCarpet(const std::string& fileName, std::uint32_t& count, CarpetTable& rows) {
    count = 0;
    for (auto& row : rows) row.reset();
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return false;
    unsigned char countBytes[kCountBytes];
    if (!readExactly(in, countBytes, kCountBytes)) return false;
    const std::uint32_t announced = getLittle<std::uint32_t>(countBytes);
    const std::uint32_t wanted = std::min<std::uint32_t>(announced, kCarpetCapacity);
    while (count < wanted) {
        auto row = readIntensityRow(in);
        if (!row) return false;
        rows[count++] = std::move(row);
    }
    return true;
}

bool saveCarpet(const std::string& fileName, std::uint32_t count, const CarpetTable& rows) {
    if (count > kCarpetCapacity) return false;
    for (std::uint32_t i = 0; i < count; ++i)
        if (!rows[i]) return false;

    const auto slash = fileName.find_last_of('/');
    const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    std::string temporary = directoryOf(fileName) + "/." + base + ".XXXXXX";
    std::vector<char> pattern(temporary.begin(), temporary.end());
    pattern.push_back('\0');
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    temporary.assign(pattern.data());

    // mkstemp makes the file private; keep the target's permissions, or the usual 0644.
    struct stat existing {};
    const mode_t mode = ::stat(fileName.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;

    unsigned char countBytes[kCountBytes];
    putLittle(countBytes, count);
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, countBytes, kCountBytes);
    RowRecord record;
    for (std::uint32_t i = 0; ok && i < count; ++i) {
        encodeIntensityRow(*rows[i], record);
        ok = writeAll(fd, record.data(), record.size());
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), fileName.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself becomes durable with the directory.
    const int dir = ::open(directoryOf(fileName).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace wd
