// Regular files opened without surprises: never a folder, FIFO or device, never blocking, links refused where asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wd {

// What stood under the name when a regular file was to be opened.
enum class FileOpen {
    Opened,
    Missing,      // no such file, or no such folder on the way
    DanglingLink, // a symbolic link to nothing (links followed)
    Link,         // a symbolic link, refused (Links::Refuse)
    NotRegular,   // a folder, FIFO, device or socket: never opened
    SharedLinks,  // a file with further hard links, refused for writing
    Failed,       // the system refused the look-up or the open (error)
};

// Whether a symbolic link under the name is followed to the file it names.
enum class Links { Follow, Refuse };

// How a read of a whole file, or of a piece at an offset, ended.
enum class FileRead {
    Done,
    Short,    // the file ended before the piece did (or, for a whole file, shrank while it was read)
    TooLarge, // a whole file larger than the caller takes: nothing was allocated or read
    Failed,   // the system refused the read (error)
};

// One open regular file; closed with the object. Opening looks at what the name holds before anything is
// opened, so that a FIFO or device is never opened (opening a device may act on it); the open itself does not
// block, and the opened file is looked at again in case the name was swapped in between.
//
// Threading: an object belongs to one thread at a time; distinct objects are independent.
class RegularFile {
public:
    RegularFile() = default;
    ~RegularFile();
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // Opens the file for reading.
    static RegularFile openForReading(const std::string& path, Links links = Links::Follow);
    // Creates the file (mode 0644 less the process's mask) or empties it, for writing. Only a regular file of
    // the name itself with no further hard link is written: a link or anything else there is left as it is.
    static RegularFile createOrEmpty(const std::string& path);
    // Creates a new file (mode 0666 less the process's mask, as fopen makes one) for writing; anything already under
    // the name, a link among them, is left as it is and the outcome says what (Failed with EEXIST for a regular file).
    static RegularFile createNew(const std::string& path);

    bool opened() const { return fd >= 0; }
    FileOpen outcome() const { return state; }
    int error() const { return errorNumber; }     // errno, for FileOpen::Failed and FileRead::Failed
    const char* fileType() const { return type; } // "a directory", "a FIFO" …, for FileOpen::NotRegular
    std::uint64_t size() const { return length; } // bytes, as the open found them

    // Reads exactly `size` bytes at `offset`.
    FileRead readAt(void* into, std::size_t size, std::uint64_t offset);
    // Reads the whole file when it holds at most `largest` bytes, sized by what the open found.
    FileRead readWhole(std::vector<std::uint8_t>& bytes, std::uint64_t largest);
    // Writes all the bytes at the current end of what was written; false when the system refused (error).
    bool writeAll(const void* data, std::size_t size);
    // Closes now; false when the close reported a failure (error).
    bool close();

    // The system's descriptor of the file: a POSIX descriptor, and on Windows the C runtime's descriptor of the
    // file's handle. release() hands it over to the caller, who closes it.
    int descriptor() const { return fd; }
    int release();

private:
    friend class FileReplacement; // hands its staged files to the caller's writes
    RegularFile(FileOpen outcome, int error, const char* type = "");

    int fd = -1;
    FileOpen state = FileOpen::Failed;
    int errorNumber = 0;
    const char* type = "";
    std::uint64_t length = 0;
};

} // namespace wd
