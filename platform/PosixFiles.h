// What the POSIX forms of the platform's file units share: how they open files and name file types.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

namespace wd::posix {

// Every open: no controlling terminal from a device, no descriptor left to a program the process starts, and no
// wait for the other end of a FIFO swapped in after the look-up.
inline constexpr int kOpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// What a file's type is called in messages: "a directory", "a FIFO" and so on.
inline const char* fileTypeOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a regular file";
}

} // namespace wd::posix
