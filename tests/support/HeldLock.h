// A lock held on a file as a living save holds one on the lock file beside a carpet (and, on POSIX systems, on its
// temporary).
#pragma once

#ifdef _WIN32
#include "platform/Utf8.h"

#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <string>

namespace wd::test {

// Opens the file (made, readable by its owner only, when missing) for reading and holds a lock on it until it goes or
// is released: flock on POSIX systems, and on Windows the byte-range lock of the file's first byte that a save takes.
class HeldLock {
public:
#ifdef _WIN32
    explicit HeldLock(const std::string& file)
        : handle(CreateFileW(fromUtf8(file).c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_HIDDEN, nullptr)) {
        OVERLAPPED first{};
        locked = handle != INVALID_HANDLE_VALUE &&
                 LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &first);
    }
    void release() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
        locked = false;
    }
#else
    explicit HeldLock(const std::string& file) : fd(::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600)) {
        locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    }
    void release() {
        if (fd >= 0) ::close(fd);
        fd = -1;
        locked = false;
    }
#endif
    ~HeldLock() { release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    bool locked = false;

private:
#ifdef _WIN32
    HANDLE handle;
#else
    int fd;
#endif
};

} // namespace wd::test
