// The Windows form of the regular-file open: wide names, all three share flags, links (reparse points) followed or
// refused, and nothing opened that is not a file on a disk. The descriptor is the C runtime's for the file's handle.
#include "platform/RegularFile.h"
#include "platform/WindowsFiles.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <utility>

namespace wd {

using windows::errnoOf;
using windows::Handle;
using windows::isMissing;
using windows::kShareAll;

namespace {

// The object keeps only the pointer to such a text, so each must outlive every RegularFile; string
// literals do.
constexpr const char* kDirectory = "a directory";
constexpr const char* kDevice = "a device";
constexpr const char* kLink = "a symbolic link";

// The handle stays the descriptor's own: it is borrowed for one call and must not be closed
// separately.
HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// What the name holds before anything is opened; false with the error where the look-up failed.
bool lookAt(const std::wstring& path, DWORD& attributes, DWORD& error) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // For a symbolic link this describes the link itself, not what it names, which is how the
    // callers can tell a link before they open anything.
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        error = GetLastError();
        return false;
    }
    attributes = data.dwFileAttributes;
    return true;
}

} // namespace

RegularFile RegularFile::openForReading(const std::string& path, Links links) {
    const std::optional<std::wstring> wide = windows::widePath(path);
    if (!wide) return RegularFile(FileOpen::Failed, EINVAL);
    // Asked before the look-up and the open, so a name recognised here reaches neither.
    if (windows::namesDevice(*wide)) return RegularFile(FileOpen::NotRegular, 0, kDevice);
    const bool follow = links == Links::Follow;
    DWORD attributes = 0;
    DWORD error = 0;
    if (!lookAt(*wide, attributes, error))
        return isMissing(error) ? RegularFile(FileOpen::Missing, 0) : RegularFile(FileOpen::Failed, errnoOf(error));
    const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    // Tested before the directory bit because a link to a folder carries both: refused links then
    // give Link, while followed ones give NotRegular on the next line.
    if (link && !follow) return RegularFile(FileOpen::Link, 0, kLink);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return RegularFile(FileOpen::NotRegular, 0, kDirectory);

    // With links refused, the flag opens a link itself instead of its target, so one swapped in
    // after the look-up shows up in the attributes read from the handle.
    Handle handle(CreateFileW(wide->c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr));
    if (!handle.valid()) {
        error = GetLastError();
        // The look-up found something under the name. If that was a link, a missing file now means
        // its target is absent; otherwise the file vanished between the two steps.
        if (isMissing(error)) return RegularFile(link ? FileOpen::DanglingLink : FileOpen::Missing, 0);
        return RegularFile(FileOpen::Failed, errnoOf(error));
    }
    // Looked at again through the handle, in case the name was swapped after the look-up.
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle.get()) != FILE_TYPE_DISK) return RegularFile(FileOpen::NotRegular, 0, kDevice);
    if (!GetFileInformationByHandle(handle.get(), &info)) return RegularFile(FileOpen::Failed, errnoOf(GetLastError()));
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return RegularFile(FileOpen::NotRegular, 0, kDirectory);
    if (!follow && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) return RegularFile(FileOpen::Link, 0, kLink);

    // Binary mode matters to whoever uses the descriptor through the C runtime; readAt goes
    // straight to the handle. Until release() below, the handle still belongs to the local object.
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle.get()), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) return RegularFile(FileOpen::Failed, EMFILE);
    handle.release(); // the descriptor owns it now
    RegularFile file(FileOpen::Opened, 0);
    file.fd = descriptor;
    // The high half is widened before the shift, which would not fit in a DWORD: high 1 and low 5
    // give 4294967301 bytes.
    file.length = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    return file;
}

RegularFile RegularFile::createOrEmpty(const std::string& path) {
    const std::optional<std::wstring> wide = windows::widePath(path);
    if (!wide) return RegularFile(FileOpen::Failed, EINVAL);
    if (windows::namesDevice(*wide)) return RegularFile(FileOpen::NotRegular, 0, kDevice);
    DWORD attributes = 0;
    DWORD error = 0;
    // A missing name is no failure here: it falls through to the open, which creates the file.
    if (lookAt(*wide, attributes, error)) {
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return RegularFile(FileOpen::Link, 0, kLink);
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return RegularFile(FileOpen::NotRegular, 0, kDirectory);
        // Refused by the system's open too, but not by every emulation of it (Wine run as root).
        if (attributes & FILE_ATTRIBUTE_READONLY) return RegularFile(FileOpen::Failed, EACCES);
    } else if (!isMissing(error)) {
        return RegularFile(FileOpen::Failed, errnoOf(error));
    }
    // The link itself is opened, never the file it names, and the file is emptied only once it is known.
    Handle handle(CreateFileW(wide->c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle.valid()) {
        error = GetLastError();
        // The open creates a missing file, so a missing name at this point means a folder on the
        // way.
        return isMissing(error) ? RegularFile(FileOpen::Missing, 0) : RegularFile(FileOpen::Failed, errnoOf(error));
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle.get()) != FILE_TYPE_DISK) return RegularFile(FileOpen::NotRegular, 0, kDevice);
    if (!GetFileInformationByHandle(handle.get(), &info)) return RegularFile(FileOpen::Failed, errnoOf(GetLastError()));
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return RegularFile(FileOpen::Link, 0, kLink);
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return RegularFile(FileOpen::NotRegular, 0, kDirectory);
    // Emptying the file would also empty it under its other names, so this must come before the
    // truncation.
    if (info.nNumberOfLinks > 1) return RegularFile(FileOpen::SharedLinks, 0);
    LARGE_INTEGER start{};
    // SetEndOfFile cuts at the file pointer, hence the move to the start. OPEN_ALWAYS leaves
    // existing contents alone, which lets every check above return with the file intact.
    if (!SetFilePointerEx(handle.get(), start, nullptr, FILE_BEGIN) || !SetEndOfFile(handle.get()))
        return RegularFile(FileOpen::Failed, errnoOf(GetLastError()));

    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle.get()), _O_WRONLY | _O_BINARY);
    if (descriptor < 0) return RegularFile(FileOpen::Failed, EMFILE);
    handle.release();
    // The length keeps its default of 0, which is true of a file just emptied.
    RegularFile file(FileOpen::Opened, 0);
    file.fd = descriptor;
    return file;
}

RegularFile RegularFile::createNew(const std::string& path) {
    const std::optional<std::wstring> wide = windows::widePath(path);
    if (!wide) return RegularFile(FileOpen::Failed, EINVAL);
    if (windows::namesDevice(*wide)) return RegularFile(FileOpen::NotRegular, 0, kDevice);
    // CREATE_NEW tests for the name and creates the file in one step, so no look-up comes first
    // and nothing can slip in between.
    Handle handle(
        CreateFileW(wide->c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) {
        const DWORD error = GetLastError();
        DWORD attributes = 0;
        DWORD unseen = 0;
        // Access denied is included because an existing folder can be reported that way. The
        // look-up only explains the refusal; if it fails too, its own error is dropped and the
        // first one is reported.
        if ((error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED) &&
            lookAt(*wide, attributes, unseen)) {
            if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return RegularFile(FileOpen::Link, 0, kLink);
            if (attributes & FILE_ATTRIBUTE_DIRECTORY) return RegularFile(FileOpen::NotRegular, 0, kDirectory);
            return RegularFile(FileOpen::Failed, EEXIST);
        }
        return isMissing(error) ? RegularFile(FileOpen::Missing, 0) : RegularFile(FileOpen::Failed, errnoOf(error));
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle.get()), _O_WRONLY | _O_BINARY);
    if (descriptor < 0) return RegularFile(FileOpen::Failed, EMFILE);
    handle.release();
    RegularFile file(FileOpen::Opened, 0);
    file.fd = descriptor;
    return file;
}

// Each call names its own offset, so reads do not depend on earlier ones. A size of 0 gives Done
// without touching the file; after Short or Failed, the start of the buffer may already be filled.
FileRead RegularFile::readAt(void* into, std::size_t size, std::uint64_t offset) {
    auto* at = static_cast<unsigned char*>(into);
    const HANDLE handle = handleOf(fd);
    while (size > 0) {
        // A synchronous handle reads at the offset the structure names.
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(offset);
        where.OffsetHigh = static_cast<DWORD>(offset >> 32);
        // ReadFile takes a 32-bit count, so large reads go in pieces of at most 1 GiB: 2.5 GiB
        // takes at least three turns.
        const DWORD asked = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD got = 0;
        if (!ReadFile(handle, at, asked, &got, &where)) {
            const DWORD error = GetLastError();
            // A read at a named offset at or past the end fails with this error instead of
            // succeeding with 0 bytes.
            if (error == ERROR_HANDLE_EOF) return FileRead::Short;
            errorNumber = errnoOf(error);
            return FileRead::Failed;
        }
        // Without this, a read that brings nothing would repeat for ever.
        if (got == 0) return FileRead::Short;
        at += got;
        size -= got;
        offset += got;
    }
    return FileRead::Done;
}

bool RegularFile::writeAll(const void* data, std::size_t size) {
    const auto* from = static_cast<const unsigned char*>(data);
    // No offset is named, so WriteFile writes at the handle's file pointer and moves it on;
    // successive calls therefore append to each other.
    const HANDLE handle = handleOf(fd);
    while (size > 0) {
        const DWORD asked = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD written = 0;
        // A write that succeeds but takes nothing counts as a failure, or the loop would not end;
        // EIO is used where the system left no error. Earlier pieces stay in the file.
        if (!WriteFile(handle, from, asked, &written, nullptr) || written == 0) {
            errorNumber = written == 0 && GetLastError() == ERROR_SUCCESS ? EIO : errnoOf(GetLastError());
            return false;
        }
        from += written;
        size -= written;
    }
    return true;
}

bool RegularFile::close() {
    // The descriptor is given up before the close, so a second call, or the destructor after a
    // failed close, finds -1 and returns true without closing a number that may by then belong to
    // another file.
    const int closing = std::exchange(fd, -1);
    if (closing < 0 || _close(closing) == 0) return true;
    errorNumber = errno;
    return false;
}

} // namespace wd
