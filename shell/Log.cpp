#include "shell/Log.h"

#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wd {

namespace {

// A wide stream writing to a descriptor it owns.
class LogStream : public std::wostream {
public:
    explicit LogStream(int fd) : std::wostream(nullptr), buffer(fd, std::ios::out) { rdbuf(&buffer); }

private:
    __gnu_cxx::stdio_filebuf<wchar_t> buffer;
};

// The log's descriptor, or −1. The name is looked at before anything is opened, so a FIFO or device
// is never opened; the open follows no link and does not block, and what was opened is checked
// again before it is emptied, in case the name was swapped in between.
int openLogFile(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && (!S_ISREG(info.st_mode) || info.st_nlink > 1)) return -1;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink > 1 || ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::unique_ptr<std::wostream> startLog(const std::string& path) {
    const int fd = openLogFile(path);
    if (fd < 0) {
        auto silent = std::make_unique<std::wostream>(nullptr);
        silent->setstate(std::ios::badbit);
        return silent;
    }
    auto stream = std::make_unique<LogStream>(fd);
    // Flushed at once so the line is there even if the program is killed later.
    *stream << L"Start logging." << std::endl;
    return stream;
}

} // namespace wd
