#include "platform/FileReplacement.h"

#include "platform/PosixFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace wd {

const char* const kFolderSeparators = "/";

namespace {

constexpr int kOpenFlags = O_NOFOLLOW | posix::kOpenFlags; // the lock file and temporaries are never links
using posix::fileTypeOf;

// The superuser writes any file, so for it a file is write-protected when nobody may write it.
constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

std::string directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "<folder>/.<name><marker>": the lock file, or the start of a temporary's name.
std::string beside(const std::string& path, const char* marker) {
    return directoryOf(path) + "/." + baseNameOf(path) + marker;
}

// Locks as flock(2) does, or refuses as a file system without locks does.
int lockOrRefuse(int fd, int operation, bool refuse) {
    if (!refuse) return ::flock(fd, operation);
    errno = ENOLCK;
    return -1;
}

// The target and what lstat or stat said of the file it names.
ReplacementTarget findTarget(const std::string& name, struct stat& info) {
    ReplacementTarget target{.state = TargetState::Failed, .error = 0, .path = name};
    if (::lstat(name.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            target.state = TargetState::Missing;
        } else {
            target.error = errno;
        }
        return target;
    }
    if (S_ISLNK(info.st_mode)) {
        if (::stat(name.c_str(), &info) != 0) {
            target.state = TargetState::NotRegular;
            return target;
        }
        char* resolved = ::realpath(name.c_str(), nullptr);
        if (!resolved) {
            target.error = errno;
            return target;
        }
        target.path = resolved;
        std::free(resolved);
    }
    if (!S_ISREG(info.st_mode)) {
        target.state = TargetState::NotRegular;
        return target;
    }
    // A rename ignores the replaced file's mode, so the mode is judged here.
    if (::geteuid() == 0 && (info.st_mode & kAnyWrite) == 0) {
        target.state = TargetState::WriteProtected;
        return target;
    }
    if (::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) {
        if (errno == EACCES || errno == EROFS) {
            target.state = TargetState::WriteProtected;
        } else {
            target.error = errno;
        }
        return target;
    }
    target.state = TargetState::Replaceable;
    return target;
}

bool namesFile(const std::string& path, const struct stat& opened) {
    struct stat named {};
    return ::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

FileIdentity identityOf(const struct stat& info) {
    return FileIdentity{true,
                        static_cast<std::uint64_t>(info.st_dev),
                        static_cast<std::uint64_t>(info.st_ino),
                        static_cast<std::uint64_t>(info.st_size),
                        static_cast<std::int64_t>(info.st_mtim.tv_sec),
                        static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

// Takes the lock on the lock file without waiting; `fd` gets the held lock file's descriptor. A lock file that
// is not there is made, readable by its owner only: another user could hold a lock on it that this one can
// neither end nor remove. One that is there is opened without O_CREAT, and for reading only: another user's
// file in a sticky shared folder refuses an open that may create it, and a lock needs no write permission.
ReplacementLock takeLock(const std::string& path, bool refuse, const std::function<bool(uid_t)>& trusted, int& fd) {
    ReplacementLock lock;
    lock.file = path;
    const auto without = [&](LockProblem problem, int error, const char* type = "") {
        lock.state = LockState::Unlocked;
        lock.problem = problem;
        lock.error = error;
        lock.fileType = type;
        return lock;
    };
    for (int attempt = 0; attempt < 8; ++attempt) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            return S_ISLNK(info.st_mode) ? without(LockProblem::Unopenable, ELOOP)
                                         : without(LockProblem::NotRegular, 0, fileTypeOf(info.st_mode));
        int opened = ::open(path.c_str(), O_RDONLY | kOpenFlags);
        if (opened < 0 && errno == ENOENT) {
            opened = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | kOpenFlags, 0600);
            if (opened < 0 && errno == EEXIST) continue;
            if (opened < 0) {
                lock.state = LockState::Failed;
                lock.error = errno;
                return lock;
            }
        } else if (opened < 0) {
            return without(LockProblem::Unopenable, errno);
        }
        if (::fstat(opened, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(opened);
            return without(LockProblem::NotRegular, 0, fileTypeOf(info.st_mode));
        }
        if (lockOrRefuse(opened, LOCK_EX | LOCK_NB, refuse) != 0) {
            const int error = errno;
            ::close(opened);
            if (error != EWOULDBLOCK && error != EINTR) {
                ::unlink(path.c_str()); // no replacement can hold it, so none needs it
                return without(LockProblem::Refused, error);
            }
            if (!trusted(info.st_uid)) return without(LockProblem::HeldByAnotherUser, 0);
            lock.state = LockState::Busy;
            return lock;
        }
        // A lock file removed by the holder before us is left for the one now in its place, so two replacements
        // never both hold a lock.
        if (namesFile(path, info)) {
            fd = opened;
            lock.state = LockState::Held;
            return lock;
        }
        ::close(opened);
    }
    lock.state = LockState::Busy; // the name changed under every attempt: others are at work
    return lock;
}

// Removes the marked temporaries beside the target whose writers are gone: a living writer holds a lock on its
// temporary, which a killed one no longer does. Nothing else is touched.
void removeStaleTemporaries(const std::string& target, bool refuseLocks) {
    const std::string directory = directoryOf(target);
    std::string prefix = baseNameOf(target).insert(0, 1, '.');
    prefix += kStagingMarker;
    DIR* folder = ::opendir(directory.c_str());
    if (!folder) return;
    while (const dirent* entry = ::readdir(folder)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
        const std::string temporary = directory + "/" + entry->d_name;
        struct stat info {};
        if (::lstat(temporary.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        const int fd = ::open(temporary.c_str(), O_RDONLY | kOpenFlags);
        if (fd < 0) continue;
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && lockOrRefuse(fd, LOCK_EX | LOCK_NB, refuseLocks) == 0)
            ::unlink(temporary.c_str());
        ::close(fd);
    }
    ::closedir(folder);
}

void syncDirectory(const std::string& directory) {
    const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

ReplacementResult result(Replaced outcome, int error = 0) { return ReplacementResult{outcome, error}; }

KeptResult kept(Kept outcome, int error = 0) { return KeptResult{outcome, error}; }

// Reads up to `size` bytes at `offset`, as many as the file holds there; -1 when the read failed.
ssize_t readFully(int fd, unsigned char* into, std::size_t size, off_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, into + done, size - done, offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

bool writeFully(int fd, const unsigned char* from, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, from, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        from += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// Whether `other` is a regular file of its own name (never a link followed, nothing else opened) that holds the
// same bytes as the file open as `fd`.
bool holdsSameBytes(int fd, const std::string& other) {
    struct stat mine {
    }, theirs{};
    if (::lstat(other.c_str(), &theirs) != 0 || !S_ISREG(theirs.st_mode) || ::fstat(fd, &mine) != 0) return false;
    const int otherFd = ::open(other.c_str(), O_RDONLY | kOpenFlags);
    if (otherFd < 0) return false;
    bool same = ::fstat(otherFd, &theirs) == 0 && S_ISREG(theirs.st_mode) && theirs.st_size == mine.st_size;
    constexpr std::size_t kChunk = 64 * 1024;
    std::vector<unsigned char> a(kChunk), b(kChunk);
    for (off_t at = 0; same && at < mine.st_size; at += static_cast<off_t>(kChunk)) {
        const ssize_t got = readFully(fd, a.data(), kChunk, at);
        same = got > 0 && readFully(otherFd, b.data(), kChunk, at) == got &&
               std::memcmp(a.data(), b.data(), static_cast<std::size_t>(got)) == 0;
    }
    ::close(otherFd);
    return same;
}

// What link(2) says where the file system has no hard links, or refuses one to this file (another user's, under
// the kernel's protection of hard links): a copy does instead.
bool linksUnavailable(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK || error == EXDEV;
}

// The errno of the last failed call, or EIO when a failure set none.
int lastError() { return errno ? errno : EIO; }

} // namespace

ReplacementTarget findReplacementTarget(const std::string& name) {
    struct stat info {};
    return findTarget(name, info);
}

FileReplacement::FileReplacement(const std::string& name, ReplacementOptions options)
    : name(name), options(std::move(options)) {
    struct stat info {};
    found = findTarget(name, info);
    if (found.state == TargetState::Replaceable) {
        mode = info.st_mode & 07777;
        owner = info.st_uid;
        group = info.st_gid;
    }
}

FileReplacement::~FileReplacement() { release(); }

void FileReplacement::release() {
    struct stat opened {};
    if (held && ::fstat(lockDescriptor, &opened) == 0 && namesFile(lockFile, opened)) ::unlink(lockFile.c_str());
    held = false;
    if (lockDescriptor >= 0) ::close(lockDescriptor);
    lockDescriptor = -1;
}

ReplacementLock FileReplacement::lock() {
    lockFile = beside(found.path, kLockMarker);
    // A held lock is waited for when its file is this user's or the target owner's: any saver of the target
    // that may hold it. Another user's could be held for ever.
    const uid_t self = ::geteuid();
    const bool exists = found.state == TargetState::Replaceable;
    const ReplacementLock taken = takeLock(
        lockFile, options.refuseLocks, [&](uid_t uid) { return uid == self || (exists && uid == owner); },
        lockDescriptor);
    held = taken.state == LockState::Held;
    if (taken.state == LockState::Busy || taken.state == LockState::Failed) return taken;

    // Found again under the lock: another replacement may have written the file meanwhile.
    const std::string before = found.path;
    struct stat info {};
    found = findTarget(name, info);
    judged = FileIdentity{};
    if (found.state == TargetState::Replaceable) {
        mode = info.st_mode & 07777;
        owner = info.st_uid;
        group = info.st_gid;
        judged = identityOf(info);
    }
    if (found.state != TargetState::Replaceable && found.state != TargetState::Missing) return taken;
    if (found.path != before) {
        release();
        ReplacementLock turned = taken;
        turned.state = LockState::Busy; // the link was turned elsewhere
        return turned;
    }
    return taken;
}

RegularFile FileReplacement::openTarget() {
    RegularFile file = RegularFile::openForReading(found.path);
    struct stat info {};
    if (file.opened() && ::fstat(file.descriptor(), &info) == 0)
        judged = identityOf(info);
    else if (file.outcome() == FileOpen::Missing)
        judged = FileIdentity{};
    return file;
}

int FileReplacement::takeOverPermissions(int fd) const {
    if (found.state == TargetState::Replaceable) {
        struct stat staged {};
        if (::fstat(fd, &staged) != 0) return lastError();
        if (::geteuid() == 0) {
            // The superuser's file would be write-protected for the owner of the file it replaced.
            if ((staged.st_uid != owner || staged.st_gid != group) && ::fchown(fd, owner, group) != 0)
                return lastError();
        } else if (staged.st_gid != group) {
            [[maybe_unused]] const int kept = ::fchown(fd, static_cast<uid_t>(-1), group); // where the user may
        }
    }
    // After the owner: a change of owner clears the set-user and set-group bits.
    return ::fchmod(fd, mode) == 0 ? 0 : lastError();
}

bool FileReplacement::unchanged() const {
    struct stat now {};
    if (::lstat(found.path.c_str(), &now) != 0) return errno == ENOENT && !judged.exists;
    return identityOf(now) == judged;
}

// The new contents in an unnamed file of the target's folder; it gets a marked name of this replacement's own
// only once it is complete and synced, and that name is replaced at once by the rename. Sets `unsupported` (and
// writes nothing) where the file system has no unnamed files.
ReplacementResult FileReplacement::throughUnnamedFile(const std::function<bool(RegularFile&)>& write,
                                                      bool& unsupported) {
    const std::string directory = directoryOf(found.path);
    RegularFile staged(FileOpen::Opened, 0);
    staged.fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (staged.fd < 0) {
        unsupported = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
        return result(Replaced::Failed, errno);
    }
    lockOrRefuse(staged.fd, LOCK_EX | LOCK_NB, options.refuseLocks); // tells later sweeps that its writer lives
    errno = 0;
    if (const int error = takeOverPermissions(staged.fd)) return result(Replaced::Failed, error);
    if (!write(staged)) return result(Replaced::Failed, staged.error() ? staged.error() : lastError());
    if (::fsync(staged.fd) != 0) return result(Replaced::Failed, errno);

    static std::atomic<unsigned> serial{0};
    const std::string self = "/proc/self/fd/" + std::to_string(staged.fd);
    std::string temporary;
    int linked = -1;
    for (int attempt = 0; attempt < 16 && linked != 0; ++attempt) {
        temporary = beside(found.path, kStagingMarker) + std::to_string(::getpid()) + "-" + std::to_string(serial++);
        linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno != EEXIST) break;
    }
    if (linked != 0) {
        unsupported = errno != EEXIST; // no /proc, for example: the named way still works
        return result(Replaced::Failed, errno);
    }
    if (options.beforeReplacing) options.beforeReplacing();
    if (!unchanged()) {
        ::unlink(temporary.c_str());
        return result(Replaced::Changed);
    }
    if (::rename(temporary.c_str(), found.path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return result(Replaced::Failed, error);
    }
    if (!staged.close()) return result(Replaced::Failed, staged.error());
    syncDirectory(directory);
    return result(Replaced::Done);
}

// A marked, uniquely named temporary beside the target, synced and renamed over it; a failed replacement
// removes it, a killed one leaves it for a later one to remove.
ReplacementResult FileReplacement::throughNamedFile(const std::function<bool(RegularFile&)>& write) {
    std::string temporary = beside(found.path, kStagingMarker) + "XXXXXX";
    RegularFile staged(FileOpen::Opened, 0);
    staged.fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (staged.fd < 0) return result(Replaced::Failed, errno);
    lockOrRefuse(staged.fd, LOCK_EX | LOCK_NB, options.refuseLocks); // tells later sweeps that its writer lives
    errno = 0;
    // mkstemp makes the file private; the target's permissions are given to it.
    int error = takeOverPermissions(staged.fd);
    if (!error && !write(staged)) error = staged.error() ? staged.error() : lastError();
    if (!error && ::fsync(staged.fd) != 0) error = lastError();
    if (!error && !staged.close()) error = staged.error();
    if (!error && options.beforeReplacing) options.beforeReplacing();
    if (!error && !unchanged()) {
        ::unlink(temporary.c_str());
        return result(Replaced::Changed);
    }
    if (!error && ::rename(temporary.c_str(), found.path.c_str()) != 0) error = lastError();
    if (error) {
        ::unlink(temporary.c_str());
        return result(Replaced::Failed, error);
    }
    syncDirectory(directoryOf(found.path));
    return result(Replaced::Done);
}

KeptResult FileReplacement::keep(const std::string& name) {
    if (!judged.exists || !unchanged()) return kept(Kept::Changed);
    const std::string directory = directoryOf(found.path);
    const std::string second = directory + "/" + name;
    errno = EPERM;
    if (!options.refuseLinks && ::link(found.path.c_str(), second.c_str()) == 0) {
        // The new name holds what the target held at that moment: the file judged, unless another writer replaced
        // it just then.
        struct stat info {};
        if (::lstat(second.c_str(), &info) != 0 || identityOf(info) != judged) {
            ::unlink(second.c_str());
            return kept(Kept::Changed);
        }
        syncDirectory(directory);
        return kept(Kept::Done);
    }
    const int error = errno;
    if (error == EEXIST) {
        const int fd = ::open(found.path.c_str(), O_RDONLY | kOpenFlags);
        struct stat info {};
        const bool judgedFile = fd >= 0 && ::fstat(fd, &info) == 0 && identityOf(info) == judged;
        const bool same = judgedFile && holdsSameBytes(fd, second);
        if (fd >= 0) ::close(fd);
        if (!judgedFile) return kept(Kept::Changed);
        return kept(same ? Kept::Done : Kept::Taken);
    }
    if (linksUnavailable(error)) return keepCopy(second);
    return kept(Kept::Failed, error);
}

KeptResult FileReplacement::keepCopy(const std::string& second) {
    const int source = ::open(found.path.c_str(), O_RDONLY | kOpenFlags);
    if (source < 0) return errno == ENOENT ? kept(Kept::Changed) : kept(Kept::Failed, errno);
    struct stat info {};
    if (::fstat(source, &info) != 0 || identityOf(info) != judged) {
        ::close(source);
        return kept(Kept::Changed);
    }
    const int copy = ::open(second.c_str(), O_WRONLY | O_CREAT | O_EXCL | kOpenFlags, 0600);
    if (copy < 0) {
        const int error = errno;
        const bool same = error == EEXIST && holdsSameBytes(source, second);
        ::close(source);
        if (error == EEXIST) return kept(same ? Kept::Done : Kept::Taken);
        return kept(Kept::Failed, error);
    }
    errno = 0;
    int error = takeOverPermissions(copy);
    std::vector<unsigned char> chunk(64 * 1024);
    for (off_t at = 0; !error;) {
        const ssize_t got = readFully(source, chunk.data(), chunk.size(), at);
        if (got < 0 || (got > 0 && !writeFully(copy, chunk.data(), static_cast<std::size_t>(got)))) error = lastError();
        if (got <= 0) break;
        at += got;
    }
    if (!error && ::fsync(copy) != 0) error = lastError();
    if (::close(copy) != 0 && !error) error = lastError();
    // A writer that takes no lock and wrote the file in place meanwhile: the copy may be of neither contents.
    const bool same = ::fstat(source, &info) == 0 && identityOf(info) == judged;
    ::close(source);
    if (error || !same) {
        ::unlink(second.c_str());
        return error ? kept(Kept::Failed, error) : kept(Kept::Changed);
    }
    syncDirectory(directoryOf(found.path));
    return kept(Kept::Done);
}

ReplacementResult FileReplacement::replace(const std::function<bool(RegularFile&)>& write) {
    if (held) removeStaleTemporaries(found.path, options.refuseLocks);
    if (options.staging == Staging::Unnamed) {
        bool unsupported = false;
        ReplacementResult unnamed = throughUnnamedFile(write, unsupported);
        if (unnamed.done() || !unsupported) return unnamed;
    }
    return throughNamedFile(write);
}

} // namespace wd
