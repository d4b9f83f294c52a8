// libFuzzer entry point for carpet files: any bytes load as either carpet without a fault, keeping
// exactly the whole, accepted records they begin with, and the loaded rows write back, and read
// again, to the same bytes.
#include "optics/CarpetFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

const char* carpetName(wd::CarpetKind kind) {
    return kind == wd::CarpetKind::Talbot ? "Talbot carpet" : "diffraction carpet";
}

[[noreturn]] void fail(const char* reading, const char* what, unsigned long long expected, unsigned long long actual) {
    std::fprintf(stderr, "%s: %s: expected %llu, got %llu\n", reading, what, expected, actual);
    std::fflush(stderr);
    __builtin_trap();
}

[[noreturn]] void failAtRow(const char* reading, std::uint32_t row, const char* what) {
    std::fprintf(stderr, "%s: row %u: %s\n", reading, row, what);
    std::fflush(stderr);
    __builtin_trap();
}

void expectEqual(const char* reading, const char* what, unsigned long long expected, unsigned long long actual) {
    if (expected != actual) fail(reading, what, expected, actual);
}

// Where two byte strings first differ (their common length when one begins the other); npos when
// equal. Equal ones, the usual case, take one memcmp, which leaves the fuzzer's time to the loader.
std::size_t firstDifference(std::span<const unsigned char> a, std::span<const unsigned char> b) {
    if (a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0)) return std::string::npos;
    return std::size_t(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
}

void expectSameBytes(const char* reading, const char* what, std::span<const unsigned char> expected,
                     std::span<const unsigned char> actual) {
    const std::size_t at = firstDifference(expected, actual);
    if (at == std::string::npos) return;
    std::fprintf(stderr, "%s: %s: %zu bytes expected, %zu got; they differ from byte %zu on\n", reading, what,
                 expected.size(), actual.size(), at);
    // 256 stands for the end of the shorter one.
    fail(reading, what, at < expected.size() ? expected[at] : 256, at < actual.size() ? actual[at] : 256);
}

// A private folder for the files of this process, removed when it ends normally.
class Scratch {
public:
    Scratch() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/wavedemo-carpet-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::perror("carpet fuzz: cannot make a scratch folder");
            std::abort();
        }
        folder = pattern;
        file = folder + "/carpet.dat";
    }
    ~Scratch() {
        ::unlink(file.c_str());
        ::rmdir(folder.c_str());
    }

    // Names in the folder other than the carpet file: temporaries a save left behind.
    std::size_t strangers() const {
        std::size_t found = 0;
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != ".." && name != "carpet.dat") ++found;
            }
            ::closedir(dir);
        }
        return found;
    }

    std::string folder;
    std::string file;
};

void writeFile(const std::string& name, std::span<const unsigned char> bytes) {
    const unsigned char* data = bytes.data();
    std::size_t size = bytes.size();
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool good = fd >= 0;
    while (good && size > 0) {
        const ssize_t written = ::write(fd, data, size);
        good = written > 0;
        if (good) data += written, size -= static_cast<std::size_t>(written);
    }
    if (fd < 0 || ::close(fd) != 0 || !good) {
        std::perror("carpet fuzz: cannot write the input file");
        std::abort();
    }
}

Bytes readFile(const std::string& name) {
    Bytes bytes;
    if (std::FILE* file = std::fopen(name.c_str(), "rb")) {
        unsigned char buffer[1 << 14];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
        std::fclose(file);
    }
    return bytes;
}

wd::RowRecord encoded(const wd::IntensityRow& row) {
    wd::RowRecord record;
    wd::encodeIntensityRow(row, record);
    return record;
}

// The input as a carpet file: its count and its whole records.
struct Input {
    std::span<const unsigned char> bytes;

    bool hasCount() const { return bytes.size() >= wd::kCountBytes; }
    std::uint32_t announced() const {
        std::uint32_t count = 0;
        for (std::size_t i = 0; i < wd::kCountBytes; ++i) count |= std::uint32_t{bytes[i]} << (8 * i);
        return count;
    }
    // Rows the loader looks for: as many as announced, at most a full table.
    std::uint32_t wanted() const { return hasCount() ? std::min<std::uint32_t>(announced(), wd::kCarpetCapacity) : 0; }
    std::size_t wholeRecords() const { return hasCount() ? (bytes.size() - wd::kCountBytes) / wd::kRowRecordBytes : 0; }
    std::span<const unsigned char, wd::kRowRecordBytes> record(std::size_t i) const {
        return bytes.subspan(wd::kCountBytes + i * wd::kRowRecordBytes).first<wd::kRowRecordBytes>();
    }
    // A carpet file of the first n records under the count n.
    Bytes carpetOfFirst(std::uint32_t n) const {
        Bytes carpet(wd::kCountBytes);
        for (std::size_t i = 0; i < wd::kCountBytes; ++i) carpet[i] = static_cast<unsigned char>(n >> (8 * i));
        const auto records = bytes.subspan(wd::kCountBytes, std::size_t{n} * wd::kRowRecordBytes);
        carpet.insert(carpet.end(), records.begin(), records.end());
        return carpet;
    }
};

// Any record decodes to a row that encodes to the very same bytes, NaNs and unused samples too.
// Read from a stream, a record gives a row exactly when its carpet accepts it, and that row
// writes back to the record; what is left after the whole records gives none and no fault.
void checkRecords(const Input& input) {
    std::vector<wd::IntensityRow> decoded(input.wholeRecords());
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        wd::decodeIntensityRow(input.record(i), decoded[i]);
        expectSameBytes("any record", "decoded and encoded again", input.record(i), encoded(decoded[i]));
    }
    if (!input.hasCount()) return;
    const auto records = input.bytes.subspan(wd::kCountBytes);
    for (const wd::CarpetKind kind : {wd::CarpetKind::Talbot, wd::CarpetKind::Diffraction}) {
        const char* reading = carpetName(kind);
        std::istringstream in(std::string(records.begin(), records.end()));
        for (std::uint32_t i = 0; i <= decoded.size(); ++i) {
            wd::RowFault fault = wd::RowFault::SampleValue;
            const std::unique_ptr<wd::IntensityRow> row = wd::readIntensityRow(in, kind, &fault);
            const wd::RowFault expected =
                i < decoded.size() ? wd::checkIntensityRow(decoded[i], kind) : wd::RowFault::Valid;
            expectEqual(reading, "fault of a record read from a stream", int(expected), int(fault));
            const bool given = i < decoded.size() && expected == wd::RowFault::Valid;
            if (given != (row != nullptr))
                failAtRow(reading, i,
                          given ? "no row from an acceptable record in a stream"
                                : "a row from a stream where none should be");
            if (!row) continue;
            std::ostringstream out;
            if (!wd::writeIntensityRow(*row, out)) failAtRow(reading, i, "not written to a stream");
            const std::string written = out.str();
            expectSameBytes(reading, "a row read from a stream, written back", input.record(i),
                            std::span(reinterpret_cast<const unsigned char*>(written.data()), written.size()));
        }
    }
}

// Whether the input is the program's Talbot carpet of its earlier scale: it announces at least one row and no more
// than a carpet holds, its size agrees with that count (or only its last record is cut short), and every whole
// counted record, of which there is one at least, is an acceptable Talbot row of the earlier scale at its place.
bool earlierTalbotCarpet(const Input& input) {
    if (!input.hasCount() || input.announced() == 0 || input.announced() > wd::kCarpetCapacity) return false;
    if (input.wholeRecords() == 0) return false;
    const std::uint32_t n = input.announced();
    const std::uint64_t counted = wd::kCountBytes + std::uint64_t{wd::kRowRecordBytes} * n;
    const bool sized = input.bytes.size() == counted ||
                       (input.wholeRecords() + 1 == n && input.bytes.size() > counted - wd::kRowRecordBytes);
    if (!sized) return false;
    for (std::uint32_t i = 0; i < std::min<std::size_t>(n, input.wholeRecords()); ++i) {
        wd::IntensityRow row;
        wd::decodeIntensityRow(input.record(i), row);
        if (!wd::isEarlierScaleTalbotRow(i, row) ||
            wd::checkIntensityRow(row, wd::CarpetKind::Talbot) != wd::RowFault::Valid)
            return false;
    }
    return true;
}

// Whether the loader kept what it should of the input, and stopped where and why it should.
void checkLoad(wd::CarpetKind kind, const Input& input, const wd::CarpetLoad& load, std::uint32_t count,
               const wd::CarpetTable& rows) {
    const char* reading = carpetName(kind);
    expectEqual(reading, "file size", input.bytes.size(), load.fileSize);
    expectEqual(reading, "count set to the rows loaded", load.loaded, count);
    // What a reader reports: nothing for a whole carpet, a reason for any other.
    expectEqual(reading, "a reason given exactly when not complete", !load.complete(), !carpetLoadText(load).empty());
    if (count > input.wanted()) fail(reading, "rows loaded, at most as many as announced", input.wanted(), count);
    if (count > input.wholeRecords())
        fail(reading, "rows loaded, at most as many as whole records", input.wholeRecords(), count);
    // The table is replaced as a whole: nothing stays of what it held before.
    for (std::uint32_t i = 0; i < wd::kCarpetCapacity; ++i)
        if ((rows[i] != nullptr) != (i < count))
            failAtRow(reading, i, i < count ? "slot empty below the count" : "slot filled past the count");

    for (std::uint32_t i = 0; i < count; ++i) {
        const wd::IntensityRow& row = *rows[i];
        expectSameBytes(reading, "a loaded row encoded, against its record", input.record(i), encoded(row));
        expectEqual(reading, "fault of a loaded row", int(wd::RowFault::Valid), int(wd::checkIntensityRow(row, kind)));
        if (kind == wd::CarpetKind::Talbot && !wd::isOwnTalbotRow(i, row))
            failAtRow(reading, i, "loaded, though not the program's own");
        // What both screens draw from, whatever the rules say: samples inside the row, each 0 … 1.
        if (row.sampleCount < 1 || row.sampleCount > wd::kMaxSampleCount)
            failAtRow(reading, i, "loaded with a sample count the row cannot hold");
        if (!std::all_of(row.samples.begin(), row.samples.begin() + row.sampleCount,
                         [](double v) { return 0.0 <= v && v <= 1.0; }))
            failAtRow(reading, i, "loaded with a sample outside 0 … 1");
    }

    // The rows of the earlier scale: the Talbot carpet's earlier cache, or a diffraction carpet of that scale.
    const bool earlier = kind == wd::CarpetKind::Talbot ? earlierTalbotCarpet(input)
                                                        : count > 0 && wd::isEarlierScaleDiffractionRow(0, *rows[0]);
    expectEqual(reading, "rows of the earlier scale", earlier, load.earlierScale);
    if (kind == wd::CarpetKind::Diffraction)
        for (std::uint32_t i = 0; i < count; ++i)
            if (wd::isEarlierScaleDiffractionRow(i, *rows[i]) != earlier)
                failAtRow(reading, i, "loaded, though of another scale than row 0");

    if (!input.hasCount()) {
        expectEqual(reading, "stop in a file without a whole count", int(wd::CarpetStop::CutInCount), int(load.stop));
        return;
    }
    expectEqual(reading, "count announced", input.announced(), load.announced);
    if (count == input.wanted()) {
        expectEqual(reading, "stop after every announced row", int(wd::CarpetStop::Complete), int(load.stop));
        return;
    }
    // The record where the load stopped says why.
    if (count == input.wholeRecords()) {
        expectEqual(reading, "stop at a short record", int(wd::CarpetStop::CutInRow), int(load.stop));
        return;
    }
    wd::IntensityRow next;
    wd::decodeIntensityRow(input.record(count), next);
    if (kind == wd::CarpetKind::Talbot && !wd::isOwnTalbotRow(count, next)) {
        const bool earlierRow = wd::isEarlierScaleTalbotRow(count, next);
        expectEqual(reading, "stop at a foreign row",
                    int(earlierRow ? wd::CarpetStop::EarlierScale : wd::CarpetStop::Foreign), int(load.stop));
        return;
    }
    const wd::RowFault fault = wd::checkIntensityRow(next, kind);
    if (fault == wd::RowFault::Valid && kind == wd::CarpetKind::Diffraction && count > 0 &&
        wd::isEarlierScaleDiffractionRow(count, next) != earlier) {
        expectEqual(reading, "stop at a row of another scale", int(wd::CarpetStop::OtherScale), int(load.stop));
        return;
    }
    if (fault == wd::RowFault::Valid) failAtRow(reading, count, "not loaded, though whole and acceptable");
    expectEqual(reading, "stop at a refused row", int(wd::CarpetStop::Refused), int(load.stop));
    expectEqual(reading, "fault reported", int(fault), int(load.fault));
}

void expectFile(const char* reading, const char* what, std::span<const unsigned char> expected,
                const std::string& file) {
    expectSameBytes(reading, what, expected, readFile(file));
}

// Loads the input as the carpet of this kind into a table that holds whatever the last load left,
// writes the rows back over the input, loads that and writes it once more: the same carpet each
// time, byte for byte.
void roundTrip(wd::CarpetKind kind, const Input& input, const Scratch& scratch, wd::CarpetTable& rows) {
    const char* reading = carpetName(kind);
    writeFile(scratch.file, input.bytes);
    std::uint32_t count = 7; // whatever it was before
    const wd::CarpetLoad load = wd::loadCarpet(scratch.file, kind, count, rows);
    checkLoad(kind, input, load, count, rows);

    // A save replaces only an empty file or a carpet file of the kind: its size agrees with its count (or only
    // its last record is cut short) and every counted whole record loaded. Anything else is left as it is,
    // whether the save keeps the stored rows or overwrites them; a save then goes to a fresh file.
    const Bytes expected = input.carpetOfFirst(count);
    const std::uint64_t countedBytes = wd::kCountBytes + std::uint64_t{wd::kRowRecordBytes} * load.announced;
    // The program's earlier Talbot carpet is set aside beside the file, and the save replaces it.
    const bool earlierCarpet = kind == wd::CarpetKind::Talbot && load.earlierScale;
    const bool carpet =
        input.bytes.empty() || earlierCarpet ||
        (load.complete() && load.announced <= wd::kCarpetCapacity && input.bytes.size() == countedBytes) ||
        (load.stop == wd::CarpetStop::CutInRow && count + 1 == load.announced &&
         input.bytes.size() > wd::kCountBytes + std::uint64_t{wd::kRowRecordBytes} * count);
    // The program's Talbot carpet is no diffraction carpet, though its rows pass as diffraction rows.
    const bool talbotAsDiffraction = kind == wd::CarpetKind::Diffraction && count > 0 &&
                                     (wd::isOwnTalbotRow(0, *rows[0]) || wd::isEarlierScaleTalbotRow(0, *rows[0]));
    const bool replaceable = carpet && !talbotAsDiffraction;
    for (const wd::StoredRows stored : {wd::StoredRows::Keep, wd::StoredRows::Overwrite}) {
        const wd::CarpetSave save = wd::saveCarpet(scratch.file, count, rows, {.kind = kind, .stored = stored});
        expectEqual(reading, "status of a save over the input",
                    int(replaceable ? wd::SaveStatus::Saved : wd::SaveStatus::NotACarpet), int(save.status));
        expectEqual(reading, "rows adopted from the input", 0, int(save.adopted.size()));
        const std::string aside = scratch.file + wd::kEarlierScaleSuffix;
        expectEqual(reading, "the earlier carpet set aside", earlierCarpet && replaceable, save.setAside == aside);
        if (earlierCarpet && replaceable) {
            expectFile(reading, "the earlier carpet set aside", input.bytes, aside);
            ::unlink(aside.c_str());
        }
        if (replaceable) break;
        expectFile(reading, "file after the refused save", input.bytes, scratch.file);
    }
    if (!replaceable) {
        ::unlink(scratch.file.c_str());
        const wd::CarpetSave fresh = wd::saveCarpet(scratch.file, count, rows, {.kind = kind});
        expectEqual(reading, "status of the save to a fresh file", int(wd::SaveStatus::Saved), int(fresh.status));
    }
    expectFile(reading, "file written back", expected, scratch.file);

    std::uint32_t reloadedCount = 0;
    const wd::CarpetLoad again = wd::loadCarpet(scratch.file, kind, reloadedCount, rows);
    checkLoad(kind, Input{expected}, again, reloadedCount, rows);
    expectEqual(reading, "stop reading the file written back", int(wd::CarpetStop::Complete), int(again.stop));
    expectEqual(reading, "rows read back", count, reloadedCount);

    // Through the other way of staging, so both are exercised; the Talbot carpet written as diffraction rows
    // is left as it is.
    const wd::CarpetSave rewritten =
        wd::saveCarpet(scratch.file, reloadedCount, rows, {.kind = kind, .staging = wd::Staging::Named});
    expectEqual(reading, "status of the save of the rows read back",
                int(talbotAsDiffraction ? wd::SaveStatus::NotACarpet : wd::SaveStatus::Saved), int(rewritten.status));
    expectFile(reading, "file written a second time", expected, scratch.file);
    expectEqual(reading, "temporary files left beside the carpet", 0, scratch.strangers());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Scratch scratch;
    static wd::CarpetTable rows; // kept from input to input, as a screen keeps its table
    const Input input{std::span<const unsigned char>(data, size)};
    checkRecords(input);
    // Each carpet judges only its own fields, so every input is read as both.
    roundTrip(wd::CarpetKind::Talbot, input, scratch, rows);
    roundTrip(wd::CarpetKind::Diffraction, input, scratch, rows);
    return 0;
}
