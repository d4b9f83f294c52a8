#include "optics/CarpetFile.h"

#include "optics/CalculationJob.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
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
// Everything after the samples: what a record says about the row it holds.
constexpr std::size_t kDescriptionBytes = kRowRecordBytes - kWavelength;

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

std::uint64_t recordOffset(std::uint32_t index) { return kCountBytes + std::uint64_t{kRowRecordBytes} * index; }

// Reads exactly size bytes at offset: 1 when all were read, 0 when the file ended first, −1 on
// an error (errno).
int readAt(int fd, unsigned char* into, std::size_t size, std::uint64_t offset) {
    while (size > 0) {
        const ssize_t got = ::pread(fd, into, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) return 0;
        into += got;
        size -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return 1;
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

const char* fileTypeOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd(fd) {}
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd; }
    // Closes now, reporting whether the close succeeded.
    bool close() {
        const int closing = fd;
        fd = -1;
        return closing < 0 || ::close(closing) == 0;
    }

private:
    int fd;
};

// Opens a regular file for reading, or says what is in its place. The type is looked up before
// the open, so a FIFO or device is never opened (opening a device may act on it); the open does
// not block, and the opened file is checked again in case it was swapped in between.
int openRegularFile(const std::string& fileName, CarpetLoad& load) {
    struct stat info {};
    if (::stat(fileName.c_str(), &info) != 0) {
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR) {
            load.stop = CarpetStop::Unreadable;
            load.error = error;
        } else {
            const bool link = ::lstat(fileName.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
            load.stop = link ? CarpetStop::DanglingLink : CarpetStop::Missing;
        }
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        load.stop = CarpetStop::NotRegular;
        load.fileType = fileTypeOf(info.st_mode);
        return -1;
    }
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        load.stop = CarpetStop::Unreadable;
        load.error = errno;
        return -1;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        load.stop = CarpetStop::NotRegular;
        load.fileType = fileTypeOf(info.st_mode);
        ::close(fd);
        return -1;
    }
    load.fileSize = static_cast<std::uint64_t>(info.st_size);
    return fd;
}

std::string directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

CarpetSave failure(int error) { return CarpetSave{SaveStatus::Failed, error}; }

// The file a save replaces: the name itself, or the file a symbolic link names.
struct SaveTarget {
    std::string path;
    bool exists = false;
    mode_t mode = 0644;
};

CarpetSave resolveTarget(const std::string& fileName, SaveTarget& target) {
    target = SaveTarget{fileName};
    struct stat link {};
    if (::lstat(fileName.c_str(), &link) != 0) {
        if (errno == ENOENT) return CarpetSave{SaveStatus::Saved};
        return failure(errno);
    }
    struct stat info = link;
    if (S_ISLNK(link.st_mode)) {
        if (::stat(fileName.c_str(), &info) != 0) return CarpetSave{SaveStatus::NotRegular};
        char* resolved = ::realpath(fileName.c_str(), nullptr);
        if (!resolved) return failure(errno);
        target.path = resolved;
        std::free(resolved);
    }
    if (!S_ISREG(info.st_mode)) return CarpetSave{SaveStatus::NotRegular};
    // A rename ignores the replaced file's mode, so the mode is checked here.
    if (::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0)
        return errno == EACCES || errno == EROFS ? CarpetSave{SaveStatus::WriteProtected} : failure(errno);
    target.exists = true;
    target.mode = info.st_mode & 07777;
    return CarpetSave{SaveStatus::Saved};
}

// Saved when every row the existing file holds is one the new contents keep at its index.
CarpetSave checkStoredRows(const SaveTarget& target, std::uint32_t count, const CarpetTable& rows) {
    CarpetLoad opened;
    const FileDescriptor file(openRegularFile(target.path, opened));
    if (file.get() < 0)
        return opened.stop == CarpetStop::NotRegular ? CarpetSave{SaveStatus::NotRegular}
                                                     : failure(opened.error ? opened.error : ENOENT);
    unsigned char countBytes[kCountBytes];
    const int got = readAt(file.get(), countBytes, kCountBytes, 0);
    if (got < 0) return failure(errno);
    if (got == 0) return CarpetSave{SaveStatus::Saved}; // not even a count: no rows to lose
    const std::uint32_t announced = std::min<std::uint32_t>(getLittle<std::uint32_t>(countBytes), kCarpetCapacity);
    RowRecord ours;
    unsigned char stored[kDescriptionBytes];
    for (std::uint32_t i = 0; i < announced; ++i) {
        const int read = readAt(file.get(), stored, kDescriptionBytes, recordOffset(i) + kWavelength);
        if (read < 0) return failure(errno);
        if (read == 0) break; // the rest is no whole row
        if (i >= count) return CarpetSave{SaveStatus::HoldsOtherRows};
        encodeIntensityRow(*rows[i], ours);
        if (std::memcmp(stored, ours.data() + kWavelength, kDescriptionBytes) != 0)
            return CarpetSave{SaveStatus::HoldsOtherRows};
    }
    return CarpetSave{SaveStatus::Saved};
}

bool writeContents(int fd, std::uint32_t count, const CarpetTable& rows) {
    unsigned char countBytes[kCountBytes];
    putLittle(countBytes, count);
    if (!writeAll(fd, countBytes, kCountBytes)) return false;
    RowRecord record;
    for (std::uint32_t i = 0; i < count; ++i) {
        encodeIntensityRow(*rows[i], record);
        if (!writeAll(fd, record.data(), record.size())) return false;
    }
    return true;
}

void syncDirectory(const std::string& directory) {
    const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// The new contents in an unnamed file of the target's folder; it gets a name only once it is
// complete and synced, and that name is replaced at once by the rename. Sets `unsupported`
// (and writes nothing) where the file system has no unnamed files.
CarpetSave saveThroughUnnamedFile(const SaveTarget& target, std::uint32_t count, const CarpetTable& rows,
                                  bool& unsupported) {
    const std::string directory = directoryOf(target.path);
    FileDescriptor file(::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (file.get() < 0) {
        unsupported = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
        return failure(errno);
    }
    if (::fchmod(file.get(), target.mode) != 0 || !writeContents(file.get(), count, rows) || ::fsync(file.get()) != 0)
        return failure(errno);

    // One fixed name per target: what a save killed between the link and the rename leaves is
    // removed here by the next one. Whatever lies under that name is always complete, so even a
    // concurrent save's rename of it replaces the target with a whole carpet.
    const std::string temporary = directory + "/." + baseNameOf(target.path) + ".saving";
    const std::string self = "/proc/self/fd/" + std::to_string(file.get());
    ::unlink(temporary.c_str());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        unsupported = errno != EEXIST; // no /proc, for example: the named way still works
        return failure(errno);
    }
    if (::rename(temporary.c_str(), target.path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return failure(error);
    }
    if (!file.close()) return failure(errno);
    syncDirectory(directory);
    return CarpetSave{SaveStatus::Saved};
}

// A uniquely named temporary beside the target, synced and renamed over it; a failed save
// removes it, a killed one leaves it.
CarpetSave saveThroughNamedFile(const SaveTarget& target, std::uint32_t count, const CarpetTable& rows) {
    const std::string directory = directoryOf(target.path);
    std::string temporary = directory + "/." + baseNameOf(target.path) + ".XXXXXX";
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0) return failure(errno);
    int error = 0;
    errno = 0;
    // mkstemp makes the file private; the target keeps its permissions, a new one gets 0644.
    if (::fchmod(file.get(), target.mode) != 0 || !writeContents(file.get(), count, rows) || ::fsync(file.get()) != 0 ||
        !file.close() || ::rename(temporary.c_str(), target.path.c_str()) != 0)
        error = errno ? errno : EIO;
    if (error) {
        ::unlink(temporary.c_str());
        return failure(error);
    }
    syncDirectory(directory);
    return CarpetSave{SaveStatus::Saved};
}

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
//  distance            | —                          | zone marks                     | 0 … 1 m
//  screen width        | grating drawing            | slit edges                     | 1 nm … 1 m
//  slit count          | grating drawing            | —                              | 1 … 1024
//  slit width          | —                          | slit edges, zone marks         | 1 nm … 1 m
//  grating period      | grating drawing, read-out  | —                              | 1 nm … 1 m
//  grating slit width  | —                          | slit width read-out            | 0 … 1 m
//  sampling flag, grating slit count, points per slit: used by neither   | anything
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
    {RowFault::Distance, false, true, 0, 1, [](const IntensityRow& r) { return r.distance; },
     "distance outside 0 … 1 m"},
    {RowFault::ScreenWidth, true, true, 1e-9, 1, [](const IntensityRow& r) { return r.screenWidth; },
     "screen width outside 1 nm … 1 m"},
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

bool isOwnTalbotRow(std::uint32_t index, const IntensityRow& row) {
    CalculationJob job;
    setUpCarpetRowJob(job, index);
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

std::string carpetLoadText(const CarpetLoad& load) {
    const std::string row = "row " + std::to_string(load.loaded);
    switch (load.stop) {
    case CarpetStop::Complete:
        return "";
    case CarpetStop::Missing:
        return "no such file";
    case CarpetStop::DanglingLink:
        return "a symbolic link to a missing file";
    case CarpetStop::NotRegular:
        return std::string(load.fileType) + ", not a regular file";
    case CarpetStop::Unreadable:
        return std::strerror(load.error);
    case CarpetStop::CutInCount:
        return "the file ends inside the row count";
    case CarpetStop::CutInRow:
        return "the file ends inside " + row;
    case CarpetStop::Refused:
        return row + ": " + rowFaultText(load.fault);
    case CarpetStop::Foreign:
        return row + " is not this program's Talbot carpet row";
    }
    return "unknown";
}

CarpetLoad loadCarpet(const std::string& fileName, CarpetKind kind, std::uint32_t& count, CarpetTable& rows) {
    count = 0;
    for (auto& row : rows) row.reset();
    CarpetLoad load;
    const FileDescriptor file(openRegularFile(fileName, load));
    if (file.get() < 0) return load;

    unsigned char countBytes[kCountBytes];
    const int got = load.fileSize < kCountBytes ? 0 : readAt(file.get(), countBytes, kCountBytes, 0);
    if (got <= 0) {
        load.stop = got < 0 ? CarpetStop::Unreadable : CarpetStop::CutInCount;
        load.error = got < 0 ? errno : 0;
        return load;
    }
    load.announced = getLittle<std::uint32_t>(countBytes);
    const std::uint32_t wanted = std::min<std::uint32_t>(load.announced, kCarpetCapacity);
    RowRecord record;
    load.stop = CarpetStop::Complete;
    while (count < wanted) {
        const std::uint64_t offset = recordOffset(count);
        // The size is known, so a record that cannot be whole is not even read.
        const int read =
            offset + kRowRecordBytes > load.fileSize ? 0 : readAt(file.get(), record.data(), record.size(), offset);
        if (read <= 0) {
            load.stop = read < 0 ? CarpetStop::Unreadable : CarpetStop::CutInRow;
            load.error = read < 0 ? errno : 0;
            break;
        }
        auto row = std::make_unique<IntensityRow>();
        decodeIntensityRow(record, *row);
        if (kind == CarpetKind::Talbot && !isOwnTalbotRow(count, *row)) {
            load.stop = CarpetStop::Foreign;
            break;
        }
        load.fault = checkIntensityRow(*row, kind);
        if (load.fault != RowFault::Valid) {
            load.stop = CarpetStop::Refused;
            break;
        }
        rows[count++] = std::move(row);
    }
    load.loaded = count;
    return load;
}

std::string carpetSaveText(const CarpetSave& save) {
    switch (save.status) {
    case SaveStatus::Saved:
        return "";
    case SaveStatus::NotRegular:
        return "not a regular file; left as it is";
    case SaveStatus::WriteProtected:
        return "write-protected; left as it is";
    case SaveStatus::HoldsOtherRows:
        return "holds rows that this save would lose; left as it is";
    case SaveStatus::Failed:
        return save.error ? std::strerror(save.error) : "incomplete rows";
    }
    return "unknown";
}

CarpetSave checkCarpetTarget(const std::string& fileName) {
    SaveTarget target;
    return resolveTarget(fileName, target);
}

CarpetSave saveCarpet(const std::string& fileName, std::uint32_t count, const CarpetTable& rows, StoredRows stored,
                      Staging staging) {
    if (count > kCarpetCapacity) return failure(0);
    for (std::uint32_t i = 0; i < count; ++i)
        if (!rows[i]) return failure(0);
    SaveTarget target;
    if (const CarpetSave allowed = resolveTarget(fileName, target); !allowed.saved()) return allowed;
    if (stored == StoredRows::Keep && target.exists)
        if (const CarpetSave kept = checkStoredRows(target, count, rows); !kept.saved()) return kept;

    if (staging == Staging::Unnamed) {
        bool unsupported = false;
        const CarpetSave unnamed = saveThroughUnnamedFile(target, count, rows, unsupported);
        if (unnamed.saved() || !unsupported) return unnamed;
    }
    return saveThroughNamedFile(target, count, rows);
}

} // namespace wd
