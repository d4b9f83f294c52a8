// What a regular file is on every system: its making, moving and whole reads, over each system's open and read.
#include "platform/RegularFile.h"

#include <utility>

namespace wd {

RegularFile::RegularFile(FileOpen outcome, int error, const char* type)
    : state(outcome), errorNumber(error), type(type) {}

RegularFile::~RegularFile() { close(); }

// The source is left with descriptor -1, so its destructor closes nothing; its outcome, error and
// length remain readable.
RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd(std::exchange(other.fd, -1)),
      state(other.state),
      errorNumber(other.errorNumber),
      type(other.type),
      length(other.length) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        // Closed before the descriptor is overwritten, as nothing else would close that file
        // afterwards.
        close();
        fd = std::exchange(other.fd, -1);
        state = other.state;
        errorNumber = other.errorNumber;
        type = other.type;
        length = other.length;
    }
    return *this;
}

FileRead RegularFile::readWhole(std::vector<std::uint8_t>& bytes, std::uint64_t largest) {
    bytes.clear();
    // Compared in 64 bits before the cast to size_t below. A file that has grown since the open is
    // read only up to its old length; one that has shrunk gives Short and an empty vector.
    if (length > largest) return FileRead::TooLarge;
    bytes.resize(static_cast<std::size_t>(length));
    const FileRead read = readAt(bytes.data(), bytes.size(), 0);
    if (read != FileRead::Done) bytes.clear();
    return read;
}

int RegularFile::release() { return std::exchange(fd, -1); }

} // namespace wd
