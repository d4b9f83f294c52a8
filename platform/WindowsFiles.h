// What the Windows forms of the platform's file units share: UTF-8 paths as wide ones, the share flags of every
// open, the refusal of devices, file identities and the errno of a Win32 error.
#pragma once

#include "platform/FileReplacement.h"
#include "platform/Utf8.h"

#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

namespace wd::windows {

// Every open lets others read, write and delete the file (a delete being also a rename over it): a file the program
// holds open never stops another program's save of it, nor the program's own replacement of it.
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The program's paths are UTF-8; Windows names files in UTF-16. Nothing where the bytes are not UTF-8, so that a
// malformed name never opens another file than the one meant.
inline std::optional<std::wstring> widePath(const std::string& path) {
    std::wstring wide = fromUtf8(path);
    if (toUtf8(wide) != path) return std::nullopt;
    return wide;
}

// Whether the path names a device rather than a file on a disk: the DOS device names (NUL, CON, COM1, … in any
// folder) and whatever lies in the device namespace ("\\.\pipe\…"). Such a name is never opened: opening a device
// may act on it.
inline bool namesDevice(const std::wstring& path) {
    if (path.rfind(L"\\\\.\\", 0) == 0 || path.rfind(L"//./", 0) == 0) return true;
    wchar_t full[MAX_PATH * 4];
    const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH * 4, full, nullptr);
    return length > 0 && length < MAX_PATH * 4 && std::wstring(full, length).rfind(L"\\\\.\\", 0) == 0;
}

// The errno of a Win32 error, for the messages that strerror words; EIO for errors it has no word for.
inline int errnoOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_CANNOT_MAKE:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
        return ENOSYS;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    default:
        return EIO;
    }
}

// Whether a failed open or look-up found nothing under the name.
inline bool isMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
           error == ERROR_BAD_NETPATH || error == ERROR_BAD_NET_NAME;
}

// Which file a handle holds, how long it is and when it was last written: the volume's serial number and the
// file's index stand for the device and the inode; FILETIME counts 100 ns from 1601.
inline FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& info) {
    const std::uint64_t ticks =
        (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) | info.ftLastWriteTime.dwLowDateTime;
    return FileIdentity{true,
                        info.dwVolumeSerialNumber,
                        (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
                        (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
                        static_cast<std::int64_t>(ticks / 10000000),
                        static_cast<std::int64_t>(ticks % 10000000) * 100};
}

// A Win32 handle closed with the object.
class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle(handle) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }
    HANDLE get() const { return handle; }
    HANDLE release() {
        const HANDLE held = handle;
        handle = INVALID_HANDLE_VALUE;
        return held;
    }
    void reset(HANDLE other = INVALID_HANDLE_VALUE) {
        if (valid()) CloseHandle(handle);
        handle = other;
    }

private:
    HANDLE handle;
};

} // namespace wd::windows
