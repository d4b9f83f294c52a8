// The Windows form of the file's locked, atomic replacement.
//
// The lock is a byte-range lock (LockFileEx, exclusive, never waited for) on a hidden lock file beside the target,
// taken on the lock file only: Windows' byte-range locks are mandatory, so a lock on the target would refuse the
// reads of every other program. The lock file stays once made. A file deleted while another program holds it open
// is only "delete pending" there, and refuses to be opened again until the last handle closes, so a holder that
// removed it would stop the next replacements instead of freeing them; the lock goes with its holder's handle,
// when it ends or is killed, and the name never matters.
//
// The new contents are staged in a marked temporary beside the target, whose writer holds an exclusive lock on one
// byte far beyond its end for as long as it lives (kLivingWriter); written, flushed to the disk (FlushFileBuffers),
// and moved over the target while the writer still holds it, sharing deletion: renamed through its handle with POSIX
// semantics where the file system offers them (NTFS since Windows 10 1709), which replace the name even while
// readers that share deletion hold the old file open; elsewhere (FAT, older systems, Wine) with MoveFileExW
// (MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH), which a reader of the old file then holds up too. A move
// fails while another program holds the target open without sharing deletion (the C runtime's fopen never shares
// it; indexers and virus scanners open files too): it is tried again a few times, and after that the replacement
// ends as Changed, the file as it was. Under the lock, a replacement sweeps the marked temporaries whose lock it can
// take: their writers are gone.
//
// Permissions: the target's attributes (hidden, not indexed, …) and its access list, as far as it is its own and not
// inherited from its folder, go to the new file. A read-only target is write-protected.
#include "platform/FileReplacement.h"
#include "platform/WindowsFiles.h"

#include <aclapi.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace wd {

const char* const kFolderSeparators = "/\\";

using windows::errnoOf;
using windows::Handle;
using windows::isMissing;
using windows::kShareAll;
using windows::widePath;

namespace {

// The byte of a temporary that its living writer keeps locked: far past any carpet's end, so that the lock stands in
// the way of nobody's reads or writes.
constexpr std::uint64_t kLivingWriter = std::uint64_t{1} << 62;
// A move that another program's open refuses is tried this often, this far apart: an indexer or a scanner lets go
// of the file within a moment.
constexpr int kMoveTries = 20;
constexpr auto kMovePause = std::chrono::milliseconds(50);
// The attributes a new file takes over from the one it replaces.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

std::string::size_type lastSeparator(const std::string& path) { return path.find_last_of(kFolderSeparators); }

std::string directoryOf(const std::string& path) {
    const auto slash = lastSeparator(path);
    if (slash == std::string::npos) return ".";
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const auto slash = lastSeparator(path);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The separator the path already uses, so that names made beside it read alike.
char separatorOf(const std::string& path) {
    const auto slash = lastSeparator(path);
    return slash == std::string::npos ? '\\' : path[slash];
}

// "<folder>\.<name><marker>": the lock file, or the start of a temporary's name.
std::string beside(const std::string& path, const char* marker) {
    return directoryOf(path) + separatorOf(path) + "." + baseNameOf(path) + marker;
}

bool lockByte(HANDLE handle, std::uint64_t offset, bool refuse) {
    if (refuse) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return false;
    }
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

// Opened to be looked at only: no data access, everything shared, a link followed or not.
HANDLE openToLookAt(const std::wstring& path, bool follow) {
    return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
}

// The path the handle's file has, as the system names it, without the "\\?\" of its long form.
std::optional<std::string> finalPathOf(HANDLE handle) {
    std::wstring path(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return std::nullopt;
        if (length < path.size()) {
            path.resize(length);
            if (path.rfind(L"\\\\?\\UNC\\", 0) == 0)
                path = L"\\" + path.substr(7);
            else if (path.rfind(L"\\\\?\\", 0) == 0 && path.size() > 6 && path[5] == L':')
                path = path.substr(4);
            return toUtf8(path);
        }
        path.assign(length + 1, L'\0');
    }
    return std::nullopt;
}

ReplacementTarget failedTarget(const std::string& name, int error) {
    return ReplacementTarget{.state = TargetState::Failed, .error = error, .path = name};
}

// The target and what its handle said of the file it names (attributes, identity).
ReplacementTarget findTarget(const std::string& name, BY_HANDLE_FILE_INFORMATION& info) {
    ReplacementTarget target{.state = TargetState::Failed, .error = 0, .path = name};
    const std::optional<std::wstring> wide = widePath(name);
    if (!wide) return failedTarget(name, EINVAL);
    if (windows::namesDevice(*wide)) {
        target.state = TargetState::NotRegular;
        return target;
    }
    WIN32_FILE_ATTRIBUTE_DATA own{};
    if (!GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &own)) {
        const DWORD error = GetLastError();
        if (isMissing(error))
            target.state = TargetState::Missing;
        else
            target.error = errnoOf(error);
        return target;
    }
    const bool link = (own.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    Handle handle(openToLookAt(*wide, true));
    if (!handle.valid()) {
        const DWORD error = GetLastError();
        if (link && isMissing(error))
            target.state = TargetState::NotRegular; // a link to nothing
        else
            target.error = errnoOf(error);
        return target;
    }
    if (link) {
        const std::optional<std::string> named = finalPathOf(handle.get());
        if (!named) return failedTarget(name, errnoOf(GetLastError()));
        target.path = *named;
    }
    if (GetFileType(handle.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle.get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        target.state = TargetState::NotRegular;
        return target;
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
        target.state = TargetState::WriteProtected;
        return target;
    }
    // Whether this user may write it: an access list may refuse what the attributes allow. Another program holding
    // it open without sharing writes does not make it write-protected; the move then waits for it.
    const std::optional<std::wstring> final = widePath(target.path);
    Handle writable(CreateFileW(final->c_str(), FILE_WRITE_DATA, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!writable.valid()) {
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) {
            target.state = TargetState::WriteProtected;
            return target;
        }
        if (error != ERROR_SHARING_VIOLATION) return failedTarget(target.path, errnoOf(error));
    }
    target.state = TargetState::Replaceable;
    return target;
}

// Removes the marked temporaries beside the target whose writers are gone: a living writer holds the lock on its
// temporary's far byte, which a killed one no longer does. Nothing else is touched.
void removeStaleTemporaries(const std::string& target, bool refuseLocks) {
    const std::string directory = directoryOf(target);
    const std::string prefix = "." + baseNameOf(target) + kStagingMarker;
    const std::optional<std::wstring> pattern = widePath(directory + separatorOf(target) + prefix + "*");
    if (!pattern) return;
    WIN32_FIND_DATAW found{};
    const HANDLE search =
        FindFirstFileExW(pattern->c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        const std::string name = toUtf8(found.cFileName);
        if (name.compare(0, prefix.size(), prefix) != 0) continue; // the pattern matches short names too
        const std::optional<std::wstring> temporary = widePath(directory + separatorOf(target) + name);
        if (!temporary) continue;
        Handle handle(CreateFileW(temporary->c_str(), GENERIC_READ | DELETE, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!handle.valid() || GetFileType(handle.get()) != FILE_TYPE_DISK) continue;
        if (!lockByte(handle.get(), kLivingWriter, refuseLocks)) continue;
        FILE_DISPOSITION_INFO gone{TRUE};
        SetFileInformationByHandle(handle.get(), FileDispositionInfo, &gone, sizeof gone);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

ReplacementResult result(Replaced outcome, int error = 0) { return ReplacementResult{outcome, error}; }

KeptResult kept(Kept outcome, int error = 0) { return KeptResult{outcome, error}; }

// The identity of the file a name holds itself (a link not followed), when it is a file that can be looked at.
std::optional<FileIdentity> identityUnder(const std::wstring& path) {
    Handle handle(openToLookAt(path, false));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!handle.valid() || !GetFileInformationByHandle(handle.get(), &info)) return std::nullopt;
    return windows::identityOf(info);
}

// Whether `other` is a regular file of its own (not a link) holding the bytes `file` holds.
bool holdsSameBytes(RegularFile& file, const std::string& other) {
    RegularFile theirs = RegularFile::openForReading(other, Links::Refuse);
    if (!theirs.opened() || theirs.size() != file.size()) return false;
    constexpr std::size_t kChunk = 64 * 1024;
    std::vector<unsigned char> a(kChunk), b(kChunk);
    for (std::uint64_t at = 0; at < file.size(); at += kChunk) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, file.size() - at));
        if (file.readAt(a.data(), piece, at) != FileRead::Done ||
            theirs.readAt(b.data(), piece, at) != FileRead::Done || std::memcmp(a.data(), b.data(), piece) != 0)
            return false;
    }
    return true;
}

// What CreateHardLinkW says where the file system has no hard links (FAT, some network shares) or the file has as
// many as it may: a copy does instead.
bool linksUnavailable(DWORD error) {
    return error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SAME_DEVICE ||
           error == ERROR_TOO_MANY_LINKS;
}

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// FILE_RENAME_INFO as SetFileInformationByHandle's FileRenameInfoEx takes it (Windows 10 1709 and later): the flags,
// no root folder, the new name's length in bytes and the name.
struct RenameRequest {
    DWORD flags;
    HANDLE root;
    DWORD nameBytes;
    WCHAR name[1];
};
constexpr auto kRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kReplaceIfExists = 0x1;
constexpr DWORD kPosixSemantics = 0x2;

// Puts the staged file in the target's place; false with the error. POSIX semantics first, MoveFileExW where the
// system or the file system has none.
bool moveOver(HANDLE staged, const std::wstring& from, const std::wstring& to, DWORD& error) {
    std::vector<unsigned char> buffer(sizeof(RenameRequest) + to.size() * sizeof(WCHAR));
    auto* request = reinterpret_cast<RenameRequest*>(buffer.data());
    request->flags = kReplaceIfExists | kPosixSemantics;
    request->nameBytes = static_cast<DWORD>(to.size() * sizeof(WCHAR));
    std::copy(to.begin(), to.end(), request->name);
    if (SetFileInformationByHandle(staged, kRenameInfoEx, request, static_cast<DWORD>(buffer.size()))) {
        FlushFileBuffers(staged); // what MOVEFILE_WRITE_THROUGH does for the other way
        return true;
    }
    error = GetLastError();
    if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED && error != ERROR_INVALID_FUNCTION)
        return false;
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    error = GetLastError();
    return false;
}

// Deletes the staged file through its handle, which closes with the staged file.
void discard(HANDLE staged) {
    FILE_DISPOSITION_INFO gone{TRUE};
    SetFileInformationByHandle(staged, FileDispositionInfo, &gone, sizeof gone);
}

} // namespace

ReplacementTarget findReplacementTarget(const std::string& name) {
    BY_HANDLE_FILE_INFORMATION info{};
    return findTarget(name, info);
}

// On Windows `mode` keeps the target's attributes; `owner` and `group` are not used.
FileReplacement::FileReplacement(const std::string& name, ReplacementOptions options)
    : name(name), options(std::move(options)) {
    BY_HANDLE_FILE_INFORMATION info{};
    found = findTarget(name, info);
    mode = found.state == TargetState::Replaceable ? info.dwFileAttributes & kKeptAttributes : 0;
}

FileReplacement::~FileReplacement() { release(); }

// The lock goes with the handle; the lock file stays for the next replacement.
void FileReplacement::release() {
    held = false;
    if (lockDescriptor >= 0) _close(lockDescriptor);
    lockDescriptor = -1;
}

ReplacementLock FileReplacement::lock() {
    lockFile = beside(found.path, kLockMarker);
    ReplacementLock taken;
    taken.file = lockFile;
    const auto without = [&](LockProblem problem, int error, const char* type = "") {
        taken.state = LockState::Unlocked;
        taken.problem = problem;
        taken.error = error;
        taken.fileType = type;
        return taken;
    };
    const std::optional<std::wstring> wide = widePath(lockFile);
    if (!wide) {
        taken.error = EINVAL;
        return taken;
    }
    const DWORD before = GetFileAttributesW(wide->c_str());
    const bool existed = before != INVALID_FILE_ATTRIBUTES;
    if (existed && (before & FILE_ATTRIBUTE_REPARSE_POINT)) return without(LockProblem::Unopenable, ELOOP);
    if (existed && (before & FILE_ATTRIBUTE_DIRECTORY)) return without(LockProblem::NotRegular, 0, "a directory");
    Handle handle(CreateFileW(wide->c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle.valid()) {
        const DWORD error = GetLastError();
        if (existed) return without(LockProblem::Unopenable, errnoOf(error));
        taken.state = LockState::Failed; // the folder takes no new file
        taken.error = errnoOf(error);
        return taken;
    }
    if (GetFileType(handle.get()) != FILE_TYPE_DISK) return without(LockProblem::NotRegular, 0, "a device");
    if (!lockByte(handle.get(), 0, options.refuseLocks)) {
        const DWORD error = GetLastError();
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
            // No replacement can hold it, so none needs it.
            handle.reset();
            DeleteFileW(wide->c_str());
            const bool unsupported = error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION;
            return without(LockProblem::Refused, unsupported ? ENOLCK : errnoOf(error));
        }
        taken.state = LockState::Busy;
        return taken;
    }
    lockDescriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle.get()), _O_RDONLY | _O_BINARY);
    if (lockDescriptor < 0) return without(LockProblem::Unopenable, EMFILE);
    handle.release();
    held = true;
    taken.state = LockState::Held;

    // Found again under the lock: another replacement may have written the file meanwhile.
    const std::string previous = found.path;
    BY_HANDLE_FILE_INFORMATION info{};
    found = findTarget(name, info);
    judged = FileIdentity{};
    if (found.state == TargetState::Replaceable) {
        mode = info.dwFileAttributes & kKeptAttributes;
        judged = windows::identityOf(info);
    }
    if (found.state != TargetState::Replaceable && found.state != TargetState::Missing) return taken;
    if (found.path != previous) {
        release();
        taken.state = LockState::Busy; // the link was turned elsewhere
    }
    return taken;
}

RegularFile FileReplacement::openTarget() {
    RegularFile file = RegularFile::openForReading(found.path);
    BY_HANDLE_FILE_INFORMATION info{};
    if (file.opened() && GetFileInformationByHandle(handleOf(file.descriptor()), &info))
        judged = windows::identityOf(info);
    else if (file.outcome() == FileOpen::Missing)
        judged = FileIdentity{};
    return file;
}

// The target's attributes, and its access list as far as it is its own: entries inherited from the folder are
// inherited anew by the new file. A file system without access lists (FAT) keeps none.
int FileReplacement::takeOverPermissions(int fd) const {
    const HANDLE staged = handleOf(fd);
    if (found.state != TargetState::Replaceable) return 0;
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(staged, FileBasicInfo, &basic, sizeof basic)) return errnoOf(GetLastError());
    basic.FileAttributes = mode ? mode : FILE_ATTRIBUTE_NORMAL;
    if (!SetFileInformationByHandle(staged, FileBasicInfo, &basic, sizeof basic)) return errnoOf(GetLastError());

    const std::optional<std::wstring> wide = widePath(found.path);
    Handle target(openToLookAt(*wide, true));
    if (!target.valid()) return errnoOf(GetLastError());
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD error = GetSecurityInfo(target.get(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &list,
                                  nullptr, &descriptor);
    if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) return 0;
    if (error != ERROR_SUCCESS) return errnoOf(error);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    const SECURITY_INFORMATION which =
        DACL_SECURITY_INFORMATION |
        ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION);
    if (list) error = SetSecurityInfo(staged, SE_FILE_OBJECT, which, nullptr, nullptr, list, nullptr);
    LocalFree(descriptor);
    return error == ERROR_SUCCESS || error == ERROR_NOT_SUPPORTED ? 0 : errnoOf(error);
}

bool FileReplacement::unchanged() const {
    const std::optional<std::wstring> wide = widePath(found.path);
    Handle now(openToLookAt(*wide, false));
    if (!now.valid()) return isMissing(GetLastError()) && !judged.exists;
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(now.get(), &info) && windows::identityOf(info) == judged;
}

// Windows has no unnamed files: every replacement stages under a name.
ReplacementResult FileReplacement::throughUnnamedFile(const std::function<bool(RegularFile&)>&, bool& unsupported) {
    unsupported = true;
    return result(Replaced::Failed, ENOSYS);
}

// A marked, uniquely named temporary beside the target, flushed and moved over it; a failed replacement removes
// it, a killed one leaves it for a later one to remove.
ReplacementResult FileReplacement::throughNamedFile(const std::function<bool(RegularFile&)>& write) {
    static std::atomic<unsigned> serial{0};
    std::string temporary;
    Handle handle;
    for (int attempt = 0; attempt < 16 && !handle.valid(); ++attempt) {
        temporary =
            beside(found.path, kStagingMarker) + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(serial++);
        const std::optional<std::wstring> wide = widePath(temporary);
        if (!wide) return result(Replaced::Failed, EINVAL);
        handle.reset(CreateFileW(wide->c_str(), GENERIC_READ | GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC,
                                 FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                 nullptr));
        if (!handle.valid() && GetLastError() != ERROR_FILE_EXISTS)
            return result(Replaced::Failed, errnoOf(GetLastError()));
    }
    if (!handle.valid()) return result(Replaced::Failed, EEXIST);
    lockByte(handle.get(), kLivingWriter, options.refuseLocks); // tells later sweeps that its writer lives
    const HANDLE raw = handle.get();
    RegularFile staged(FileOpen::Opened, 0);
    staged.fd = _open_osfhandle(reinterpret_cast<intptr_t>(raw), _O_WRONLY | _O_BINARY);
    if (staged.fd < 0) {
        discard(raw);
        return result(Replaced::Failed, EMFILE);
    }
    handle.release(); // closed with the staged file

    const auto failed = [&](int error) {
        discard(raw);
        return result(Replaced::Failed, error ? error : EIO);
    };
    errno = 0;
    if (const int error = takeOverPermissions(staged.fd)) return failed(error);
    if (!write(staged)) return failed(staged.error() ? staged.error() : errno);
    if (!FlushFileBuffers(raw)) return failed(errnoOf(GetLastError()));
    if (options.beforeReplacing) options.beforeReplacing();

    const std::optional<std::wstring> from = widePath(temporary);
    const std::optional<std::wstring> to = widePath(found.path);
    for (int attempt = 0;; ++attempt) {
        if (!unchanged()) {
            discard(raw);
            return result(Replaced::Changed);
        }
        DWORD error = 0;
        if (moveOver(raw, *from, *to, error)) break;
        const bool held =
            error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION;
        if (!held) return failed(errnoOf(error));
        if (attempt + 1 == kMoveTries) {
            discard(raw);
            // Still held open by another program (a move over a file open without shared deletion is refused as
            // access denied): the file is as it was, and the next save tries again.
            return result(Replaced::Changed);
        }
        std::this_thread::sleep_for(kMovePause);
    }
    if (!staged.close()) return result(Replaced::Failed, staged.error());
    return result(Replaced::Done);
}

// A second hard link where the file system has them; the name is never replaced (CreateHardLinkW and CopyFileW
// with its fail-if-exists refuse an existing name).
KeptResult FileReplacement::keep(const std::string& name) {
    if (!judged.exists || !unchanged()) return kept(Kept::Changed);
    const std::string second = directoryOf(found.path) + separatorOf(found.path) + name;
    const std::optional<std::wstring> from = widePath(found.path);
    const std::optional<std::wstring> to = widePath(second);
    if (!from || !to) return kept(Kept::Failed, EINVAL);
    DWORD error = ERROR_NOT_SUPPORTED;
    if (!options.refuseLinks) {
        if (CreateHardLinkW(to->c_str(), from->c_str(), nullptr)) {
            // The new name holds what the target held at that moment: the file judged, unless another writer
            // replaced it just then.
            if (identityUnder(*to) != judged) {
                DeleteFileW(to->c_str());
                return kept(Kept::Changed);
            }
            return kept(Kept::Done);
        }
        error = GetLastError();
    }
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
        RegularFile target = RegularFile::openForReading(found.path);
        if (!target.opened() || identityUnder(*from) != judged) return kept(Kept::Changed);
        return kept(holdsSameBytes(target, second) ? Kept::Done : Kept::Taken);
    }
    if (linksUnavailable(error)) return keepCopy(second);
    return kept(Kept::Failed, errnoOf(error));
}

KeptResult FileReplacement::keepCopy(const std::string& second) {
    const std::optional<std::wstring> from = widePath(found.path);
    const std::optional<std::wstring> to = widePath(second);
    if (!from || !to) return kept(Kept::Failed, EINVAL);
    if (identityUnder(*from) != judged) return kept(Kept::Changed);
    if (!CopyFileW(from->c_str(), to->c_str(), TRUE)) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return kept(Kept::Changed);
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            DeleteFileW(to->c_str()); // a copy begun
            return kept(Kept::Failed, errnoOf(error));
        }
        RegularFile target = RegularFile::openForReading(found.path);
        if (!target.opened() || identityUnder(*from) != judged) return kept(Kept::Changed);
        return kept(holdsSameBytes(target, second) ? Kept::Done : Kept::Taken);
    }
    DWORD error = 0;
    {
        Handle copy(CreateFileW(to->c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
        if (!copy.valid() || !FlushFileBuffers(copy.get())) error = GetLastError();
    }
    // A writer that takes no lock and wrote the file in place meanwhile: the copy may be of neither contents.
    if (!error && identityUnder(*from) == judged) return kept(Kept::Done);
    DeleteFileW(to->c_str());
    return error ? kept(Kept::Failed, errnoOf(error)) : kept(Kept::Changed);
}

ReplacementResult FileReplacement::replace(const std::function<bool(RegularFile&)>& write) {
    if (held) removeStaleTemporaries(found.path, options.refuseLocks);
    return throughNamedFile(write);
}

} // namespace wd
