#include "optics/CarpetFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace wd {

namespace {

// Everything after the samples: what a record says about the row it holds.
constexpr std::size_t kDescriptionBytes = kRowRecordBytes - record::kWavelength;

std::uint64_t recordOffset(std::uint32_t index) { return carpetFileBytes(index); }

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

CarpetSave verdict(SaveStatus status, int error = 0, std::string detail = {}) {
    CarpetSave save;
    save.status = status;
    save.error = error;
    save.detail = std::move(detail);
    return save;
}
CarpetSave failure(int error) { return verdict(SaveStatus::Failed, error); }

// The file a save replaces: the name itself, or the file a symbolic link names.
struct SaveTarget {
    std::string path;
    bool exists = false;
    mode_t mode = 0644;

    std::string directory() const { return directoryOf(path); }
    // "<folder>/.<name><marker>": the lock file, or the start of a temporary's name.
    std::string beside(const char* marker) const { return directory() + "/." + baseNameOf(path) + marker; }
};

CarpetSave resolveTarget(const std::string& fileName, SaveTarget& target) {
    target = SaveTarget{fileName};
    struct stat link {};
    if (::lstat(fileName.c_str(), &link) != 0) {
        if (errno == ENOENT) return verdict(SaveStatus::Saved);
        return failure(errno);
    }
    struct stat info = link;
    if (S_ISLNK(link.st_mode)) {
        if (::stat(fileName.c_str(), &info) != 0) return verdict(SaveStatus::NotRegular);
        char* resolved = ::realpath(fileName.c_str(), nullptr);
        if (!resolved) return failure(errno);
        target.path = resolved;
        std::free(resolved);
    }
    if (!S_ISREG(info.st_mode)) return verdict(SaveStatus::NotRegular);
    // A rename ignores the replaced file's mode, so the mode is checked here.
    if (::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0)
        return errno == EACCES || errno == EROFS ? verdict(SaveStatus::WriteProtected) : failure(errno);
    target.exists = true;
    target.mode = info.st_mode & 07777;
    return verdict(SaveStatus::Saved);
}

// Receives each row a read accepts, with its index.
using RowSink = std::function<void(std::uint32_t index, std::unique_ptr<IntensityRow> row)>;

// Reads the rows of an opened carpet file as loadCarpet describes, handing each accepted row to
// the sink; sets everything in load but the file's size, which the open set.
void readCarpetRows(int fd, CarpetKind kind, CarpetLoad& load, const RowSink& take) {
    unsigned char countBytes[kCountBytes];
    const int got = load.fileSize < kCountBytes ? 0 : readAt(fd, countBytes, kCountBytes, 0);
    if (got <= 0) {
        load.stop = got < 0 ? CarpetStop::Unreadable : CarpetStop::CutInCount;
        load.error = got < 0 ? errno : 0;
        return;
    }
    load.announced = decodeRowCount(countBytes);
    const std::uint32_t wanted = std::min<std::uint32_t>(load.announced, kCarpetCapacity);
    RowRecord record;
    load.stop = CarpetStop::Complete;
    std::uint32_t count = 0;
    while (count < wanted) {
        const std::uint64_t offset = recordOffset(count);
        // The size is known, so a record that cannot be whole is not even read.
        const int read =
            offset + kRowRecordBytes > load.fileSize ? 0 : readAt(fd, record.data(), record.size(), offset);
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
        take(count++, std::move(row));
    }
    load.loaded = count;
}

// "" when the file read into load is empty or a carpet file of its kind: its size agrees with its
// count, or only its last record is cut short (by a writer killed without an atomic rename), and
// every whole counted record was accepted. Otherwise what the file holds instead.
std::string notACarpet(const CarpetLoad& load) {
    if (load.fileSize == 0) return "";
    switch (load.stop) {
    case CarpetStop::Complete:
        if (load.announced > kCarpetCapacity)
            return "a row count of " + std::to_string(load.announced) + ", more than a carpet's " +
                   std::to_string(kCarpetCapacity);
        if (load.fileSize != recordOffset(load.announced))
            return std::to_string(load.fileSize - recordOffset(load.announced)) + " bytes after the counted rows";
        return "";
    case CarpetStop::CutInRow:
        if (load.loaded + 1 == load.announced && load.fileSize > recordOffset(load.loaded)) return "";
        return carpetLoadText(load);
    default:
        return carpetLoadText(load);
    }
}

// Opens the existing target and reads it through the sink; Saved when it is empty or a carpet of
// the kind (load then says how far it read).
CarpetSave readStoredCarpet(const SaveTarget& target, CarpetKind kind, CarpetLoad& load, const RowSink& take) {
    const FileDescriptor file(openRegularFile(target.path, load));
    if (file.get() < 0) {
        if (load.stop == CarpetStop::Missing) return verdict(SaveStatus::Saved); // gone meanwhile
        return load.stop == CarpetStop::NotRegular ? verdict(SaveStatus::NotRegular)
                                                   : failure(load.error ? load.error : ENOENT);
    }
    // The program's own Talbot rows pass as diffraction rows too, yet such a file is the Talbot carpet.
    bool talbotCarpet = false;
    readCarpetRows(file.get(), kind, load, [&](std::uint32_t i, std::unique_ptr<IntensityRow> row) {
        if (i == 0) talbotCarpet = isOwnTalbotRow(0, *row);
        take(i, std::move(row));
    });
    if (load.stop == CarpetStop::Unreadable) return failure(load.error);
    if (std::string why = notACarpet(load); !why.empty()) return verdict(SaveStatus::NotACarpet, 0, std::move(why));
    if (kind == CarpetKind::Diffraction && talbotCarpet)
        return verdict(SaveStatus::NotACarpet, 0, "row 0 is this program's Talbot carpet row");
    return verdict(SaveStatus::Saved);
}

// Everything after the samples: what a record says about the row it holds.
bool sameDescription(const IntensityRow& a, const IntensityRow& b) {
    RowRecord first, second;
    encodeIntensityRow(a, first);
    encodeIntensityRow(b, second);
    return std::memcmp(first.data() + record::kWavelength, second.data() + record::kWavelength, kDescriptionBytes) == 0;
}

// Judges what the target holds against the new contents. Saved with rows adopted when the file
// already holds the new rows and more of the program's own Talbot rows; it is then left as it is.
CarpetSave judgeStoredRows(const SaveTarget& target, std::uint32_t count, const CarpetTable& rows,
                           const SaveRules& rules) {
    const bool keep = rules.stored == StoredRows::Keep;
    bool lost = false;
    std::vector<std::unique_ptr<IntensityRow>> beyond;
    CarpetLoad load;
    CarpetSave judged =
        readStoredCarpet(target, rules.kind, load, [&](std::uint32_t i, std::unique_ptr<IntensityRow> row) {
            if (!keep) return;
            if (i < count)
                lost = lost || !sameDescription(*row, *rows[i]);
            else
                beyond.push_back(std::move(row));
        });
    if (!judged.saved() || !keep) return judged;
    if (lost || (!beyond.empty() && rules.kind != CarpetKind::Talbot)) return verdict(SaveStatus::HoldsOtherRows);
    judged.adopted = std::move(beyond);
    return judged;
}

// The lock of one target's saves: a lock file beside it, removed by whoever held it last.
class SaveLock {
public:
    enum class Outcome { Held, Busy, Refused, Failed };

    SaveLock(std::string path, FileLock lock) : path(std::move(path)), lock(lock) {}
    ~SaveLock() { release(); }
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    // Never waits. A lock file removed by the holder before us is left for the one now in its
    // place, so two savers never both hold a lock.
    Outcome take(int& error) {
        for (int attempt = 0; attempt < 8; ++attempt) {
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
            if (fd < 0) {
                error = errno;
                return Outcome::Failed;
            }
            struct stat opened {};
            if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
                error = EEXIST;
                closeFile();
                return Outcome::Failed;
            }
            if (lock(fd, LOCK_EX | LOCK_NB) != 0) {
                error = errno;
                closeFile();
                if (error == EWOULDBLOCK || error == EINTR) return Outcome::Busy;
                ::unlink(path.c_str()); // no save can hold it, so none needs it
                return Outcome::Refused;
            }
            if (names(opened)) {
                held = true;
                return Outcome::Held;
            }
            closeFile();
        }
        return Outcome::Busy;
    }

private:
    bool names(const struct stat& opened) const {
        struct stat named {};
        return ::stat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
    }
    void closeFile() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    void release() {
        struct stat opened {};
        if (held && ::fstat(fd, &opened) == 0 && names(opened)) ::unlink(path.c_str());
        held = false;
        closeFile();
    }

    std::string path;
    FileLock lock;
    int fd = -1;
    bool held = false;
};

// Said once per process: saving goes on, without protection from concurrent saves.
void sayLocksAreRefused(const std::string& lockFile, int error) {
    static std::atomic<bool> said{false};
    if (said.exchange(true)) return;
    std::fprintf(stderr, "%s: the file system refuses a lock on %s (%s); saving carpets without one\n",
                 program_invocation_short_name, lockFile.c_str(), std::strerror(error));
}

// Removes the marked temporaries beside the target whose writers are gone: a living writer holds
// a lock on its temporary, which a killed one no longer does. Nothing else is touched.
void removeStaleTemporaries(const SaveTarget& target, FileLock lock) {
    const std::string directory = target.directory();
    std::string prefix = target.beside(kStagingMarker);
    prefix.erase(0, directory.size() + 1); // the name only
    DIR* folder = ::opendir(directory.c_str());
    if (!folder) return;
    while (const dirent* entry = ::readdir(folder)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
        const std::string temporary = directory + "/" + entry->d_name;
        const int fd = ::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && lock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(temporary.c_str());
        ::close(fd);
    }
    ::closedir(folder);
}

bool writeContents(int fd, std::uint32_t count, const CarpetTable& rows) {
    unsigned char countBytes[kCountBytes];
    encodeRowCount(count, countBytes);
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

// The new contents in an unnamed file of the target's folder; it gets a marked name of this save's
// own only once it is complete and synced, and that name is replaced at once by the rename. Sets
// `unsupported` (and writes nothing) where the file system has no unnamed files.
CarpetSave saveThroughUnnamedFile(const SaveTarget& target, std::uint32_t count, const CarpetTable& rows, FileLock lock,
                                  bool& unsupported) {
    const std::string directory = target.directory();
    FileDescriptor file(::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (file.get() < 0) {
        unsupported = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
        return failure(errno);
    }
    lock(file.get(), LOCK_EX | LOCK_NB); // tells later saves that its writer lives
    if (::fchmod(file.get(), target.mode) != 0 || !writeContents(file.get(), count, rows) || ::fsync(file.get()) != 0)
        return failure(errno);

    static std::atomic<unsigned> serial{0};
    const std::string self = "/proc/self/fd/" + std::to_string(file.get());
    std::string temporary;
    int linked = -1;
    for (int attempt = 0; attempt < 16 && linked != 0; ++attempt) {
        temporary = target.beside(kStagingMarker) + std::to_string(::getpid()) + "-" + std::to_string(serial++);
        linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno != EEXIST) break;
    }
    if (linked != 0) {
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
    return verdict(SaveStatus::Saved);
}

// A marked, uniquely named temporary beside the target, synced and renamed over it; a failed save
// removes it, a killed one leaves it for a later save to remove.
CarpetSave saveThroughNamedFile(const SaveTarget& target, std::uint32_t count, const CarpetTable& rows, FileLock lock) {
    std::string temporary = target.beside(kStagingMarker) + "XXXXXX";
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0) return failure(errno);
    lock(file.get(), LOCK_EX | LOCK_NB); // tells later saves that its writer lives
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
    syncDirectory(target.directory());
    return verdict(SaveStatus::Saved);
}

} // namespace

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
    readCarpetRows(file.get(), kind, load,
                   [&](std::uint32_t i, std::unique_ptr<IntensityRow> row) { rows[i] = std::move(row); });
    count = load.loaded;
    return load;
}

std::string carpetSaveText(const CarpetSave& save) {
    switch (save.status) {
    case SaveStatus::Saved:
        return "";
    case SaveStatus::Busy:
        return "another save of it is under way";
    case SaveStatus::NotRegular:
        return "not a regular file; left as it is";
    case SaveStatus::NotACarpet:
        return "not a carpet file (" + save.detail + "); left as it is";
    case SaveStatus::WriteProtected:
        return "write-protected; left as it is";
    case SaveStatus::HoldsOtherRows:
        return "holds rows that this save would lose; left as it is";
    case SaveStatus::Failed:
        return save.error ? std::strerror(save.error) : "incomplete rows";
    }
    return "unknown";
}

SaveRetry retryOf(const CarpetSave& save) {
    switch (save.status) {
    case SaveStatus::Saved:
    case SaveStatus::NotRegular:
    case SaveStatus::NotACarpet:
    case SaveStatus::WriteProtected:
    case SaveStatus::HoldsOtherRows:
        return SaveRetry::Never;
    case SaveStatus::Busy:
        return SaveRetry::Soon;
    case SaveStatus::Failed:
        // No error: the rows were incomplete. A folder this user may not write is refused as a write-protected
        // file is.
        if (save.error == 0 || save.error == EACCES || save.error == EPERM || save.error == EROFS)
            return SaveRetry::Never;
        return SaveRetry::Later;
    }
    return SaveRetry::Never;
}

CarpetSave checkCarpetTarget(const std::string& fileName, CarpetKind kind) {
    SaveTarget target;
    if (CarpetSave allowed = resolveTarget(fileName, target); !allowed.saved() || !target.exists) return allowed;
    CarpetLoad load;
    return readStoredCarpet(target, kind, load, [](std::uint32_t, std::unique_ptr<IntensityRow>) {});
}

CarpetSave saveCarpet(const std::string& fileName, std::uint32_t count, const CarpetTable& rows,
                      const SaveRules& rules) {
    if (count > kCarpetCapacity) return failure(0);
    for (std::uint32_t i = 0; i < count; ++i)
        if (!rows[i]) return failure(0);
    const FileLock lock = rules.lock ? rules.lock : ::flock;
    SaveTarget target;
    if (CarpetSave allowed = resolveTarget(fileName, target); !allowed.saved()) return allowed;

    SaveLock saving(target.beside(kSaveLockMarker), lock);
    int error = 0;
    const SaveLock::Outcome locked = saving.take(error);
    if (locked == SaveLock::Outcome::Busy) return verdict(SaveStatus::Busy);
    if (locked == SaveLock::Outcome::Failed) return failure(error);
    if (locked == SaveLock::Outcome::Refused) sayLocksAreRefused(target.beside(kSaveLockMarker), error);

    // Judged again under the lock: another saver may have written the file meanwhile.
    const std::string resolved = target.path;
    if (CarpetSave allowed = resolveTarget(fileName, target); !allowed.saved()) return allowed;
    if (target.path != resolved) return verdict(SaveStatus::Busy); // the link was turned elsewhere
    if (target.exists) {
        CarpetSave judged = judgeStoredRows(target, count, rows, rules);
        if (!judged.saved() || !judged.adopted.empty()) return judged;
    }
    if (locked == SaveLock::Outcome::Held) removeStaleTemporaries(target, lock);

    if (rules.staging == Staging::Unnamed) {
        bool unsupported = false;
        CarpetSave unnamed = saveThroughUnnamedFile(target, count, rows, lock, unsupported);
        if (unnamed.saved() || !unsupported) return unnamed;
    }
    return saveThroughNamedFile(target, count, rows, lock);
}

} // namespace wd
