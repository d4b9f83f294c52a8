// Carpet files: a 32-bit row count, then the row records; loading them and saving them whole.
#pragma once

#include "optics/CarpetRecord.h"
#include "platform/FileReplacement.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace wd {

// Where loading a carpet file stopped.
enum class CarpetStop {
    Complete,     // every announced row loaded (a count above 600 is taken as 600)
    Missing,      // no such file
    DanglingLink, // a symbolic link to nothing
    NotRegular,   // a folder, FIFO, device or socket; never opened
    Unreadable,   // opening or reading failed (error)
    CutInCount,   // the file ends inside the row count
    CutInRow,     // the file ends inside row `loaded`
    Refused,      // row `loaded` has a field out of its range (fault)
    Foreign,      // row `loaded` is not the program's own Talbot carpet row
    EarlierScale, // row `loaded` is the program's own Talbot carpet row of its earlier scale (isEarlierScaleTalbotRow)
    OtherScale,   // row `loaded` of the diffraction carpet is not of row 0's scale: one of the two is of the earlier
                  // scale (isEarlierScaleDiffractionRow) and the other not
};

struct CarpetLoad {
    CarpetStop stop = CarpetStop::Missing;
    RowFault fault = RowFault::Valid;
    int error = 0;               // errno, for Unreadable
    const char* fileType = "";   // "a directory", "a FIFO" …, for NotRegular
    std::uint32_t loaded = 0;    // rows now in the table
    std::uint32_t announced = 0; // the count field as stored
    std::uint64_t fileSize = 0;  // bytes, when the file is a regular one
    // The file holds the program's own rows of its earlier scale, from before it computed the lengths it shows. The
    // Talbot carpet: the file is the program's earlier cache, every row it holds an earlier Talbot carpet row at its
    // place and the file a carpet file as a save judges it (checkCarpetTarget); none of its rows loads (stop is
    // EarlierScale at row 0), and a save sets it aside (saveCarpet). The diffraction carpet: the rows that loaded,
    // all of that scale, which the screen shows at their own lengths.
    bool earlierScale = false;
    bool complete() const { return stop == CarpetStop::Complete; }
};

// What stopped the load, in the words every reader reports it with ("" when complete).
std::string carpetLoadText(const CarpetLoad& load);

// Replaces the table with the file's rows. Only a regular file is opened, without blocking, so a
// FIFO or device in its place is refused at once. Rows stop at the first short, refused or (for
// the Talbot carpet) foreign record, keeping those before it, so the carpet stays contiguous and
// a Talbot calculation resumes right after the last good row; the rows of a diffraction carpet
// stop at the first of another scale than row 0. Nothing is read past the end of the file, and a
// row is made only of bytes that were read.
CarpetLoad loadCarpet(const std::string& fileName, CarpetKind kind, std::uint32_t& count, CarpetTable& rows);

// What a save does with the rows the file already holds.
enum class StoredRows {
    Keep,     // replace the file only if every row it holds is kept: the new contents describe the
              // same row at its index (same fields but the samples) and hold at least as many rows;
              // a Talbot file holding more of the program's own rows is adopted instead (see saveCarpet)
    Overwrite // replace whatever carpet of this kind the file holds
};

struct SaveRules {
    CarpetKind kind = CarpetKind::Talbot; // how the rows the file holds are judged
    StoredRows stored = StoredRows::Keep;
    Staging staging = Staging::Unnamed; // how the new contents are staged (platform/FileReplacement.h)
    bool refuseLocks = false;           // tests: stand in a file system that refuses locks
    bool refuseLinks = false;           // tests: stand in a file system without hard links
    // Tests: runs once the new contents are staged, just before the file is judged again and replaced.
    std::function<void()> beforeReplacing{};
};

enum class SaveStatus {
    Saved,
    Busy,           // another save of the same file holds its lock (detail names the lock file), or another
                    // program wrote the file during this save (detail empty): nothing done, try again later
    NotRegular,     // the name holds a folder, FIFO, device, socket or a link to nothing
    NotACarpet,     // the file holds something else than a carpet of this kind (detail says what)
    WriteProtected, // this user may not write the file
    HoldsOtherRows, // the file holds rows the new contents would lose (StoredRows::Keep)
    Failed,         // the rows are incomplete, or reading, creating, writing or renaming failed (error)
};

struct CarpetSave {
    SaveStatus status = SaveStatus::Failed;
    int error = 0;      // errno, for Failed
    std::string detail; // for NotACarpet: what the file holds, in the loader's words; for Busy: the lock file
    // Rows count, count + 1 … that the file already held, when it held more of the program's own
    // Talbot rows than the save had (StoredRows::Keep of the Talbot carpet). The file is then left
    // as it is, the save counts as done, and the caller may append these rows to its table.
    std::vector<std::unique_ptr<IntensityRow>> adopted;
    // The path under which the save set aside the program's Talbot carpet of the earlier scale that the file held
    // (CarpetLoad::earlierScale) before it wrote the new carpet there; empty when it held none.
    std::string setAside;
    bool saved() const { return status == SaveStatus::Saved; }
};

std::string carpetSaveText(const CarpetSave& save);

// Whether a save that did not pass may pass when it is made again, and how soon.
enum class SaveRetry {
    Never, // saved, or the file or its folder refuses this save as it stands (write-protected, not a carpet, not a
           // regular file, rows the save would lose, incomplete rows): tried again only with new rows
    Later, // writing failed in a way that can pass (a full disk, an input or output error): worth another try later
    Soon,  // another saver is at work on the file (its lock held): done within moments
};
// The one judgement of which outcomes are worth trying again; every status is named in it.
SaveRetry retryOf(const CarpetSave& save);

// A save stages its contents in temporaries beside the target whose names carry kStagingMarker, and locks the
// lock file "." + name + kLockMarker beside it (platform/FileReplacement.h).

// The program's Talbot carpet of the earlier scale is set aside beside the file under the file's name followed by
// kEarlierScaleSuffix, or where that is taken by the first free of the same followed by "-2" … "-99": names that
// no sweep of temporaries matches, and that nothing of the program ever removes or replaces.
inline constexpr const char* kEarlierScaleSuffix = ".earlier-scale";
inline constexpr unsigned kEarlierScaleNames = 99;
// The n-th of those names (1 … kEarlierScaleNames) for the file name, without its folder.
std::string earlierScaleName(const std::string& fileName, unsigned n);

// Whether a save may replace the name at all: missing; or a regular file (a symbolic link is
// followed) that this user may write (for the superuser: that has any write permission) and that is
// empty or a carpet file of this kind. A carpet file's size agrees with its count (4 + 8257 bytes a
// row, or its last record cut short by a killed writer), and every whole counted record is a valid
// row of that carpet (for the Talbot carpet, the program's own row; or, every one of them, its own
// row of the earlier scale, which the save sets aside). Saved when it may.
CarpetSave checkCarpetTarget(const std::string& fileName, CarpetKind kind);

// Replaces the file with the count and rows in one rename, so the file is always either the old
// or the new complete carpet; a symbolic link is kept and the file it names replaced, and the new
// file keeps the old one's permissions (and, saved by the superuser, its owner and group). Only what
// checkCarpetTarget allows is replaced, judged under an advisory lock on the lock file beside the
// target held from reading the file to the rename, so concurrent saves of one file (the program and
// wavecarpet, or two instances of the program) never lose each other's rows. The lock is never
// waited for: a save that finds it held returns Busy at once. The file is looked at again just
// before the rename: a writer that takes no lock and changed it since it was judged makes the save
// Busy too, and the file is left as that writer made it.
//
// Where no lock can be had, the save goes on without one and says so once per lock file on standard
// error, naming the lock file: a file system that refuses locks; a lock file that cannot be opened,
// or is no regular file; or one held that belongs to another user than this one and the carpet's
// owner (in a shared sticky folder, one that nobody but its owner can remove).
//
// Each save stages under a name of its own that carries kStagingMarker; a kill leaves at most
// that one temporary, which a later save removes once its writer is gone. A refused or failed
// save leaves the old file as it was.
//
// A Talbot file that holds the program's own carpet of its earlier scale (CarpetLoad::earlierScale) is set aside
// under the lock before it is replaced: kept beside it under the first of the earlierScaleName names that is free or
// holds the same bytes already (a save that set it aside and then failed to write), as a second link to it or a
// copy, which the replacement leaves as it is (FileReplacement::keep); the save says so once on standard error and
// in setAside. Nothing is set aside where the file is write-protected (WriteProtected) or its folder takes no new
// file (Failed with that error); a save that finds all those names taken fails with EEXIST.
CarpetSave saveCarpet(const std::string& fileName, std::uint32_t count, const CarpetTable& rows,
                      const SaveRules& rules = {});

} // namespace wd
