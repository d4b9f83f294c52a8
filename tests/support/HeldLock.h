// A lock held on a file as a living save holds it on its temporary and on the carpet's lock file.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

namespace wd::test {

// Held from construction until release or destruction; the file is created if missing and never removed.
class HeldLock {
public:
    explicit HeldLock(const std::string& file) : fd(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~HeldLock() { release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    void release() {
        if (fd >= 0) ::close(fd);
        fd = -1;
        locked = false;
    }
    bool locked = false;

private:
    int fd;
};

} // namespace wd::test
