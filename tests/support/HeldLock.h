// A lock held on a file as a living save holds one on its temporary and on the lock file beside a carpet.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

namespace wd::test {

// Opens the file (made, readable by its owner only, when missing) for reading and holds flock on it until it goes.
class HeldLock {
public:
    explicit HeldLock(const std::string& file) : fd(::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600)) {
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
