#include "optics/CarpetFile.h"

#include "platform/ProgramName.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <vector>

namespace wd {

namespace {

// Everything after the samples: what a record says about the row it holds.
constexpr std::size_t kDescriptionBytes = kRowRecordBytes - record::kWavelength;

std::uint64_t recordOffset(std::uint32_t index) { return carpetFileBytes(index); }

// Opens a carpet file for reading, or says in load what is in its place.
RegularFile openCarpetFile(RegularFile file, CarpetLoad& load) {
    switch (file.outcome()) {
    case FileOpen::Opened:
        load.fileSize = file.size();
        break;
    case FileOpen::Missing:
        load.stop = CarpetStop::Missing;
        break;
    case FileOpen::DanglingLink:
        load.stop = CarpetStop::DanglingLink;
        break;
    case FileOpen::Link:
    case FileOpen::NotRegular:
    case FileOpen::SharedLinks:
        load.stop = CarpetStop::NotRegular;
        load.fileType = file.fileType();
        break;
    case FileOpen::Failed:
        load.stop = CarpetStop::Unreadable;
        load.error = file.error();
        break;
    }
    return file;
}

CarpetSave verdict(SaveStatus status, int error = 0, std::string detail = {}) {
    CarpetSave save;
    save.status = status;
    save.error = error;
    save.detail = std::move(detail);
    return save;
}
CarpetSave failure(int error) { return verdict(SaveStatus::Failed, error); }

CarpetSave busy(std::string lockFile) { return verdict(SaveStatus::Busy, 0, std::move(lockFile)); }

// Whether a save may replace what the name holds, as far as its kind and permissions go.
CarpetSave verdictOn(const ReplacementTarget& target) {
    switch (target.state) {
    case TargetState::Missing:
    case TargetState::Replaceable:
        return verdict(SaveStatus::Saved);
    case TargetState::NotRegular:
        return verdict(SaveStatus::NotRegular);
    case TargetState::WriteProtected:
        return verdict(SaveStatus::WriteProtected);
    case TargetState::Failed:
        break;
    }
    return failure(target.error);
}

// Receives each row a read accepts, with its index.
using RowSink = std::function<void(std::uint32_t index, std::unique_ptr<IntensityRow> row)>;

// Which Talbot carpet rows a read accepts: the program's own, or its own of the earlier scale.
enum class TalbotRows { Own, EarlierScale };

// Reads the rows of an opened carpet file as loadCarpet describes, handing each accepted row to
// the sink; sets everything in load but the file's size, which the open set, and, for the Talbot
// carpet, earlierScale.
void readCarpetRows(RegularFile& file, CarpetKind kind, CarpetLoad& load, const RowSink& take,
                    TalbotRows talbotRows = TalbotRows::Own) {
    unsigned char countBytes[kCountBytes];
    const FileRead got = load.fileSize < kCountBytes ? FileRead::Short : file.readAt(countBytes, kCountBytes, 0);
    if (got != FileRead::Done) {
        load.stop = got == FileRead::Failed ? CarpetStop::Unreadable : CarpetStop::CutInCount;
        load.error = got == FileRead::Failed ? file.error() : 0;
        return;
    }
    load.announced = decodeRowCount(countBytes);
    const std::uint32_t wanted = std::min<std::uint32_t>(load.announced, kCarpetCapacity);
    RowRecord record;
    load.stop = CarpetStop::Complete;
    std::uint32_t count = 0;
    bool earlierScale = false; // the diffraction carpet: whether row 0 is of the earlier scale
    while (count < wanted) {
        const std::uint64_t offset = recordOffset(count);
        // The size is known, so a record that cannot be whole is not even read.
        const FileRead read = offset + kRowRecordBytes > load.fileSize
                                  ? FileRead::Short
                                  : file.readAt(record.data(), record.size(), offset);
        if (read != FileRead::Done) {
            load.stop = read == FileRead::Failed ? CarpetStop::Unreadable : CarpetStop::CutInRow;
            load.error = read == FileRead::Failed ? file.error() : 0;
            break;
        }
        auto row = std::make_unique<IntensityRow>();
        decodeIntensityRow(record, *row);
        if (kind == CarpetKind::Talbot) {
            const bool own = talbotRows == TalbotRows::Own;
            if (!(own ? isOwnTalbotRow(count, *row) : isEarlierScaleTalbotRow(count, *row))) {
                load.stop =
                    own && isEarlierScaleTalbotRow(count, *row) ? CarpetStop::EarlierScale : CarpetStop::Foreign;
                break;
            }
        }
        load.fault = checkIntensityRow(*row, kind);
        if (load.fault != RowFault::Valid) {
            load.stop = CarpetStop::Refused;
            break;
        }
        // The screen labels the whole carpet by the scale of row 0.
        if (kind == CarpetKind::Diffraction) {
            const bool earlier = isEarlierScaleDiffractionRow(count, *row);
            if (count == 0) earlierScale = earlier;
            if (earlier != earlierScale) {
                load.stop = CarpetStop::OtherScale;
                break;
            }
        }
        take(count++, std::move(row));
    }
    load.loaded = count;
    if (kind == CarpetKind::Diffraction) load.earlierScale = earlierScale && count > 0;
}

// "" when the file read into load is empty or a carpet file of its kind: its size agrees with its
// count, or only its last record is cut short (by a writer killed without an atomic rename), and
// every whole counted record was accepted. Otherwise what the file holds instead.
std::string notACarpet(const CarpetLoad& load) {
    if (load.fileSize == 0) return "";
    switch (load.stop) {
    case CarpetStop::Complete:
        if (load.announced > kCarpetCapacity)
            return "a row count of " + std::to_string(load.announced) + ", more than a carpet's " +
                   std::to_string(kCarpetCapacity);
        if (load.fileSize != recordOffset(load.announced))
            return std::to_string(load.fileSize - recordOffset(load.announced)) + " bytes after the counted rows";
        return "";
    case CarpetStop::CutInRow:
        if (load.loaded + 1 == load.announced && load.fileSize > recordOffset(load.loaded)) return "";
        return carpetLoadText(load);
    default:
        return carpetLoadText(load);
    }
}

// Whether the Talbot carpet file whose own rows the load read is the program's carpet of its earlier scale: its
// row 0 is of that scale, and so is every row it holds, at its place, the file being a carpet file by the rules
// a save judges it by (notACarpet). Reads the file again for that.
bool isEarlierScaleTalbotCarpet(RegularFile& file, const CarpetLoad& own) {
    if (own.stop != CarpetStop::EarlierScale || own.loaded != 0) return false;
    CarpetLoad earlier;
    earlier.fileSize = own.fileSize;
    readCarpetRows(
        file, CarpetKind::Talbot, earlier, [](std::uint32_t, std::unique_ptr<IntensityRow>) {},
        TalbotRows::EarlierScale);
    return earlier.stop != CarpetStop::Unreadable && earlier.announced > 0 && notACarpet(earlier).empty();
}

// Reads the opened target through the sink; Saved when it is empty or a carpet of the kind (load then says how
// far it read), or when it is gone. The program's Talbot carpet of its earlier scale counts as a Talbot carpet
// (load.earlierScale), none of its rows given to the sink.
CarpetSave readStoredCarpet(RegularFile opened, CarpetKind kind, CarpetLoad& load, const RowSink& take) {
    RegularFile file = openCarpetFile(std::move(opened), load);
    if (!file.opened()) {
        if (load.stop == CarpetStop::Missing) return verdict(SaveStatus::Saved); // gone meanwhile
        return load.stop == CarpetStop::NotRegular ? verdict(SaveStatus::NotRegular)
                                                   : failure(load.error ? load.error : ENOENT);
    }
    // The program's own Talbot rows, of either scale, pass as diffraction rows too, yet such a file is the Talbot
    // carpet.
    const char* talbotCarpet = nullptr;
    readCarpetRows(file, kind, load, [&](std::uint32_t i, std::unique_ptr<IntensityRow> row) {
        if (i == 0 && isOwnTalbotRow(0, *row)) talbotCarpet = "row 0 is this program's Talbot carpet row";
        if (i == 0 && isEarlierScaleTalbotRow(0, *row))
            talbotCarpet = "row 0 is this program's Talbot carpet row of its earlier scale";
        take(i, std::move(row));
    });
    if (load.stop == CarpetStop::Unreadable) return failure(load.error);
    if (kind == CarpetKind::Talbot && isEarlierScaleTalbotCarpet(file, load)) {
        load.earlierScale = true;
        return verdict(SaveStatus::Saved);
    }
    if (std::string why = notACarpet(load); !why.empty()) return verdict(SaveStatus::NotACarpet, 0, std::move(why));
    if (kind == CarpetKind::Diffraction && talbotCarpet) return verdict(SaveStatus::NotACarpet, 0, talbotCarpet);
    return verdict(SaveStatus::Saved);
}

// Everything after the samples: what a record says about the row it holds.
bool sameDescription(const IntensityRow& a, const IntensityRow& b) {
    RowRecord first, second;
    encodeIntensityRow(a, first);
    encodeIntensityRow(b, second);
    return std::memcmp(first.data() + record::kWavelength, second.data() + record::kWavelength, kDescriptionBytes) == 0;
}

// Judges what the target holds against the new contents. Saved with rows adopted when the file
// already holds the new rows and more of the program's own Talbot rows; it is then left as it is.
// Saved with earlierScale set when the file is the program's Talbot carpet of its earlier scale,
// which the save is to set aside.
CarpetSave judgeStoredRows(RegularFile stored, std::uint32_t count, const CarpetTable& rows, const SaveRules& rules,
                           bool& earlierScale) {
    const bool keep = rules.stored == StoredRows::Keep;
    bool lost = false;
    std::vector<std::unique_ptr<IntensityRow>> beyond;
    CarpetLoad load;
    CarpetSave judged =
        readStoredCarpet(std::move(stored), rules.kind, load, [&](std::uint32_t i, std::unique_ptr<IntensityRow> row) {
            if (!keep) return;
            if (i < count)
                lost = lost || !sameDescription(*row, *rows[i]);
            else
                beyond.push_back(std::move(row));
        });
    // The diffraction carpet of the earlier scale is a carpet of its kind, replaced as any other.
    earlierScale = rules.kind == CarpetKind::Talbot && load.earlierScale;
    if (!judged.saved() || !keep || earlierScale) return judged;
    if (lost || (!beyond.empty() && rules.kind != CarpetKind::Talbot)) return verdict(SaveStatus::HoldsOtherRows);
    judged.adopted = std::move(beyond);
    return judged;
}

// Said once per lock file in a process: saving goes on, without protection from concurrent saves.
void sayUnlocked(const ReplacementLock& lock) {
    static std::mutex saying;
    static std::set<std::string> said;
    {
        const std::lock_guard<std::mutex> guard(saying);
        if (!said.insert(lock.file).second) return;
    }
    const char* program = programName();
    const char* file = lock.file.c_str();
    switch (lock.problem) {
    case LockProblem::Refused:
        std::fprintf(stderr, "%s: the file system refuses a lock on %s (%s); saving carpets without one\n", program,
                     file, std::strerror(lock.error));
        break;
    case LockProblem::Unopenable:
        std::fprintf(stderr, "%s: cannot open the lock file %s (%s); saving carpets without it\n", program, file,
                     std::strerror(lock.error));
        break;
    case LockProblem::NotRegular:
        std::fprintf(stderr, "%s: the lock file %s is %s, not a regular file; saving carpets without it\n", program,
                     file, lock.fileType);
        break;
    case LockProblem::HeldByAnotherUser:
        std::fprintf(stderr, "%s: the lock file %s belongs to another user, who holds it; saving carpets without it\n",
                     program, file);
        break;
    case LockProblem::None:
        break;
    }
}

// "<folder of path>/name", or the name alone where the path names no folder.
std::string besidePath(const std::string& path, const std::string& name) {
    const auto slash = path.find_last_of(kFolderSeparators);
    return slash == std::string::npos ? name : path.substr(0, slash + 1) + name;
}

// Under the save's lock: keeps the file judged, the program's Talbot carpet of its earlier scale, under the first
// earlierScaleName that is free or holds it already, and says so. Saved with setAside, or why not.
CarpetSave setAsideEarlierCarpet(FileReplacement& replacement, const std::string& fileName) {
    const std::string& path = replacement.target().path;
    const std::string base = path.substr(path.find_last_of(kFolderSeparators) + 1);
    for (unsigned n = 1; n <= kEarlierScaleNames; ++n) {
        const std::string name = earlierScaleName(base, n);
        const KeptResult kept = replacement.keep(name);
        switch (kept.outcome) {
        case Kept::Done: {
            CarpetSave save = verdict(SaveStatus::Saved);
            save.setAside = besidePath(path, name);
            std::fprintf(stderr,
                         "%s: %s holds the Talbot carpet computed at the program's earlier scale, which no longer "
                         "loads; set aside as %s, and the carpet is computed anew\n",
                         programName(), fileName.c_str(), save.setAside.c_str());
            return save;
        }
        case Kept::Taken:
            continue;
        case Kept::Changed:
            return busy({}); // a writer that takes no lock: judged again at the next save
        case Kept::Failed:
            return failure(kept.error);
        }
    }
    return failure(EEXIST);
}

bool writeContents(RegularFile& staged, std::uint32_t count, const CarpetTable& rows) {
    unsigned char countBytes[kCountBytes];
    encodeRowCount(count, countBytes);
    if (!staged.writeAll(countBytes, kCountBytes)) return false;
    RowRecord record;
    for (std::uint32_t i = 0; i < count; ++i) {
        encodeIntensityRow(*rows[i], record);
        if (!staged.writeAll(record.data(), record.size())) return false;
    }
    return true;
}

} // namespace

std::string carpetLoadText(const CarpetLoad& load) {
    const std::string row = "row " + std::to_string(load.loaded);
    switch (load.stop) {
    case CarpetStop::Complete:
        return "";
    case CarpetStop::Missing:
        return "no such file";
    case CarpetStop::DanglingLink:
        return "a symbolic link to a missing file";
    case CarpetStop::NotRegular:
        return std::string(load.fileType) + ", not a regular file";
    case CarpetStop::Unreadable:
        return std::strerror(load.error);
    case CarpetStop::CutInCount:
        return "the file ends inside the row count";
    case CarpetStop::CutInRow:
        return "the file ends inside " + row;
    case CarpetStop::Refused:
        return row + ": " + rowFaultText(load.fault);
    case CarpetStop::Foreign:
        return row + " is not this program's Talbot carpet row";
    case CarpetStop::EarlierScale:
        return row + " is this program's Talbot carpet row of its earlier scale";
    case CarpetStop::OtherScale:
        return row + " is not of the scale of row 0";
    }
    return "unknown";
}

std::string earlierScaleName(const std::string& fileName, unsigned n) {
    std::string name = fileName;
    name += kEarlierScaleSuffix;
    if (n > 1) {
        name += '-';
        name += std::to_string(n);
    }
    return name;
}

CarpetLoad loadCarpet(const std::string& fileName, CarpetKind kind, std::uint32_t& count, CarpetTable& rows) {
    count = 0;
    for (auto& row : rows) row.reset();
    CarpetLoad load;
    RegularFile file = openCarpetFile(RegularFile::openForReading(fileName), load);
    if (!file.opened()) return load;
    readCarpetRows(file, kind, load,
                   [&](std::uint32_t i, std::unique_ptr<IntensityRow> row) { rows[i] = std::move(row); });
    if (kind == CarpetKind::Talbot) load.earlierScale = isEarlierScaleTalbotCarpet(file, load);
    count = load.loaded;
    return load;
}

std::string carpetSaveText(const CarpetSave& save) {
    switch (save.status) {
    case SaveStatus::Saved:
        return "";
    case SaveStatus::Busy:
        if (save.detail.empty()) return "another program wrote it during this save; left as it is";
        return "another save holds the lock file " + save.detail;
    case SaveStatus::NotRegular:
        return "not a regular file; left as it is";
    case SaveStatus::NotACarpet:
        return "not a carpet file (" + save.detail + "); left as it is";
    case SaveStatus::WriteProtected:
        return "write-protected; left as it is";
    case SaveStatus::HoldsOtherRows:
        return "holds rows that this save would lose; left as it is";
    case SaveStatus::Failed:
        return save.error ? std::strerror(save.error) : "incomplete rows";
    }
    return "unknown";
}

SaveRetry retryOf(const CarpetSave& save) {
    switch (save.status) {
    case SaveStatus::Saved:
    case SaveStatus::NotRegular:
    case SaveStatus::NotACarpet:
    case SaveStatus::WriteProtected:
    case SaveStatus::HoldsOtherRows:
        return SaveRetry::Never;
    case SaveStatus::Busy:
        return SaveRetry::Soon;
    case SaveStatus::Failed:
        // No error: the rows were incomplete. A folder this user may not write is refused as a write-protected
        // file is.
        // So is an earlier carpet that finds every name it may be set aside under taken.
        if (save.error == 0 || save.error == EACCES || save.error == EPERM || save.error == EROFS ||
            save.error == EEXIST)
            return SaveRetry::Never;
        return SaveRetry::Later;
    }
    return SaveRetry::Never;
}

CarpetSave checkCarpetTarget(const std::string& fileName, CarpetKind kind) {
    const ReplacementTarget target = findReplacementTarget(fileName);
    if (CarpetSave allowed = verdictOn(target); !allowed.saved() || target.state == TargetState::Missing)
        return allowed;
    CarpetLoad load;
    return readStoredCarpet(RegularFile::openForReading(target.path), kind, load,
                            [](std::uint32_t, std::unique_ptr<IntensityRow>) {});
}

CarpetSave saveCarpet(const std::string& fileName, std::uint32_t count, const CarpetTable& rows,
                      const SaveRules& rules) {
    if (count > kCarpetCapacity) return failure(0);
    for (std::uint32_t i = 0; i < count; ++i)
        if (!rows[i]) return failure(0);
    FileReplacement replacement(fileName, {.staging = rules.staging,
                                           .refuseLocks = rules.refuseLocks,
                                           .refuseLinks = rules.refuseLinks,
                                           .beforeReplacing = rules.beforeReplacing});
    if (CarpetSave allowed = verdictOn(replacement.target()); !allowed.saved()) return allowed;

    const ReplacementLock lock = replacement.lock();
    if (lock.state == LockState::Busy) return busy(lock.file);
    if (lock.state == LockState::Failed) return failure(lock.error);
    if (lock.state == LockState::Unlocked) sayUnlocked(lock);

    // Judged again under the lock: another saver may have written the file meanwhile.
    if (CarpetSave allowed = verdictOn(replacement.target()); !allowed.saved()) return allowed;
    std::string setAside;
    if (replacement.target().state == TargetState::Replaceable) {
        bool earlierScale = false;
        CarpetSave judged = judgeStoredRows(replacement.openTarget(), count, rows, rules, earlierScale);
        if (!judged.saved() || !judged.adopted.empty()) return judged;
        if (earlierScale) {
            CarpetSave kept = setAsideEarlierCarpet(replacement, fileName);
            if (!kept.saved()) return kept;
            setAside = std::move(kept.setAside);
        }
    }
    const ReplacementResult replaced =
        replacement.replace([&](RegularFile& staged) { return writeContents(staged, count, rows); });
    CarpetSave done = verdict(SaveStatus::Saved);
    done.setAside = std::move(setAside);
    switch (replaced.outcome) {
    case Replaced::Done:
        return done;
    case Replaced::Changed:
        return busy({}); // a writer that takes no lock: judged again at the next save
    case Replaced::Failed:
        break;
    }
    return failure(replaced.error);
}

} // namespace wd
