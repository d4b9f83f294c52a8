#include "shell/Log.h"

#include "platform/RegularFile.h"

#include <ext/stdio_filebuf.h>

namespace wd {

namespace {

// A wide stream writing to a descriptor it owns.
class LogStream : public std::wostream {
public:
    explicit LogStream(int fd) : std::wostream(nullptr), buffer(fd, std::ios::out) { rdbuf(&buffer); }

private:
    __gnu_cxx::stdio_filebuf<wchar_t> buffer;
};

// The log's descriptor, or −1: only a regular file of the name itself with no other hard link, created or
// emptied, never opened in a way that could block (RegularFile::createOrEmpty).
int openLogFile(const std::string& path) { return RegularFile::createOrEmpty(path).release(); }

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
