// Replacing a file whole in one step, under a lock that every replacement of the same file shares.
//
// A replacement runs in four steps, each of which the caller may end the replacement after:
//   1. FileReplacement(name) finds the file a replacement of the name writes (target());
//   2. lock() takes the lock of the file's replacements, never waiting, and finds the target again under it;
//   3. openTarget() opens what the file holds now, for the caller to judge;
//   4. replace(write) stages the new contents and puts them in the file's place in one step, unless the file
//      is no longer the one judged.
// Between steps 3 and 4, keep(name) may keep the file judged under a second name beside it, which step 4 then leaves
// as it is.
// The file is always either the old or the new whole contents; a refused, failed or killed replacement leaves
// the old one as it was. A symbolic link is kept and the file it names replaced.
//
// On POSIX systems the lock is an advisory lock (flock) on a lock file beside the target, which its holder
// removes; the new contents are staged in an unnamed file linked under a marked name only once complete and
// synced, or in a marked named temporary where the file system has no unnamed files, and renamed over the
// target. A killed replacement leaves at most its temporary and the lock file, which a later one removes once
// their writer is gone. A form for another system keeps this interface and these guarantees with its own means:
// on Windows a byte-range lock on the lock file only, a replacing move that writes through, readers (openTarget and
// RegularFile) that share reading, writing and deletion, a few tries of a move that another program's open refuses,
// and its own way of telling a living writer's temporary and lock file from a killed one's (a file that is deleted
// while held stays there until it is closed, so the POSIX scheme of comparing the held file with the name does not
// carry over). Keeping a file under a second name never replaces what that name holds: a POSIX hard link, or a copy
// opened with O_EXCL where the file system has none; on Windows a hard link or a copy that fails where the name
// exists.
//
// Threading: one object belongs to one thread; replacements of the same file from several threads or processes
// exclude each other through the lock.
#pragma once

#include "platform/RegularFile.h"

#include <cstdint>
#include <functional>
#include <string>

namespace wd {

// The temporaries a replacement stages its contents in carry this in their names, after "." and the target's
// name; the lock file beside the target is "." + name + kLockMarker.
inline constexpr const char* kStagingMarker = ".wavedemo-saving-";
inline constexpr const char* kLockMarker = ".wavedemo-lock";

// How the new contents are staged before they replace the file.
enum class Staging {
    Unnamed, // a file with no name in the target's folder, named only once complete and synced; where the
             // file system has no such files, Named
    Named    // a marked, uniquely named temporary beside the target
};

// What stands under the name a replacement writes.
enum class TargetState {
    Missing,        // nothing yet: the replacement creates the file
    Replaceable,    // a regular file, or a link to one, that this user may write
    NotRegular,     // a folder, FIFO, device, socket, or a symbolic link to nothing
    WriteProtected, // this user may not write it; for the superuser, a file without any write permission
    Failed,         // the look-up failed (error)
};

struct ReplacementTarget {
    TargetState state = TargetState::Failed;
    int error = 0;    // errno, for Failed
    std::string path; // the file replaced: the name itself, or the file its symbolic link names
};

// Where a replacement of the name would write, and whether it may; nothing is locked or opened.
ReplacementTarget findReplacementTarget(const std::string& name);

enum class LockState {
    Held,     // this replacement holds the lock until it ends
    Busy,     // another replacement of the file holds it, or turned the link elsewhere: end this one, try later
    Unlocked, // no lock can be had here (problem says why): the replacement may go on without one
    Failed,   // the lock file could not be made (error): the target's folder takes no new file
};

// Why a replacement goes on without the lock.
enum class LockProblem {
    None,
    Refused,           // the file system refuses locks (error)
    Unopenable,        // the lock file is there but cannot be opened (error): another user's, or a link
    NotRegular,        // a folder, FIFO, device or socket stands under the lock file's name (fileType)
    HeldByAnotherUser, // the lock file belongs to another user, neither this one nor the target's owner, and
                       // is held: a holder this user cannot end or remove is not waited for
};

struct ReplacementLock {
    LockState state = LockState::Failed;
    LockProblem problem = LockProblem::None;
    int error = 0;
    const char* fileType = "";
    std::string file; // the lock file
};

// How the last step ended.
enum class Replaced {
    Done,
    Changed, // the target was no longer the file judged (another writer changed, replaced or created it since
             // openTarget, or since lock when it was missing), or, on a system that refuses to replace a file
             // another program holds open, it stayed held: nothing replaced, try again later
    Failed,  // staging, writing, syncing or renaming failed (error): the old file is left as it was
};

struct ReplacementResult {
    Replaced outcome = Replaced::Failed;
    int error = 0;
    bool done() const { return outcome == Replaced::Done; }
};

// How keeping the file judged under a second name ended.
enum class Kept {
    Done,    // the name holds the file judged: a second link to it, or a copy of it with its permissions where the
             // file system has no links; made now, or found there already with the same bytes
    Taken,   // the name holds something else (another file, a folder, a link, a FIFO ...): left as it is, unopened
             // unless it is a regular file
    Changed, // the target is no longer the file judged (another writer changed it since openTarget): nothing kept
    Failed,  // linking or copying failed (error), a copy begun removed: the folder takes no new file, say
};

struct KeptResult {
    Kept outcome = Kept::Failed;
    int error = 0;
};

// What a file was when it was judged: which file, how long, last written when. None for a missing file.
struct FileIdentity {
    bool exists = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct ReplacementOptions {
    Staging staging = Staging::Unnamed;
    // Tests: every lock is refused, as some FUSE and NFS mounts do.
    bool refuseLocks = false;
    // Tests: every hard link is refused, as FAT and some FUSE mounts do.
    bool refuseLinks = false;
    // Tests: runs once the new contents are staged, just before the target is looked at again and replaced.
    std::function<void()> beforeReplacing{};
};

// The characters that end a folder's name in a path: "/", and on Windows "\\" as well.
extern const char* const kFolderSeparators;

class FileReplacement {
public:
    explicit FileReplacement(const std::string& name, ReplacementOptions options = {});
    ~FileReplacement(); // lets the lock go, removing the lock file when it still names the one held
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // As found at the start, and again by lock().
    const ReplacementTarget& target() const { return found; }

    // Takes the lock, never waiting, then finds the target again: another replacement may have written it.
    ReplacementLock lock();

    // Opens the target for reading (a regular file only, never blocking). What it holds now is what replace()
    // takes as judged.
    RegularFile openTarget();

    // After openTarget: keeps the file judged under `name` (a name without a folder) in the target's folder as well,
    // never replacing anything there, so that replace() leaves it there as it was.
    KeptResult keep(const std::string& name);

    // Stages the contents that `write` writes (false: it failed, with errno set) in a file of the target's
    // mode, and under the superuser of its owner and group too, and puts it in the target's place.
    ReplacementResult replace(const std::function<bool(RegularFile& staged)>& write);

private:
    void release();
    // Gives the staged file the target's mode (and owner); 0 or errno.
    int takeOverPermissions(int fd) const;
    // Whether the target is still the file judged.
    bool unchanged() const;
    ReplacementResult throughUnnamedFile(const std::function<bool(RegularFile&)>& write, bool& unsupported);
    ReplacementResult throughNamedFile(const std::function<bool(RegularFile&)>& write);
    // keep() where the file system has no hard links: a copy made under the name, which must not exist yet.
    KeptResult keepCopy(const std::string& kept);

    std::string name;
    ReplacementOptions options;
    ReplacementTarget found;
    // The target's permissions, owner and group, when it exists.
    unsigned mode = 0644;
    unsigned owner = 0, group = 0;
    FileIdentity judged;
    std::string lockFile;
    int lockDescriptor = -1;
    bool held = false;
};

} // namespace wd
