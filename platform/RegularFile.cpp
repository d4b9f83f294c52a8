// The POSIX form of the regular-file open: what the name holds looked at first, the open never blocking, links
// followed or refused.
#include "platform/RegularFile.h"

#include "platform/PosixFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace wd {

using posix::fileTypeOf;
using posix::kOpenFlags;

// The name is looked at before the open, since opening a device can itself have effects, and the
// descriptor again after it, since the name may have changed hands in between.
RegularFile RegularFile::openForReading(const std::string& path, Links links) {
    struct stat info {};
    const bool follow = links == Links::Follow;
    if ((follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0) {
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR) return RegularFile(FileOpen::Failed, error);
        // stat reports a link whose target is gone as ENOENT; lstat sees the link itself and so
        // tells it from a name that holds nothing.
        const bool link = follow && ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
        return RegularFile(link ? FileOpen::DanglingLink : FileOpen::Missing, 0);
    }
    // Only lstat can report a link, so this answers only where links are refused.
    if (S_ISLNK(info.st_mode)) return RegularFile(FileOpen::Link, 0, fileTypeOf(info.st_mode));
    if (!S_ISREG(info.st_mode)) return RegularFile(FileOpen::NotRegular, 0, fileTypeOf(info.st_mode));
    const int fd = ::open(path.c_str(), O_RDONLY | kOpenFlags | (follow ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        const int error = errno;
        // With O_NOFOLLOW, ELOOP means a link took the name after the look-up; where links are
        // followed it means too many of them, and stays a failure.
        if (error == ELOOP && !follow) return RegularFile(FileOpen::Link, 0, "a symbolic link");
        return RegularFile(error == ENOENT ? FileOpen::Missing : FileOpen::Failed, error == ENOENT ? 0 : error);
    }
    RegularFile file(FileOpen::Opened, 0);
    file.fd = fd;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        file.close();
        file.state = FileOpen::NotRegular;
        file.type = fileTypeOf(info.st_mode);
        return file;
    }
    // Taken from the descriptor, so the length belongs to the file opened, whatever the name holds
    // by now.
    file.length = static_cast<std::uint64_t>(info.st_size);
    return file;
}

// The open goes without O_TRUNC, so that nothing is emptied until the descriptor has passed the
// same checks as the name. A failed look-up is left to the open, which creates the file or reports
// the error.
RegularFile RegularFile::createOrEmpty(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        if (S_ISLNK(info.st_mode)) return RegularFile(FileOpen::Link, 0, fileTypeOf(info.st_mode));
        if (!S_ISREG(info.st_mode)) return RegularFile(FileOpen::NotRegular, 0, fileTypeOf(info.st_mode));
        // Emptying a file with a second hard link would empty it under its other name too.
        if (info.st_nlink > 1) return RegularFile(FileOpen::SharedLinks, 0);
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | kOpenFlags, 0644);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP) return RegularFile(FileOpen::Link, 0, "a symbolic link");
        return RegularFile(error == ENOENT ? FileOpen::Missing : FileOpen::Failed, error == ENOENT ? 0 : error);
    }
    RegularFile file(FileOpen::Opened, 0);
    file.fd = fd;
    // Looked at again before it is emptied: the name may have been swapped since the look-up.
    const bool looked = ::fstat(fd, &info) == 0;
    const int error = looked ? 0 : errno;
    if (!looked || !S_ISREG(info.st_mode) || info.st_nlink > 1) {
        file.close();
        file.state = !looked ? FileOpen::Failed : !S_ISREG(info.st_mode) ? FileOpen::NotRegular : FileOpen::SharedLinks;
        // Set after close, which may store an error of its own in errorNumber.
        file.errorNumber = error;
        file.type = looked && !S_ISREG(info.st_mode) ? fileTypeOf(info.st_mode) : "";
        return file;
    }
    if (::ftruncate(fd, 0) != 0) {
        const int refused = errno;
        file.close();
        file.state = FileOpen::Failed;
        file.errorNumber = refused;
    }
    return file;
}

// O_EXCL refuses a name that exists, so no look-up is needed first; one is made only afterwards,
// to say what is in the way. A regular file there comes back as Failed with EEXIST.
RegularFile RegularFile::createNew(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | kOpenFlags, 0666);
    if (fd < 0) {
        const int error = errno;
        struct stat info {};
        if (error == EEXIST && ::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            return RegularFile(S_ISLNK(info.st_mode) ? FileOpen::Link : FileOpen::NotRegular, 0,
                               fileTypeOf(info.st_mode));
        return RegularFile(error == ENOENT ? FileOpen::Missing : FileOpen::Failed, error == ENOENT ? 0 : error);
    }
    RegularFile file(FileOpen::Opened, 0);
    file.fd = fd;
    return file;
}

// Goes on after partial reads: of 100 bytes at offset 0, a first read of 60 leaves 40 to ask for
// at offset 60. Short means the file ended first, with the bytes before its end already in the
// buffer.
FileRead RegularFile::readAt(void* into, std::size_t size, std::uint64_t offset) {
    auto* at = static_cast<unsigned char*>(into);
    while (size > 0) {
        const ssize_t got = ::pread(fd, at, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            errorNumber = errno;
            return FileRead::Failed;
        }
        if (got == 0) return FileRead::Short;
        at += got;
        size -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return FileRead::Done;
}

bool RegularFile::writeAll(const void* data, std::size_t size) {
    const auto* from = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, from, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write of 0 bytes sets no errno, and retrying it could loop for ever, so it counts
            // as EIO. Earlier parts of the data may already be in the file.
            errorNumber = written < 0 ? errno : EIO;
            return false;
        }
        from += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool RegularFile::close() {
    // The descriptor is given up before the close, so a second call does nothing and returns true,
    // and a failed close is never retried on a number the system may have reused.
    const int closing = std::exchange(fd, -1);
    if (closing < 0 || ::close(closing) == 0) return true;
    errorNumber = errno;
    return false;
}

} // namespace wd
