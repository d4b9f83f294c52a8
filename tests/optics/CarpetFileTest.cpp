/*
 * Drives loadCarpet, saveCarpet and checkCarpetTarget against real files in a temporary folder,
 * then compares statuses, messages, bytes and the names left in the folder. Input files are
 * assembled in memory by helpers such as fileOf and recordsAfterCount, written with put and read
 * back with get, so the expected bytes do not come from saveCarpet itself. The CarpetFile fixture
 * holds the folder, the row table and the count: a load refills the table, and a save takes its
 * first n slots, so a test fills or loads before it saves. Cases about permissions run in a child
 * process as an ordinary user. Cases about rival writers use a held lock, the beforeReplacing
 * hook, which runs between a save's judgement and its rename, or a second process.
 */
#include "optics/CarpetFile.h"

#include "optics/CalculationJob.h"
#include "optics/RowComputation.h"
#include "platform/RegularFile.h"
#include "tests/support/CarpetRows.h"
#include "tests/support/HeldLock.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "tests/support/SelfAsChild.h"
#else
#include "tests/support/OrdinaryUser.h"
#include "tests/support/SharedFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace wd {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using test::HeldLock;

// Put into a sample to make a record unusable while its geometry stays right. NaN compares false
// with every number, so a range check has to be written to reject it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using test::craftedRow;
using test::earlierScaleDiffractionRow;
using test::earlierScaleTalbotRow;
using test::ownTalbotRow;
using test::recordOf;

// Builds a carpet file by hand: the row count in four bytes, lowest first, then the records. The
// count is taken as given and not from rows.size(), so a test can announce rows that do not
// follow; fileOf(2, {}) is a file of four bytes. A count of 1000 is stored as E8 03 00 00.
Bytes fileOf(std::uint32_t count, const std::vector<IntensityRow>& rows) {
    Bytes bytes{static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8),
                static_cast<unsigned char>(count >> 16), static_cast<unsigned char>(count >> 24)};
    for (const IntensityRow& row : rows) {
        const Bytes r = recordOf(row);
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    return bytes;
}

// Writes into the named file in place, cutting off what it held, and follows a symbolic link to
// its target. It therefore behaves like a plain copy by another program and not like a save, which
// renames. Empty bytes leave a file of length zero, which is how the tests make lock files and
// occupy names.
void put(const std::string& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives no bytes, the same as an empty one, so where the difference
// matters the tests also look at the folder's entries or the file's type.
Bytes get(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Text for failure messages. The switch has no default, so a compiler that warns about unhandled
// enumerators points here when a stop is added. The "?" is reached by a number that names no stop,
// which is possible because one test casts a child's result back to CarpetStop.
const char* stopName(CarpetStop stop) {
    switch (stop) {
    case CarpetStop::Complete:
        return "Complete";
    case CarpetStop::Missing:
        return "Missing";
    case CarpetStop::DanglingLink:
        return "DanglingLink";
    case CarpetStop::NotRegular:
        return "NotRegular";
    case CarpetStop::Unreadable:
        return "Unreadable";
    case CarpetStop::CutInCount:
        return "CutInCount";
    case CarpetStop::CutInRow:
        return "CutInRow";
    case CarpetStop::Refused:
        return "Refused";
    case CarpetStop::Foreign:
        return "Foreign";
    case CarpetStop::EarlierScale:
        return "EarlierScale";
    case CarpetStop::OtherScale:
        return "OtherScale";
    }
    return "?";
}

// The names a save leaves beside the file, with the file's own: on POSIX systems the lock file goes with its holder;
// on Windows the hidden lock file stays once made (platform/FileReplacementWin32.cpp).
// Whether the tests can make symbolic links: Windows makes them for administrators only, and Wine shows none.
#ifdef _WIN32
constexpr bool kSymbolicLinks = false;
#else
constexpr bool kSymbolicLinks = true;
#endif

// The lock file's name is built from the carpet's bare file name, so a test that saves to another
// name has to pass that name too. For "c.dat" on Windows the set gains a dot, "c.dat" and the
// marker; on POSIX systems it comes back unchanged.
std::set<std::string> withLockFile(std::set<std::string> names, const std::string& carpet = "talbot_carpet.dat") {
#ifdef _WIN32
    names.insert("." + carpet + kLockMarker);
#else
    (void)carpet;
#endif
    return names;
}

// Common ground of the carpet tests, and the base of the parameterized classes below. Each test
// gets a fresh object, so the folder, the table and the count are not shared between cases.
class CarpetFile : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test writes to a path in a
    // folder that was not made.
    void SetUp() override { ASSERT_TRUE(folder.made()); }

    std::string path(const char* name) const { return folder.path(name); }
    // Lists the direct children only, hidden names included. Lock files and forgotten temporaries
    // in the folder therefore make a comparison with an exact set fail, while the contents of a
    // subfolder stay out of it.
    std::set<std::string> entries() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder.path())) names.insert(e.path().filename().string());
        return names;
    }
    // Sets slots 0 to n − 1 and leaves the later ones as they were. The maker is a plain function
    // pointer, so a lambda passed here cannot capture anything. n must not exceed the table's
    // capacity.
    void fill(std::uint32_t n, IntensityRow (*make)(int)) {
        for (std::uint32_t i = 0; i < n; ++i) table[i] = std::make_unique<IntensityRow>(make(static_cast<int>(i)));
    }

    test::TemporaryFolder folder;
    // A value no load in these tests yields, so a load that forgot to set the count is noticed.
    std::uint32_t count = 12345;
    CarpetTable table;
};

TEST_F(CarpetFile, ReadingAndWritingAgainGivesTheSameBytes) {
    const Bytes original = fileOf(3, {craftedRow(0), craftedRow(1), craftedRow(2)});
    put(path("in.dat"), original);
    ASSERT_TRUE(loadCarpet(path("in.dat"), CarpetKind::Diffraction, count, table).complete());
    ASSERT_EQ(count, 3u);
    // out.dat does not exist yet, so there are no stored rows to weigh, and the default rules let
    // rows through that are not the Talbot carpet's own.
    ASSERT_TRUE(saveCarpet(path("out.dat"), count, table).saved());
    const Bytes written = get(path("out.dat"));
    EXPECT_EQ(written.size(), carpetFileBytes(3));
    EXPECT_TRUE(written == original) << "written file differs from the one read";
}

// The stored format itself, in numbers of its own rather than the layout's constants: a changed constant
// would pass every other test and break every carpet already stored.
TEST_F(CarpetFile, AWrittenFileOfNRowsIsFourPlus8257NBytesWithEachFieldAtItsOffsetLittleEndian) {
    // The values are chosen for their bytes: within each of the integers the bytes differ, so a
    // reversed byte order or a field moved by one byte cannot pass by chance.
    IntensityRow row;
    row.samples[0] = 1.0;
    row.samples[1023] = -2.0;
    row.wavelength = 5e-7;
    row.samplingFlag = 0xAB;
    row.slitCount = 0x01020304;
    row.sampleCount = 0x0A0B0C0D;
    row.grating = describeSlitGrating(0x11223344, 0x55667788, 4e-6, 1e-6);
    // Replaces the width just given to describeSlitGrating by one with short, readable bytes: 0.25
    // is 3FD0000000000000 in hexadecimal, stored from its low end.
    row.grating.slitWidth = 0.25;
    table[0] = std::make_unique<IntensityRow>(row);
    ASSERT_TRUE(
        saveCarpet(path("one.dat"), 1, table, {.kind = CarpetKind::Diffraction, .stored = StoredRows::Overwrite})
            .saved());
    const Bytes file = get(path("one.dat"));
    ASSERT_EQ(file.size(), 4u + 8257u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{1, 0, 0, 0})) << "the row count";
    // The record without the count, so the offsets below are those within a record.
    const Bytes r(file.begin() + 4, file.end());
    // 1.0 is 3FF0000000000000 in hexadecimal, so F0 3F come last. Sample 1023 starts at 1023 × 8 =
    // 8184, and −2.0 ends in C0 there.
    EXPECT_EQ(Bytes(r.begin(), r.begin() + 8), (Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    EXPECT_EQ(Bytes(r.begin() + 8184, r.begin() + 8192), (Bytes{0, 0, 0, 0, 0, 0, 0, 0xC0}));
    // The flag takes a single byte, and the slit count follows at 8217 without padding. A struct
    // copied whole from memory with its usual alignment would not match these odd offsets.
    EXPECT_EQ(r[8216], 0xAB);
    EXPECT_EQ(Bytes(r.begin() + 8217, r.begin() + 8221), (Bytes{4, 3, 2, 1}));
    EXPECT_EQ(Bytes(r.begin() + 8221, r.begin() + 8225), (Bytes{0x0D, 0x0C, 0x0B, 0x0A}));
    EXPECT_EQ(Bytes(r.begin() + 8233, r.begin() + 8237), (Bytes{0x44, 0x33, 0x22, 0x11}));
    EXPECT_EQ(Bytes(r.begin() + 8237, r.begin() + 8241), (Bytes{0x88, 0x77, 0x66, 0x55}));
    EXPECT_EQ(Bytes(r.begin() + 8249, r.end()), (Bytes{0, 0, 0, 0, 0, 0, 0xD0, 0x3F}));

    // The three carpets are written over one another under one name, so a save that appended
    // instead of replacing would give a wrong size. The sizes are 4, 8261 and 41289 bytes.
    for (std::uint32_t n : {0u, 1u, 5u}) {
        fill(n, craftedRow);
        ASSERT_TRUE(
            saveCarpet(path("n.dat"), n, table, {.kind = CarpetKind::Diffraction, .stored = StoredRows::Overwrite})
                .saved());
        EXPECT_EQ(fs::file_size(path("n.dat")), 4u + 8257u * n) << n << " rows";
        // Not one of the three counts, so that the load of the empty carpet is seen to write its
        // zero.
        std::uint32_t loaded = 99;
        EXPECT_TRUE(loadCarpet(path("n.dat"), CarpetKind::Diffraction, loaded, table).complete());
        EXPECT_EQ(loaded, n);
    }
}

TEST_F(CarpetFile, CountAbove600IsTakenAs600) {
    // One record more than a table holds, under a count of 1000: the load has to stop at its own
    // limit, because the file would still give it row 600. It counts as complete, and announced
    // keeps the number as the file states it.
    std::vector<IntensityRow> rows(601, craftedRow(1));
    put(path("big.dat"), fileOf(1000, rows));
    const CarpetLoad load = loadCarpet(path("big.dat"), CarpetKind::Diffraction, count, table);
    EXPECT_TRUE(load.complete()) << carpetLoadText(load);
    EXPECT_EQ(load.announced, 1000u);
    EXPECT_EQ(count, 600u);
    EXPECT_NE(table[599], nullptr);
}

// Loading stops at the first record it cannot use and keeps every row before it.
struct Stop {
    const char* name;
    CarpetKind kind;
    // A function and not the bytes themselves, so a file is built when its case runs and not while
    // the list of cases is being made.
    std::function<Bytes()> file;
    // The number of rows before the first unusable record, expected both in the caller's count and
    // in the load's own loaded.
    std::uint32_t kept;
    CarpetStop stop;
    friend void PrintTo(const Stop& s, std::ostream* os) { *os << s.name; }
};

class CarpetFileLoadStop : public CarpetFile, public ::testing::WithParamInterface<Stop> {};

TEST_P(CarpetFileLoadStop, KeepsTheRowsBeforeTheFirstUnusableRecord) {
    put(path("carpet.dat"), GetParam().file());
    // A leftover from an earlier carpet beyond the rows of any of these files. The load has to
    // clear it, or the last loop finds slot 5 filled while the count is 3 or less.
    table[5] = std::make_unique<IntensityRow>(craftedRow(0));
    const CarpetLoad load = loadCarpet(path("carpet.dat"), GetParam().kind, count, table);
    EXPECT_EQ(load.stop, GetParam().stop) << "expected " << stopName(GetParam().stop) << ", got " << stopName(load.stop)
                                          << " (" << carpetLoadText(load) << ")";
    EXPECT_EQ(count, GetParam().kept);
    EXPECT_EQ(load.loaded, GetParam().kept);
    // A slot is filled exactly when its index is below the count: no gaps before it and no remains
    // after it.
    for (std::uint32_t i = 0; i < kCarpetCapacity; ++i) ASSERT_EQ(table[i] != nullptr, i < count) << "slot " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Files, CarpetFileLoadStop,
    ::testing::Values(Stop{"OwnTalbotRows", CarpetKind::Talbot,
                           [] {
                               return fileOf(3, {ownTalbotRow(0), ownTalbotRow(1), ownTalbotRow(2)});
                           },
                           3, CarpetStop::Complete},
                      Stop{"EmptyCarpet", CarpetKind::Talbot, [] { return fileOf(0, {}); }, 0, CarpetStop::Complete},
                      Stop{"TalbotRowOfAnotherIndex", CarpetKind::Talbot,
                           [] {
                               // Row 5 is a row of the program's own but stands at place 1, and a
                               // Talbot row has to match its place. Row 2 behind it stands at its
                               // right place and is still not taken.
                               return fileOf(3, {ownTalbotRow(0), ownTalbotRow(5), ownTalbotRow(2)});
                           },
                           1, CarpetStop::Foreign},
                      Stop{"AnotherProducersTalbotCarpet", CarpetKind::Talbot,
                           [] { return fileOf(1, {craftedRow(0)}); }, 0, CarpetStop::Foreign},
                      Stop{"OwnGeometryButUnusableSamples", CarpetKind::Talbot,
                           [] {
                               // The geometry of row 1 stays correct, so the row is recognised as
                               // the program's own and the sample alone stops the load. That is
                               // why Refused is expected here and not Foreign.
                               IntensityRow bad = ownTalbotRow(1);
                               bad.samples[3] = kNaN;
                               return fileOf(2, {ownTalbotRow(0), bad});
                           },
                           1, CarpetStop::Refused},
                      Stop{"DiffractionRowOutOfRange", CarpetKind::Diffraction,
                           [] {
                               // Only the distance is out of range. The usable row after it is not
                               // loaded, so the table has no hole.
                               IntensityRow bad = craftedRow(1);
                               bad.distance = -1;
                               return fileOf(3, {craftedRow(0), bad, craftedRow(2)});
                           },
                           1, CarpetStop::Refused},
                      Stop{"CutInsideARow", CarpetKind::Diffraction,
                           [] {
                               Bytes bytes = fileOf(3, {craftedRow(0), craftedRow(1), craftedRow(2)});
                               // Leaves the count, two whole records and 4000 of the third
                               // record's 8257 bytes.
                               bytes.resize(carpetFileBytes(2) + 4000);
                               return bytes;
                           },
                           2, CarpetStop::CutInRow},
                      Stop{"CountWithoutRows", CarpetKind::Diffraction, [] { return fileOf(2, {}); }, 0,
                           CarpetStop::CutInRow},
                      Stop{"CutInsideTheCount", CarpetKind::Diffraction,
                           [] {
                               // Two of the count's four bytes. The file ends before any row is
                               // announced, which has a stop of its own, apart from a cut inside a
                               // row.
                               return Bytes{1, 0};
                           },
                           0, CarpetStop::CutInCount},
                      Stop{"EmptyFile", CarpetKind::Talbot, [] { return Bytes{}; }, 0, CarpetStop::CutInCount}),
    [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// POSIX only: links, FIFOs, devices and an ordinary user's child. The Windows form's refusals are the regular-file
// open's (tests/platform/RegularFileWin32Test.cpp).
// What can stand in a carpet file's place. Each load runs in a child as an ordinary user (root
// reads any file) with a time limit, so a load that blocks fails instead of hanging the tests.
struct OddFile {
    const char* name;
    // Makes the thing in the folder and returns the name to load.
    std::function<std::string(const fs::path& folder)> make;
    CarpetStop stop;
    friend void PrintTo(const OddFile& f, std::ostream* os) { *os << f.name; }
};

class CarpetFileOddFile : public CarpetFile, public ::testing::WithParamInterface<OddFile> {};

TEST_P(CarpetFileOddFile, IsRefusedAtOnceWithAnEmptyCarpet) {
    const std::string name = GetParam().make(folder.path());
    const auto start = std::chrono::steady_clock::now();
    // The child has 5 s before it is ended, and the test asks for less than 2 s. A load that
    // blocks on a FIFO until it is ended therefore fails on the time as well as on the result.
    const std::optional<int> result = test::runAsOrdinaryUser(
        [&] {
            auto rows = std::make_unique<CarpetTable>();
            // Not zero, so the load has to reset the count even when it gets no further than
            // opening the file.
            std::uint32_t loaded = 7;
            const CarpetLoad load = loadCarpet(name, CarpetKind::Talbot, loaded, *rows);
            // The child hands back one integer, so two answers share it: the stop itself, and 100
            // on top if the load reported rows. A result of 100 or more is thus a failure whatever
            // the stop was.
            return static_cast<int>(load.stop) + (loaded != 0 ? 100 : 0);
        },
        folder.path(), std::chrono::seconds(5));
    if (!result) GTEST_SKIP() << "no ordinary user to run as";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 2.0) << "the load took " << seconds << " s";
    ASSERT_LT(*result, 100) << "rows were loaded, or the load did not end (status " << *result << ")";
    EXPECT_EQ(static_cast<CarpetStop>(*result), GetParam().stop)
        << "expected " << stopName(GetParam().stop) << ", got " << stopName(static_cast<CarpetStop>(*result));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CarpetFileOddFile,
    ::testing::Values(
        OddFile{"Missing", [](const fs::path& f) { return (f / "none.dat").string(); }, CarpetStop::Missing},
        OddFile{"InAMissingFolder", [](const fs::path& f) { return (f / "none" / "c.dat").string(); },
                CarpetStop::Missing},
        OddFile{"DanglingLink",
                [](const fs::path& f) {
                    // The link exists but its target does not. The load tells this apart from a
                    // name that is not there at all, which is Missing.
                    fs::create_symlink(f / "none.dat", f / "c.dat");
                    return (f / "c.dat").string();
                },
                CarpetStop::DanglingLink},
        OddFile{"Folder",
                [](const fs::path& f) {
                    fs::create_directory(f / "c.dat");
                    return (f / "c.dat").string();
                },
                CarpetStop::NotRegular},
        OddFile{"Fifo",
                [](const fs::path& f) {
                    ::mkfifo((f / "c.dat").c_str(), 0666);
                    return (f / "c.dat").string();
                },
                CarpetStop::NotRegular},
        OddFile{"LinkToAFifo",
                [](const fs::path& f) {
                    ::mkfifo((f / "fifo").c_str(), 0666);
                    // The link is followed and the thing it names is judged, so a link to a FIFO
                    // gets the same stop as the FIFO itself.
                    fs::create_symlink(f / "fifo", f / "c.dat");
                    return (f / "c.dat").string();
                },
                CarpetStop::NotRegular},
        OddFile{"EndlessDevice", [](const fs::path&) { return std::string("/dev/zero"); }, CarpetStop::NotRegular},
        OddFile{"Unreadable",
                [](const fs::path& f) {
                    // The contents are a whole carpet with a valid row, so nothing but the file's
                    // permissions can stop this load.
                    put((f / "c.dat").string(), fileOf(1, {ownTalbotRow(0)}));
                    fs::permissions(f / "c.dat", fs::perms::none);
                    return (f / "c.dat").string();
                },
                CarpetStop::Unreadable}),
    [](const auto& info) { return std::string(info.param.name); });
#endif

// A save replaces only what it may: a regular file (or the file a link names) that this user may
// write and that holds no rows the new contents would lose.
TEST_F(CarpetFile, ReplacesOnlyAFileWhoseRowsItKeeps) {
    fill(3, craftedRow);
    struct Case {
        const char* name;
        Bytes stored;
        StoredRows policy;
        SaveStatus expected;
    };
    // The table holds rows 0, 1 and 2 throughout, and each case is what the file held before. Keep
    // allows the save when every whole row stored is among these three at its place; Overwrite
    // lets another row go.
    const Case cases[] = {
        {"the same rows", fileOf(3, {craftedRow(0), craftedRow(1), craftedRow(2)}), StoredRows::Keep,
         SaveStatus::Saved},
        {"fewer of the same rows", fileOf(2, {craftedRow(0), craftedRow(1)}), StoredRows::Keep, SaveStatus::Saved},
        {"the same rows, other samples",
         [] {
             // Only a sample differs. Rows are compared by what was computed and not by the
             // result, so the stored row counts as the same one and may be replaced.
             IntensityRow first = craftedRow(0);
             first.samples[0] = 0.5;
             return fileOf(1, {first});
         }(),
         StoredRows::Keep, SaveStatus::Saved},
        {"the same rows, the last one cut short",
         [] {
             // The count announces 3 rows, two are whole and 100 bytes of the third follow. The
             // fragment holds no row that could be lost, so it does not stand in the way.
             Bytes b = fileOf(3, {craftedRow(0), craftedRow(1)});
             b.resize(b.size() + 100);
             return b;
         }(),
         StoredRows::Keep, SaveStatus::Saved},
        {"an empty file", Bytes{}, StoredRows::Keep, SaveStatus::Saved},
        {"another row", fileOf(2, {craftedRow(0), craftedRow(5)}), StoredRows::Keep, SaveStatus::HoldsOtherRows},
        {"more rows", fileOf(4, {craftedRow(0), craftedRow(1), craftedRow(2), craftedRow(3)}), StoredRows::Keep,
         SaveStatus::HoldsOtherRows},
        {"another row, overwritten", fileOf(1, {craftedRow(6)}), StoredRows::Overwrite, SaveStatus::Saved},
    };
    const Bytes ours = fileOf(3, {craftedRow(0), craftedRow(1), craftedRow(2)});
    for (const Case& c : cases) {
        put(path("c.dat"), c.stored);
        // The kind matters for the case of more rows: a diffraction save refuses when the file
        // holds a fourth row, whereas a Talbot save takes such further rows over.
        const CarpetSave save =
            saveCarpet(path("c.dat"), 3, table, {.kind = CarpetKind::Diffraction, .stored = c.policy});
        EXPECT_EQ(save.status, c.expected) << c.name << ": " << carpetSaveText(save);
        // Saved means exactly the new bytes, and a refusal means exactly the old ones. A
        // half-written file fails in both cases.
        EXPECT_TRUE(get(path("c.dat")) == (c.expected == SaveStatus::Saved ? ours : c.stored))
            << c.name << ": the file should " << (c.expected == SaveStatus::Saved ? "" : "not ") << "be replaced";
    }
    EXPECT_EQ(entries(), withLockFile({"c.dat"}, "c.dat")) << "no temporary (nor, on POSIX, lock file) stays behind";
}

// What a user may keep under a carpet's name, or link there, that is not a carpet of that kind: no save
// of either carpet, keeping the stored rows or overwriting them, replaces it.
struct NotACarpetFile {
    const char* name;
    Bytes bytes;
    // Passed to both the save and the check. The same bytes can be refused for one kind for a
    // reason that does not exist for the other: a row of another producer is an objection for
    // Talbot only.
    CarpetKind judgedAs;
    std::string why; // what the save says of it

    friend void PrintTo(const NotACarpetFile& c, std::ostream* os) { *os << c.name; }
};

class CarpetFileNotACarpet : public CarpetFile, public ::testing::WithParamInterface<NotACarpetFile> {};

TEST_P(CarpetFileNotACarpet, IsLeftByteForByteAsItIsAndThroughALinkToo) {
    const NotACarpetFile& c = GetParam();
    // Five valid rows, so the save has everything it needs and the file it finds is the only
    // reason to refuse.
    fill(5, [](int i) { return ownTalbotRow(static_cast<std::uint32_t>(i)); });
    // The link's target lies in a subfolder, so a temporary made beside either the link or its
    // target would show: the first in the list of entries, which names this folder but not its
    // contents.
    fs::create_directory(path("notes"));
    const std::string direct = path("talbot_carpet.dat");
    const std::string linked = path("notes/plan.txt");
    put(direct, c.bytes);
    put(linked, c.bytes);
    std::vector<std::string> names = {direct};
    // Windows makes symbolic links for administrators only, and Wine shows none.
    if (kSymbolicLinks) {
        fs::create_symlink(linked, path("linked_carpet.dat"));
        names.push_back(path("linked_carpet.dat"));
    }
    for (const std::string& name : names) {
        // Overwrite gives up the rows of a carpet; it gives no leave to replace something that is
        // not a carpet. Both policies therefore have to end in the same refusal with the same
        // reason.
        for (const StoredRows stored : {StoredRows::Keep, StoredRows::Overwrite}) {
            const CarpetSave save = saveCarpet(name, 5, table, {.kind = c.judgedAs, .stored = stored});
            EXPECT_EQ(save.status, SaveStatus::NotACarpet) << name << ": " << carpetSaveText(save);
            EXPECT_EQ(save.detail, c.why) << name;
        }
        // The check that comes before a long computation has to reach the same verdict as the save
        // itself, or the refusal would come only after the work was done.
        EXPECT_EQ(checkCarpetTarget(name, c.judgedAs).status, SaveStatus::NotACarpet) << name;
    }
    EXPECT_TRUE(get(direct) == c.bytes) << "the file was replaced: " << get(direct).size() << " bytes now";
    EXPECT_TRUE(get(linked) == c.bytes) << "the linked file was replaced: " << get(linked).size() << " bytes now";
    if (!kSymbolicLinks) return;
    EXPECT_TRUE(fs::is_symlink(path("linked_carpet.dat")));
    // The exact set also shows that the refused saves left no temporary and no lock file.
    EXPECT_EQ(entries(), (std::set<std::string>{"talbot_carpet.dat", "linked_carpet.dat", "notes"}));
}

// The text's characters without a terminating zero byte.
Bytes textOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The program's own Talbot rows, each at its place, under a count chosen apart from them. Equal
// arguments give a well-formed carpet, which later tests use as the expected result of a save; (9,
// 3) announces six rows that do not follow.
Bytes recordsAfterCount(std::uint32_t count, std::uint32_t records) {
    std::vector<IntensityRow> rows;
    for (std::uint32_t i = 0; i < records; ++i) rows.push_back(ownTalbotRow(i));
    return fileOf(count, rows);
}

// The expected texts also settle which reason is given when several apply. The 450 letters x read
// as a count far above 600, yet the save names the end inside row 0. With 601 records really
// present behind a count of 601, the count itself is the reason.
INSTANTIATE_TEST_SUITE_P(
    Files, CarpetFileNotACarpet,
    ::testing::Values(
        NotACarpetFile{"LectureNotes", textOf("My lecture plan\n"), CarpetKind::Talbot, "the file ends inside row 0"},
        NotACarpetFile{"LongerText", textOf(std::string(450, 'x')), CarpetKind::Diffraction,
                       "the file ends inside row 0"},
        NotACarpetFile{"ThreeBytes", Bytes{1, 2, 3}, CarpetKind::Talbot, "the file ends inside the row count"},
        NotACarpetFile{"ZeroCountThenFiftyRecords", recordsAfterCount(0, 50), CarpetKind::Talbot,
                       std::to_string(50 * kRowRecordBytes) + " bytes after the counted rows"},
        NotACarpetFile{"ZeroCountThenFiftyRecordsAsDiffraction", recordsAfterCount(0, 50), CarpetKind::Diffraction,
                       std::to_string(50 * kRowRecordBytes) + " bytes after the counted rows"},
        NotACarpetFile{"CountBeyondItsRecords", recordsAfterCount(9, 3), CarpetKind::Talbot,
                       "the file ends inside row 3"},
        NotACarpetFile{"CountAboveACarpet", recordsAfterCount(601, 601), CarpetKind::Diffraction,
                       "a row count of 601, more than a carpet's 600"},
        NotACarpetFile{"BytesAfterTheRows",
                       [] {
                           Bytes b = recordsAfterCount(2, 2);
                           // A single byte is enough: the size has to match the count exactly, or
                           // the file holds something that a save would destroy.
                           b.push_back(0);
                           return b;
                       }(),
                       CarpetKind::Talbot, "1 bytes after the counted rows"},
        NotACarpetFile{"RefusedRow",
                       [] {
                           IntensityRow bad = ownTalbotRow(1);
                           // The row is recognised as the program's own, so the reason names the
                           // sample and not the producer.
                           bad.samples[3] = kNaN;
                           return fileOf(2, {ownTalbotRow(0), bad});
                       }(),
                       CarpetKind::Talbot, "row 1: a sample outside 0 … 1"},
        NotACarpetFile{"AnotherProducersTalbotCarpet", fileOf(1, {craftedRow(0)}), CarpetKind::Talbot,
                       "row 0 is not this program's Talbot carpet row"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarpetFile, AMissingOrEmptyFileOrACarpetCutShortInItsLastRecordIsReplaced) {
    fill(3, [](int i) { return ownTalbotRow(static_cast<std::uint32_t>(i)); });
    const Bytes ours = recordsAfterCount(3, 3);
    Bytes cut = recordsAfterCount(3, 3);
    // One byte short, inside the last row counted. Such a file still passes as a carpet, unlike
    // the case above with nine rows counted and three present, where the end lies before the last
    // row.
    cut.resize(cut.size() - 1);
    struct Case {
        const char* name;
        // No value stands for no file at all, which is not the same case as a file without bytes.
        std::optional<Bytes> stored;
    };
    for (const Case& c : {Case{"missing", std::nullopt}, Case{"empty", Bytes{}}, Case{"cut in its last record", cut},
                          Case{"the same carpet", ours}}) {
        // Each case starts without the file the previous one saved. Removing a name that is not
        // there is no error.
        fs::remove(path("talbot_carpet.dat"));
        if (c.stored) put(path("talbot_carpet.dat"), *c.stored);
        EXPECT_TRUE(checkCarpetTarget(path("talbot_carpet.dat"), CarpetKind::Talbot).saved()) << c.name;
        const CarpetSave save = saveCarpet(path("talbot_carpet.dat"), 3, table);
        EXPECT_TRUE(save.saved()) << c.name << ": " << carpetSaveText(save);
        EXPECT_TRUE(get(path("talbot_carpet.dat")) == ours) << c.name;
    }
}

// The program's way with a Talbot file that another producer made: the carpet grows in memory,
// and every save leaves the file as the user put it there.
TEST_F(CarpetFile, TalbotFileWithAForeignRowIsNeverReplaced) {
    const Bytes stored = fileOf(3, {ownTalbotRow(0), ownTalbotRow(1), craftedRow(2)});
    put(path("talbot_carpet.dat"), stored);
    const CarpetLoad load = loadCarpet(path("talbot_carpet.dat"), CarpetKind::Talbot, count, table);
    ASSERT_EQ(load.stop, CarpetStop::Foreign) << carpetLoadText(load);
    ASSERT_EQ(count, 2u);
    // The load kept rows 0 and 1, so the growth starts at row 2 with the program's own row in
    // place of the foreign one. The saves of 3 and then of 4 rows are both refused, since the
    // stored row 2 is judged anew each time.
    for (std::uint32_t next = count; next < 4; ++next) {
        table[next] = std::make_unique<IntensityRow>(ownTalbotRow(next));
        const CarpetSave save = saveCarpet(path("talbot_carpet.dat"), next + 1, table);
        EXPECT_EQ(save.status, SaveStatus::NotACarpet) << "row " << next << ": " << carpetSaveText(save);
    }
    EXPECT_TRUE(get(path("talbot_carpet.dat")) == stored);
}

#ifndef _WIN32
// POSIX only, like the cases below up to ASaveFindingTheLockHeld: FIFOs, links and an ordinary user.
TEST_F(CarpetFile, LeavesWhatIsNotARegularFileAndWritesThroughALink) {
    fill(1, craftedRow);
    fs::create_directory(path("folder.dat"));
    ::mkfifo(path("fifo.dat").c_str(), 0644);
    // The target does not exist, so writing through this link would create a file the user never
    // had. The check on none.dat below makes sure that it stays absent.
    fs::create_symlink(path("none.dat"), path("dangling.dat"));
    for (const char* name : {"folder.dat", "fifo.dat", "dangling.dat"}) {
        const CarpetSave save = saveCarpet(path(name), 1, table);
        EXPECT_EQ(save.status, SaveStatus::NotRegular) << name << ": " << carpetSaveText(save);
        EXPECT_EQ(checkCarpetTarget(path(name), CarpetKind::Talbot).status, SaveStatus::NotRegular) << name;
    }
    EXPECT_TRUE(fs::is_directory(path("folder.dat")));
    EXPECT_TRUE(fs::is_fifo(path("fifo.dat")));
    EXPECT_TRUE(fs::is_symlink(path("dangling.dat")));
    EXPECT_FALSE(fs::exists(path("none.dat")));

    fs::create_directory(path("shared"));
    // The link's target starts as a valid carpet of no rows, which a save may replace.
    put(path("shared/carpet.dat"), fileOf(0, {}));
    fs::create_symlink(path("shared/carpet.dat"), path("link.dat"));
    ASSERT_TRUE(saveCarpet(path("link.dat"), 1, table).saved());
    EXPECT_TRUE(fs::is_symlink(path("link.dat"))) << "the link is kept";
    EXPECT_EQ(fs::file_size(path("shared/carpet.dat")), carpetFileBytes(1)) << "the file it names is replaced";

    // The table holds row 0 only. Overwrite rules out the stored rows as the reason, so the empty
    // slot 1 is what fails the save, and the file still has the size of one row afterwards.
    const CarpetSave incomplete = saveCarpet(path("link.dat"), 2, table, {.stored = StoredRows::Overwrite});
    EXPECT_EQ(incomplete.status, SaveStatus::Failed) << "row 1 is missing";
    EXPECT_EQ(fs::file_size(path("shared/carpet.dat")), carpetFileBytes(1));
    // A save does not make the folder it is to write in.
    EXPECT_EQ(saveCarpet(path("no/such/dir.dat"), 1, table).status, SaveStatus::Failed);
}

// Root writes any file, so the check runs as an ordinary user who owns the folder: a rename there
// would succeed, only the file's own mode forbids the write.
TEST_F(CarpetFile, WriteProtectedFileIsNotReplaced) {
    const Bytes stored = fileOf(1, {ownTalbotRow(0)});
    put(path("talbot_carpet.dat"), stored);
    // Mode 0444: readable by everyone, so the save can judge the contents and still has to notice
    // that it may not write.
    fs::permissions(path("talbot_carpet.dat"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fill(2, [](int i) { return ownTalbotRow(static_cast<std::uint32_t>(i)); });
    const std::string target = path("talbot_carpet.dat");
    const std::optional<int> result = test::runAsOrdinaryUser(
        [&] {
            // The result 1 is kept for a wrong verdict of the check. The save's status is moved up
            // by 10, so the two cannot be mistaken for each other.
            if (checkCarpetTarget(target, CarpetKind::Talbot).status != SaveStatus::WriteProtected) return 1;
            return static_cast<int>(saveCarpet(target, 2, table).status) + 10;
        },
        folder.path());
    if (!result) GTEST_SKIP() << "no ordinary user to run as";
    EXPECT_EQ(*result, static_cast<int>(SaveStatus::WriteProtected) + 10)
        << "checkCarpetTarget (1) or saveCarpet (10 + status) did not see the protection";
    EXPECT_TRUE(get(target) == stored) << "the protected file was replaced";
    // Neither a temporary nor a lock file is left by the refused save.
    EXPECT_EQ(entries(), (std::set<std::string>{"talbot_carpet.dat"}));
}
#endif

using test::HeldLock;

// A save never waits for another: finding the lock held, it leaves the file and says so, and the next
// save goes ahead.
TEST_F(CarpetFile, ASaveFindingTheLockHeldLeavesTheFileForItsNextSave) {
    fill(2, [](int i) { return ownTalbotRow(static_cast<std::uint32_t>(i)); });
    const std::string target = path("talbot_carpet.dat");
    put(target, recordsAfterCount(1, 1));
    {
        // Held until the end of this block. The name is the carpet's with a dot before it and the
        // marker after it; a lock on any other name would not meet the save, and it would succeed.
        const HeldLock other(path(".talbot_carpet.dat.wavedemo-lock"));
        // Without this check a lock that could not be taken would look like a save that ignores
        // locks.
        ASSERT_TRUE(other.locked);
        const auto start = std::chrono::steady_clock::now();
        const CarpetSave busy = saveCarpet(target, 2, table);
        // Half a second is ample for a save of two rows but short for one that waits for the
        // holder, who does not let go before the block ends.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << "the save waited";
        EXPECT_EQ(busy.status, SaveStatus::Busy) << carpetSaveText(busy);
        EXPECT_EQ(carpetSaveText(busy), "another save holds the lock file " + path(".talbot_carpet.dat.wavedemo-lock"))
            << "the message names the lock file";
        EXPECT_TRUE(get(target) == recordsAfterCount(1, 1)) << "the file changed while another save held the lock";
    }
    // The same rows again, now that the lock is released: Busy left nothing behind that stops the
    // next try.
    EXPECT_TRUE(saveCarpet(target, 2, table).saved());
    EXPECT_TRUE(get(target) == recordsAfterCount(2, 2));
    EXPECT_EQ(entries(), withLockFile({"talbot_carpet.dat"})) << "on POSIX systems the lock file goes with its holder";
}

// Some FUSE and NFS mounts refuse locks: saving goes on without one, and says so once.
TEST_F(CarpetFile, WhereTheFileSystemRefusesLocksSavesGoOnAndSaySoOnce) {
    fill(3, [](int i) { return ownTalbotRow(static_cast<std::uint32_t>(i)); });
    const std::string target = path("talbot_carpet.dat");
    ::testing::internal::CaptureStderr();
    // All three saves run in one process, because the warning is counted over them: each has to go
    // ahead without the lock, and only the first may say so.
    for (std::uint32_t n = 1; n <= 3; ++n) {
        const CarpetSave save = saveCarpet(target, n, table, {.staging = Staging::Named, .refuseLocks = true});
        EXPECT_TRUE(save.saved()) << n << " rows: " << carpetSaveText(save);
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(get(target) == recordsAfterCount(3, 3));
    const std::string warning = "refuses a lock on " + path(".talbot_carpet.dat.wavedemo-lock");
    // Looks for the warning and then for a second one from the next character on, so the test does
    // not depend on whatever else was written to standard error.
    const std::size_t first = said.find(warning);
    EXPECT_NE(first, std::string::npos) << "expected \"" << warning << "\" in: " << said;
    EXPECT_EQ(said.find(warning, first + 1), std::string::npos) << "said more than once: " << said;
    // The plain set on Windows too, where a lock file that can be held would stay.
    EXPECT_EQ(entries(), (std::set<std::string>{"talbot_carpet.dat"})) << "a lock file nobody can hold is removed";
}

#ifndef _WIN32
// POSIX only: another user, and a folder shared with mode 1777.
// What another user may leave under the lock file's name in a folder shared with mode 1777 (a student's
// "touch .talbot_carpet.dat.wavedemo-lock", made unreadable, or made open to all and held with flock): the carpet
// owner's saves all go on, and the program says once which lock file it saves without, naming the lock file and
// not the carpet.
struct LockInTheWay {
    const char* name;
    // Makes it beside the carpet; may return a lock to hold while the carpet's owner saves.
    std::function<std::unique_ptr<HeldLock>(const fs::path& lockFile)> make;
    std::string said; // on standard error, "{}" standing for the lock file; empty: nothing
    friend void PrintTo(const LockInTheWay& l, std::ostream* os) { *os << l.name; }
};

// Does not build on the CarpetFile fixture, because the folder has to be one that several users
// can write to.
class CarpetFileInASharedFolder : public ::testing::TestWithParam<LockInTheWay> {};

TEST_P(CarpetFileInASharedFolder, SavesGoOnAndTheProgramSaysOnceWhichLockFileItSavesWithout) {
    const passwd* nobody = ::getpwnam("nobody");
    if (const std::string why = test::whyNoSharedFolder(); !why.empty()) GTEST_SKIP() << why;
    const test::ProtectedRegularFiles protectedFiles;
    const test::SharedFolder shared;
    ASSERT_TRUE(shared.made());
    const std::string carpet = shared.path("talbot_carpet.dat");
    const std::string lockFile = shared.path(".talbot_carpet.dat.wavedemo-lock");
    const std::string said = shared.path("said");
    put(carpet, recordsAfterCount(1, 1));
    // Made and given away beforehand, since the child opens it as the ordinary user and does not
    // ask for it to be created.
    put(said, {});
    ASSERT_TRUE(test::giveTo(carpet, nobody->pw_uid, nobody->pw_gid) &&
                test::giveTo(said, nobody->pw_uid, nobody->pw_gid));
    // Lives until the test ends, so that the lock is still held while the child saves. It is null
    // in the cases that hold nothing.
    const std::unique_ptr<HeldLock> held = GetParam().make(lockFile);

    const std::optional<int> result = test::runAsOrdinaryUser([&] {
        // The child's standard error goes to a file the parent reads afterwards. The result 100
        // says that this failed, which no save can produce with the numbers used below.
        const int log = ::open(said.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (log < 0 || ::dup2(log, STDERR_FILENO) < 0) return 100;
        auto rows = std::make_unique<CarpetTable>();
        // Three saves in the one child, since a message said once is once in a process. The carpet
        // grows from 1 to 3 rows, so the last save's bytes differ from those of the first two.
        for (std::uint32_t n = 1; n <= 3; ++n) {
            (*rows)[n - 1] = std::make_unique<IntensityRow>(ownTalbotRow(n - 1));
            const CarpetSave save = saveCarpet(carpet, n, *rows);
            // The tens give the save and the units its status: 2 × 10 + 3 = 23 is the second save
            // ending with status 3. Zero is left for the case that all went well.
            if (!save.saved()) return 10 * static_cast<int>(n) + static_cast<int>(save.status);
        }
        return 0;
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, 0) << "save 1, 2 or 3 (the tens) ended with status " << *result % 10;
    EXPECT_TRUE(get(carpet) == recordsAfterCount(3, 3)) << "the carpet holds " << get(carpet).size() << " bytes";
    const Bytes text = get(said);
    std::string message(text.begin(), text.end());
    std::string expected = GetParam().said;
    // The lock file's path is known only once the folder exists, so the expected text carries a
    // two-character mark that is replaced here.
    if (const auto at = expected.find("{}"); at != std::string::npos) expected.replace(at, 2, lockFile);
    if (expected.empty()) {
        EXPECT_EQ(message, "") << "nothing is said of a lock that serves";
        return;
    }
    // Each message ends with a line break, so one line break means one message.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << "not said once: " << message;
    EXPECT_NE(message.find(expected), std::string::npos) << "expected \"" << expected << "\" in: " << message;
    // Takes the lock file's path out before looking for the carpet's, so that what remains can
    // name the carpet only in its own right. Every pass shortens the text, so the loop ends.
    for (auto at = message.find(lockFile); at != std::string::npos; at = message.find(lockFile))
        message.erase(at, lockFile.size());
    EXPECT_EQ(message.find(carpet), std::string::npos) << "the message names the carpet";
}

// Leaves an empty lock file that belongs to another user. The mode is set by chmod, which the
// umask does not touch, so it is exactly the one asked for.
std::unique_ptr<HeldLock> anotherUsersLockFile(const fs::path& file, mode_t mode, bool held) {
    put(file.string(), {});
    ::chmod(file.c_str(), mode);
    // Locked before it is given away, while the file still belongs to the user running the test.
    // The lock belongs to the open file and not to the owner, so it outlasts the change of owner.
    std::unique_ptr<HeldLock> lock = held ? std::make_unique<HeldLock>(file.string()) : nullptr;
    test::giveTo(file, test::kAnotherUser, test::kAnotherUser);
    return lock;
}

INSTANTIATE_TEST_SUITE_P(
    LockFiles, CarpetFileInASharedFolder,
    ::testing::Values(LockInTheWay{"TouchedByAnotherUser",
                                   [](const fs::path& f) { return anotherUsersLockFile(f, 0644, false); }, ""},
                      LockInTheWay{"AnotherUsersUnreadable",
                                   [](const fs::path& f) { return anotherUsersLockFile(f, 0600, false); },
                                   "cannot open the lock file {} (Permission denied); saving carpets without it"},
                      LockInTheWay{"AnotherUsersOpenToAllAndHeld",
                                   [](const fs::path& f) { return anotherUsersLockFile(f, 0666, true); },
                                   "the lock file {} belongs to another user, who holds it; saving carpets without it"},
                      LockInTheWay{"AnotherUsersFifo",
                                   [](const fs::path& f) -> std::unique_ptr<HeldLock> {
                                       ::mkfifo(f.c_str(), 0666);
                                       test::giveTo(f, test::kAnotherUser, test::kAnotherUser);
                                       // A FIFO is in the way by its type alone, so no lock is
                                       // held on it.
                                       return nullptr;
                                   },
                                   "the lock file {} is a FIFO, not a regular file; saving carpets without it"}),
    [](const auto& info) { return std::string(info.param.name); });
#endif

// "cp backup.dat talbot_carpet.dat" while the carpet grows, landing between a save's judgement of the file and its
// rename: the save leaves the copy as it is and is tried again (Busy), and the next save judges the copy, taking
// over the further rows of a backup instead of taking the carpet back to fewer, and leaving a text alone.
TEST_F(CarpetFile, ACopyOverTheFileDuringASaveIsLeftAsItIsAndJudgedByTheNextSave) {
    const std::string target = path("talbot_carpet.dat");
    put(target, recordsAfterCount(3, 3));
    fill(4, [](int i) { return ownTalbotRow(static_cast<std::uint32_t>(i)); });
    const Bytes backup = recordsAfterCount(6, 6);
    // The hook runs after the save has judged the three stored rows as replaceable and before its
    // rename, so the copy lands in that gap each time and not by luck.
    const CarpetSave copied = saveCarpet(target, 4, table, {.beforeReplacing = [&] { put(target, backup); }});
    EXPECT_EQ(copied.status, SaveStatus::Busy) << carpetSaveText(copied);
    EXPECT_EQ(carpetSaveText(copied), "another program wrote it during this save; left as it is");
    EXPECT_TRUE(get(target) == backup) << "the backup was replaced: " << get(target).size() << " bytes now";
    // The save now judges the backup: its rows 0 to 3 are those of the table, and rows 4 and 5 go
    // beyond it. The file keeps all six, so its bytes are still the backup's, and the two further
    // rows are handed to the caller.
    const CarpetSave next = saveCarpet(target, 4, table);
    EXPECT_TRUE(next.saved()) << carpetSaveText(next);
    EXPECT_EQ(next.adopted.size(), 2u) << "rows 4 and 5 of the backup";
    EXPECT_TRUE(get(target) == backup);

    // The adopted rows were handed back in the result and not put into the table, so slots 4 and 5
    // are filled here before six rows can be saved.
    fill(6, [](int i) { return ownTalbotRow(static_cast<std::uint32_t>(i)); });
    const Bytes notes = textOf("My lecture plan\n");
    // The same gap with named staging, so a temporary with a name of its own exists at that
    // moment; the list of entries at the end shows that it was removed.
    const CarpetSave overwritten =
        saveCarpet(target, 6, table, {.staging = Staging::Named, .beforeReplacing = [&] { put(target, notes); }});
    EXPECT_EQ(overwritten.status, SaveStatus::Busy) << carpetSaveText(overwritten);
    EXPECT_TRUE(get(target) == notes);
    // Busy concerned only the change during the save. Now the text itself is judged, and it is not
    // a carpet.
    EXPECT_EQ(saveCarpet(target, 6, table).status, SaveStatus::NotACarpet);
    EXPECT_TRUE(get(target) == notes);
    EXPECT_EQ(entries(), withLockFile({"talbot_carpet.dat"}));
}

// The program grows the carpet on screen while wavecarpet prepares the same file, or two instances of
// the program grow it in one folder: each saver adopts the rows the file holds beyond its own, so the
// count on disk never goes back and both end with the whole carpet.
TEST_F(CarpetFile, TwoSaversOfOneFileNeverLowerItsCountAndBothEndWithTheWholeCarpet) {
    constexpr std::uint32_t kRows = 150;
    // The other saver runs in a process of its own: forked, or on Windows this test started again in its folder.
#ifdef _WIN32
    const fs::path base = test::childFolder().empty() ? folder.path() : pathFromUtf8(test::childFolder());
#else
    const fs::path base = folder.path();
#endif
    const std::string target = utf8Of(base / "talbot_carpet.dat");
    // Read as the program reads, sharing deletion, so that the reading never holds up a save on Windows.
    const auto countOnDisk = [&] {
        RegularFile file = RegularFile::openForReading(target);
        unsigned char bytes[4] = {};
        // A file that cannot be opened or is shorter than a count reads as 0. That is right before
        // the first save, and later it makes a name that vanished or a file cut short for a moment
        // look like a count that went back.
        if (!file.opened() || file.readAt(bytes, 4, 0) != FileRead::Done) return std::uint32_t{0};
        // The first three bytes are promoted to int, where shifts up to 16 fit. The top byte is
        // widened to an unsigned 32-bit number first, so that a shift by 24 cannot reach a sign
        // bit.
        return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t{bytes[3]} << 24;
    };
    // One saver: appends its next own row and saves, adopting what the file holds beyond; returns 0 when
    // it holds all rows, the file holds them too and the count it read back never went down.
    const auto grow = [&](int pauseMicroseconds) {
        // Each saver has a table of its own and shares nothing with the other but the file.
        auto rows = std::make_unique<CarpetTable>();
        std::uint32_t count = 0, seen = 0;
        int failures = 0;
        while (count < kRows) {
            (*rows)[count] = std::make_unique<IntensityRow>(ownTalbotRow(count));
            ++count;
            CarpetSave save = saveCarpet(target, count, *rows);
            // A Busy save on the way needs no second try, because the save of the next row carries
            // its rows too. After the last row no further save follows, so that one is repeated up
            // to 2000 times with pauses of 500 µs, at least a second in all.
            for (int tries = 0; count == kRows && save.status == SaveStatus::Busy && tries < 2000; ++tries) {
                std::this_thread::sleep_for(std::chrono::microseconds(500));
                save = saveCarpet(target, count, *rows);
            }
            if (!save.saved() && save.status != SaveStatus::Busy) ++failures;
            // Takes over the rows the other saver is ahead by. A saver with 10 rows that finds 25
            // in the file gets 15, its count becomes 25, and the next row it appends is row 25.
            // Without this it would compute rows the file already holds.
            for (auto& row : save.adopted) (*rows)[count++] = std::move(row);
            const std::uint32_t onDisk = countOnDisk();
            // Ends at once with 2: a count lower than one already seen means that a save replaced
            // more rows by fewer.
            if (onDisk < seen) return 2;
            seen = onDisk;
            std::this_thread::sleep_for(std::chrono::microseconds(pauseMicroseconds));
        }
        // Failures come first, so a saver that reached the whole carpet in spite of a failed save
        // still reports 3. Otherwise the last count read back decides between 0 and 4.
        return failures ? 3 : seen == kRows ? 0 : 4;
    };
#ifdef _WIN32
    // In the process started as the other saver the test ends here with the result of grow, before
    // the rounds below could start further processes. The role is the pause in microseconds.
    if (const std::string role = test::childRole(); !role.empty()) test::dieAt(grow(std::stoi(role)));
#endif
    // The pauses of the two savers change from round to round, 0 and 500 µs in the first and 150
    // and 1100 µs in the last, so that they meet at different points of a save.
    for (int round = 0; round < 4; ++round) {
        fs::remove(pathFromUtf8(target));
#ifdef _WIN32
        test::SelfAsChild fast(std::to_string(round * 50), utf8Of(base));
        ASSERT_TRUE(fast.started());
#else
        // Forked before the watcher thread starts, so the child is copied from a process in which
        // this test has no second thread running. It leaves by _exit, which runs neither
        // destructors nor exit handlers of the copied test.
        const pid_t fast = ::fork();
        ASSERT_GE(fast, 0);
        if (fast == 0) ::_exit(grow(round * 50));
#endif
        // A third reader watches the count while both save.
        std::atomic<bool> done{false};
        // Plain integers are enough: the watcher alone touches them while it runs, and they are
        // read after the join.
        std::uint32_t highest = 0, lowered = 0;
        std::thread watcher([&] {
            while (!done) {
                const std::uint32_t now = countOnDisk();
                // Keeps the largest step back and not just the fact, for the failure message.
                // highest never falls, so a count that stays low goes on being measured against
                // the peak.
                if (now < highest) lowered = std::max(lowered, highest - now);
                highest = std::max(highest, now);
#ifdef _WIN32
                // Where Windows cannot replace a name whose file is open (Wine, FAT, before Windows 10 1709), a
                // reader that never lets go would hold every save up: this one looks a thousand times a second.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
#endif
            }
        });
        // The second saver is this process itself, so the test goes on only when its own carpet is
        // whole or it has given up.
        const int slow = grow(500 + round * 200);
#ifdef _WIN32
        const long status = fast.waitForExit(std::chrono::minutes(2));
        const bool fastDone = status == 0;
#else
        int status = 0;
        ::waitpid(fast, &status, 0);
        const bool fastDone = WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
        // Set only after both savers have ended, so the watcher sees the whole contest. The join
        // has to come before its numbers are read.
        done = true;
        watcher.join();
        EXPECT_EQ(lowered, 0u) << "round " << round << ": the count on disk went back by up to " << lowered << " rows";
        EXPECT_EQ(slow, 0) << "round " << round << ": the slower saver (2: the count on disk went back, "
                           << "3: a save failed, 4: the file does not hold the whole carpet)";
        EXPECT_TRUE(fastDone) << "round " << round << ": the faster saver ended with " << status;
        // A fresh table and count that hide the fixture's. The load judges each of the 150 rows,
        // which the count on disk alone does not do.
        auto table = std::make_unique<CarpetTable>();
        std::uint32_t loaded = 0;
        const CarpetLoad load = loadCarpet(target, CarpetKind::Talbot, loaded, *table);
        EXPECT_TRUE(load.complete() && loaded == kRows) << loaded << " rows: " << carpetLoadText(load);
        EXPECT_EQ(entries(), withLockFile({"talbot_carpet.dat"}));
    }
}

// [The carpets of the earlier scale]

// The program's Talbot carpet as it computed it at its earlier scale, before it showed the set-up it computes: none
// of its rows loads now, and a save sets it aside once, beside it under a name no sweep of temporaries matches,
// before the new carpet takes its place. A second link or, where the file system has none, a copy.
struct EarlierCache {
    const char* name;
    StoredRows stored;
    // Makes the save do without a second link, so the earlier carpet has to be copied instead.
    bool refuseLinks;
    friend void PrintTo(const EarlierCache& c, std::ostream* os) { *os << c.name; }
};

class CarpetFileEarlierCache : public CarpetFile, public ::testing::WithParamInterface<EarlierCache> {};

TEST_P(CarpetFileEarlierCache, IsSetAsideOnceUnderANameOfItsOwnAndTheNewCarpetIsSavedInItsPlace) {
    const EarlierCache& c = GetParam();
    const std::string target = path("talbot_carpet.dat");
    const std::string aside = path("talbot_carpet.dat.earlier-scale");
    const Bytes earlier = test::carpetFileOf(test::earlierScaleTalbotRows(3));
    put(target, earlier);
    // Mode 0640, unlike what new files usually get, so that the check below can tell whether the
    // carpet set aside kept its permissions when it was copied as well as when it was linked.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    const CarpetLoad load = loadCarpet(target, CarpetKind::Talbot, count, table);
    EXPECT_EQ(count, 0u) << "no row of the earlier scale loads";
    EXPECT_STREQ(stopName(load.stop), "EarlierScale");
    EXPECT_TRUE(load.earlierScale);
    EXPECT_EQ(carpetLoadText(load), "row 0 is this program's Talbot carpet row of its earlier scale");
    EXPECT_TRUE(checkCarpetTarget(target, CarpetKind::Talbot).saved()) << "a save may replace it";

    fill(3, [](int i) { return ownTalbotRow(static_cast<std::uint32_t>(i)); });
    const SaveRules rules{.stored = c.stored, .refuseLinks = c.refuseLinks};
    ::testing::internal::CaptureStderr();
    // The first save meets the earlier carpet and sets it aside. The second finds the new one in
    // its place and has nothing to set aside, so its setAside is empty and no second message may
    // appear.
    const CarpetSave first = saveCarpet(target, 2, table, rules);
    const CarpetSave second = saveCarpet(target, 3, table, rules);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(first.saved()) << carpetSaveText(first);
    EXPECT_EQ(first.setAside, aside);
    EXPECT_TRUE(get(aside) == earlier) << "the earlier carpet set aside as it was";
#ifndef _WIN32
    EXPECT_EQ(fs::status(aside).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
    EXPECT_TRUE(second.saved()) << carpetSaveText(second);
    EXPECT_EQ(second.setAside, "") << "set aside once";
    EXPECT_TRUE(get(target) == recordsAfterCount(3, 3)) << "the new carpet in its place";
    EXPECT_EQ(entries(), withLockFile({"talbot_carpet.dat", "talbot_carpet.dat.earlier-scale"}));
    const std::string says = "talbot_carpet.dat holds the Talbot carpet computed at the program's earlier scale, "
                             "which no longer loads; set aside as " +
                             aside + ", and the carpet is computed anew\n";
    EXPECT_NE(said.find(says), std::string::npos) << said;
    // The first and the last place where the message is found are the same, so it occurs once.
    EXPECT_EQ(said.find(says), said.rfind(says)) << "said once: " << said;
}

INSTANTIATE_TEST_SUITE_P(Saves, CarpetFileEarlierCache,
                         ::testing::Values(EarlierCache{"KeepingTheStoredRows", StoredRows::Keep, false},
                                           EarlierCache{"OverwritingThem", StoredRows::Overwrite, false},
                                           EarlierCache{"WithoutHardLinks", StoredRows::Keep, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarpetFile, AnEarlierCarpetWhoseNameIsTakenGoesUnderTheNextFreeOneAndLeavesWhatHeldTheNamesAlone) {
    const std::string target = path("talbot_carpet.dat");
    const Bytes earlier = test::carpetFileOf(test::earlierScaleTalbotRows(2));
    fill(1, [](int i) { return ownTalbotRow(static_cast<std::uint32_t>(i)); });
    // Another earlier carpet set aside before, a folder and a link to the carpet itself (where the tests can make
    // links; elsewhere a file of other bytes).
    const Bytes older = test::carpetFileOf(test::earlierScaleTalbotRows(1));
    // This name holds an earlier carpet with other contents, one row instead of two, so it cannot
    // serve for the one met now and must not be overwritten.
    put(path("talbot_carpet.dat.earlier-scale"), older);
    fs::create_directory(path("talbot_carpet.dat.earlier-scale-2"));
    // Read through the link, this name would show the very bytes that are to be set aside. It must
    // still count as taken, or the earlier carpet would be lost once its own name is replaced.
    if (kSymbolicLinks)
        fs::create_symlink(target, path("talbot_carpet.dat.earlier-scale-3"));
    else
        put(path("talbot_carpet.dat.earlier-scale-3"), {1, 2, 3});
    put(target, earlier);
    const CarpetSave save = saveCarpet(target, 1, table);
    EXPECT_TRUE(save.saved()) << carpetSaveText(save);
    // The plain name, -2 and -3 are taken, so -4 is the first one free.
    EXPECT_EQ(save.setAside, path("talbot_carpet.dat.earlier-scale-4"));
    EXPECT_TRUE(get(path("talbot_carpet.dat.earlier-scale-4")) == earlier);
    EXPECT_TRUE(get(path("talbot_carpet.dat.earlier-scale")) == older) << "the carpet set aside before";
    EXPECT_TRUE(fs::is_directory(path("talbot_carpet.dat.earlier-scale-2")));
    if (kSymbolicLinks)
        EXPECT_EQ(fs::read_symlink(path("talbot_carpet.dat.earlier-scale-3")), target);
    else
        EXPECT_TRUE(get(path("talbot_carpet.dat.earlier-scale-3")) == (Bytes{1, 2, 3}));
    EXPECT_TRUE(get(target) == recordsAfterCount(1, 1));

    // Every name taken: the carpet stays as it is, and the save is not worth making again.
    put(target, earlier);
    // This name holds the earlier carpet from the save before, and a name that already holds the
    // same bytes would serve again. The loop then takes it up with an empty file like the rest.
    fs::remove(path("talbot_carpet.dat.earlier-scale-4"));
    for (unsigned n = 4; n <= kEarlierScaleNames; ++n) put(path(earlierScaleName("talbot_carpet.dat", n).c_str()), {});
    const CarpetSave taken = saveCarpet(target, 1, table);
    EXPECT_EQ(taken.status, SaveStatus::Failed) << carpetSaveText(taken);
    // The error says why there was no place to set the carpet aside. The names will still be taken
    // at the next try, hence no retry.
    EXPECT_EQ(taken.error, EEXIST);
    EXPECT_EQ(retryOf(taken), SaveRetry::Never);
    EXPECT_TRUE(get(target) == earlier) << "left as it was";
    // The taken names number kEarlierScaleNames, the plain one included; beside them stand the
    // carpet and, on Windows, its lock file.
    EXPECT_EQ(entries().size(), withLockFile({"talbot_carpet.dat"}).size() + kEarlierScaleNames)
        << "nothing but the carpet and the names taken";
}

// The program and wavecarpet meet the earlier carpet at the same moment: the second saver comes while the first
// holds the lock, or, where the file system refuses locks, between the first's setting aside and its rename.
TEST_F(CarpetFile, ASecondSaverMeetingTheEarlierCarpetAtOnceNeitherSetsItAsideTwiceNorLosesARow) {
    const std::string target = path("talbot_carpet.dat");
    const Bytes earlier = test::carpetFileOf(test::earlierScaleTalbotRows(4));
    fill(3, [](int i) { return ownTalbotRow(static_cast<std::uint32_t>(i)); });
    for (const bool locks : {true, false}) {
        SCOPED_TRACE(locks ? "under the lock" : "without locks");
        // The second pass starts from an empty folder: a carpet set aside or a lock file left by
        // the first would change what the savers find.
        for (const auto& entry : fs::directory_iterator(folder.path())) fs::remove_all(entry.path());
        put(target, earlier);
        CarpetSave other;
        ::testing::internal::CaptureStderr();
        const CarpetSave first =
            saveCarpet(target, 2, table, {.staging = Staging::Named, .refuseLocks = !locks, .beforeReplacing = [&] {
                                              // The second save runs inside the first, on the same
                                              // thread, at the moment before the rename. The
                                              // meeting is thus the same on every run and needs no
                                              // timing. It brings three rows against the first
                                              // one's two and has no hook of its own, so it does
                                              // not nest further.
                                              other = saveCarpet(target, 3, table, {.refuseLocks = !locks});
                                          }});
        const std::string said = ::testing::internal::GetCapturedStderr();
        if (locks) {
            EXPECT_TRUE(first.saved()) << carpetSaveText(first);
            // The first saver still holds the lock, so the second stops before it judges the file
            // and sets nothing aside.
            EXPECT_EQ(other.status, SaveStatus::Busy) << "the lock held: " << carpetSaveText(other);
            EXPECT_EQ(other.setAside, "");
            EXPECT_EQ(said.find("set aside as"), said.rfind("set aside as")) << "set aside by one saver: " << said;
        } else {
            // Without a lock the second saver goes all the way: it finds the earlier carpet
            // already set aside with the same bytes, reports that name and puts its three rows in
            // place. The first then sees that the file is no longer the one it judged and gives up
            // its two rows.
            EXPECT_TRUE(other.saved()) << carpetSaveText(other);
            EXPECT_EQ(other.setAside, path("talbot_carpet.dat.earlier-scale")) << "the same name, holding it already";
            EXPECT_EQ(first.status, SaveStatus::Busy) << "the file changed under it: " << carpetSaveText(first);
        }
        // Each saver's next save finds the new carpet: the one with fewer rows takes the other's over.
        const CarpetSave again = saveCarpet(target, 3, table, {.refuseLocks = !locks});
        // Two rows against a file of three: the save succeeds, hands row 2 back to the caller and
        // leaves the count on disk at 3.
        const CarpetSave fewer = saveCarpet(target, 2, table, {.refuseLocks = !locks});
        EXPECT_TRUE(again.saved() && again.setAside.empty()) << carpetSaveText(again);
        EXPECT_TRUE(fewer.saved() && fewer.setAside.empty()) << carpetSaveText(fewer);
        EXPECT_EQ(fewer.adopted.size(), 1u) << "the third row taken over";
        EXPECT_TRUE(get(target) == recordsAfterCount(3, 3));
        EXPECT_TRUE(get(path("talbot_carpet.dat.earlier-scale")) == earlier);
        const std::set<std::string> carpets{"talbot_carpet.dat", "talbot_carpet.dat.earlier-scale"};
        EXPECT_EQ(entries(), locks ? withLockFile(carpets) : carpets) << "a lock file nobody can hold is removed";
    }
}

#ifndef _WIN32
// POSIX only: permission bits and an ordinary user.
// Root writes any file, so these run as an ordinary user who owns the folder.
TEST_F(CarpetFile, AnEarlierCarpetInAWriteProtectedFileOrFolderIsLeftAsItIsAndNothingSetAside) {
    const Bytes earlier = test::carpetFileOf(test::earlierScaleTalbotRows(2));
    // Two separate folders, so that a protected file in a writable folder and a writable file in a
    // protected folder are tested apart.
    fs::create_directory(path("file"));
    fs::create_directory(path("folder"));
    const std::string protectedFile = path("file/talbot_carpet.dat");
    const std::string inProtectedFolder = path("folder/talbot_carpet.dat");
    put(protectedFile, earlier);
    put(inProtectedFolder, earlier);
    // A lock file left there, so that the save gets as far as setting the carpet aside.
    put(path("folder/.talbot_carpet.dat.wavedemo-lock"), {});
    // Mode 0440: the contents can still be read and recognised as the earlier carpet, and only the
    // permission to write is gone.
    fs::permissions(protectedFile, fs::perms::owner_read | fs::perms::group_read);
    fill(1, [](int i) { return ownTalbotRow(static_cast<std::uint32_t>(i)); });
    const std::string lockedFolder = path("folder");
    const std::optional<int> result = test::runAsOrdinaryUser(
        [&] {
            // Done by the child, after the files have been put there. Mode 0555 leaves the folder
            // readable but allows no new names in it, so neither a link nor a copy can be made.
            if (::chmod(lockedFolder.c_str(), 0555) != 0) return 1;
            const CarpetSave file = saveCarpet(protectedFile, 1, table);
            if (file.status != SaveStatus::WriteProtected || retryOf(file) != SaveRetry::Never) return 2;
            const CarpetSave inFolder = saveCarpet(inProtectedFolder, 1, table);
            // Here the file itself may be written, so the status is Failed with the system's error
            // and not WriteProtected.
            if (inFolder.status != SaveStatus::Failed || inFolder.error != EACCES) return 3;
            // Permissions do not change by waiting, so a retry would fail in the same way.
            if (retryOf(inFolder) != SaveRetry::Never) return 4;
            // Gives the folder its write permission back, with a result of its own if that fails.
            return ::chmod(lockedFolder.c_str(), 0755) == 0 ? 0 : 5;
        },
        folder.path());
    if (!result) GTEST_SKIP() << "no ordinary user to run as";
    EXPECT_EQ(*result, 0) << "1: chmod; 2: the write-protected file; 3, 4: the write-protected folder";
    EXPECT_TRUE(get(protectedFile) == earlier);
    EXPECT_TRUE(get(inProtectedFolder) == earlier);
    // The fixture's entries() looks only at the top folder, so the two subfolders need a listing
    // of their own. The parameter hides the fixture's folder.
    const auto entriesOf = [](const std::string& folder) {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
        return names;
    };
    // Nothing was set aside, and no lock file stayed beside the protected carpet either.
    EXPECT_EQ(entriesOf(path("file")), (std::set<std::string>{"talbot_carpet.dat"}));
    EXPECT_EQ(entriesOf(path("folder")),
              (std::set<std::string>{"talbot_carpet.dat", ".talbot_carpet.dat.wavedemo-lock"}));
}
#endif

// Only a whole carpet file of the program's earlier rows is its earlier cache; anything else keeps the rules of
// every other file.
struct NearlyEarlier {
    const char* name;
    Bytes bytes;
    SaveStatus status; // of a save over it
    // Expected twice: as the load's earlierScale flag and as the existence of the file set aside.
    // Load and save thus have to agree on what the earlier carpet is.
    bool setAside;
    friend void PrintTo(const NearlyEarlier& c, std::ostream* os) { *os << c.name; }
};

class CarpetFileNearlyEarlier : public CarpetFile, public ::testing::WithParamInterface<NearlyEarlier> {};

TEST_P(CarpetFileNearlyEarlier, IsSetAsideOnlyWhenEveryRowItHoldsIsTheEarlierScalesAtItsPlace) {
    const NearlyEarlier& c = GetParam();
    const std::string target = path("talbot_carpet.dat");
    put(target, c.bytes);
    std::uint32_t loaded = 0;
    EXPECT_EQ(loadCarpet(target, CarpetKind::Talbot, loaded, table).earlierScale, c.setAside);
    // One own row in slot 0 is all the save below needs, whatever the load did with the table.
    fill(1, [](int i) { return ownTalbotRow(static_cast<std::uint32_t>(i)); });
    ::testing::internal::CaptureStderr();
    const CarpetSave save = saveCarpet(target, 1, table);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(save.status, c.status) << carpetSaveText(save);
    EXPECT_EQ(fs::exists(path("talbot_carpet.dat.earlier-scale")), c.setAside);
    if (!save.saved()) {
        EXPECT_TRUE(get(target) == c.bytes) << "left as it was";
    }
}

// Builds a carpet file from the rows and then lets a change spoil its bytes, so that count and
// contents can be made to disagree. Without a change the file stays well formed.
Bytes earlierThen(std::vector<IntensityRow> rows, const std::function<void(Bytes&)>& change = {}) {
    Bytes bytes = test::carpetFileOf(rows);
    if (change) change(bytes);
    return bytes;
}

// Earlier rows 0 to n − 1 with the one at the given place exchanged; the place must be below n.
// With 3, 1 and earlier row 2 the file holds rows 0, 2, 2: all are of the earlier scale, but one
// is out of place.
std::vector<IntensityRow> earlierRowsWith(std::uint32_t n, std::uint32_t at, const IntensityRow& other) {
    std::vector<IntensityRow> rows = test::earlierScaleTalbotRows(n);
    rows[at] = other;
    return rows;
}

// A carpet of no rows is replaced without being set aside, since it holds nothing to keep. A cut
// in the last record still counts as the earlier carpet, one extra byte does not. The count bytes
// 0x59 and 0x02 read as 601, above the 600 a carpet can have.
INSTANTIATE_TEST_SUITE_P(
    Files, CarpetFileNearlyEarlier,
    ::testing::Values(
        NearlyEarlier{"WholeEarlierCarpet", earlierThen(test::earlierScaleTalbotRows(600)), SaveStatus::Saved, true},
        // What a writer of the earlier program killed in its last record left.
        NearlyEarlier{"LastRecordCutShort",
                      earlierThen(test::earlierScaleTalbotRows(3), [](Bytes& b) { b.resize(b.size() - 100); }),
                      SaveStatus::Saved, true},
        NearlyEarlier{"CountZero", earlierThen({}), SaveStatus::Saved, false},
        NearlyEarlier{"ALaterRowNotOfTheEarlierScale", earlierThen(earlierRowsWith(3, 2, craftedRow(2))),
                      SaveStatus::NotACarpet, false},
        NearlyEarlier{"RowsOutOfPlace", earlierThen(earlierRowsWith(3, 1, earlierScaleTalbotRow(2))),
                      SaveStatus::NotACarpet, false},
        NearlyEarlier{"ADamagedSample",
                      earlierThen(earlierRowsWith(3, 1,
                                                  [] {
                                                      // The row is of the earlier scale and at its place,
                                                      // so the sample alone keeps the file from passing as
                                                      // the earlier carpet.
                                                      IntensityRow r = earlierScaleTalbotRow(1);
                                                      r.samples[5] = kNaN;
                                                      return r;
                                                  }())),
                      SaveStatus::NotACarpet, false},
        NearlyEarlier{"BytesAfterTheRows",
                      earlierThen(test::earlierScaleTalbotRows(2), [](Bytes& b) { b.push_back(0); }),
                      SaveStatus::NotACarpet, false},
        NearlyEarlier{"CountAboveACarpet",
                      earlierThen(test::earlierScaleTalbotRows(1), [](Bytes& b) { b[0] = 0x59, b[1] = 0x02; }),
                      SaveStatus::NotACarpet, false},
        NearlyEarlier{"TheEarlierDiffractionCarpet", earlierThen(test::earlierScaleDiffractionRows(3)),
                      SaveStatus::NotACarpet, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The diffraction carpet wavecarpet wrote at the earlier scale loads whole, said to be of that scale so that the
// screen shows it at its own lengths; a row of the other scale stops the load, so no carpet mixes the two.
TEST_F(CarpetFile, TheEarlierDiffractionCarpetLoadsWholeAsOfItsScaleAndNoRowOfTheOtherScaleJoinsIt) {
    struct Case {
        const char* name;
        std::vector<IntensityRow> rows;
        // What the load reports, which follows row 0: it stays true for a carpet of the earlier
        // scale that is stopped by a later row of the other.
        bool earlierScale;
        std::uint32_t loaded;
        // Empty for a load that ran to the end.
        std::string stop;
    };
    IntensityRow shown = earlierScaleDiffractionRow(2);
    // Only the distance is brought to the other scale and the rest of the row stays as it was,
    // which is enough for the row to stop the load.
    shown.distance *= 1e5; // a row at the lengths shown among them
    std::vector<IntensityRow> mixed = test::earlierScaleDiffractionRows(4);
    mixed[2] = shown;
    // The other way round: the carpet starts with rows that are not of the earlier scale, and a
    // row of the earlier scale stops it.
    std::vector<IntensityRow> others = {craftedRow(0), craftedRow(1), earlierScaleDiffractionRow(2)};
    const Case cases[] = {
        {"the earlier carpet", test::earlierScaleDiffractionRows(600), true, 600, ""},
        {"a row of the lengths shown in it", mixed, true, 2, "row 2 is not of the scale of row 0"},
        {"a row of the earlier carpet after others", others, false, 2, "row 2 is not of the scale of row 0"},
        {"rows of neither", {craftedRow(0), craftedRow(1)}, false, 2, ""},
    };
    for (const Case& c : cases) {
        // Written over the previous case's file. Each load also has to clear the table, which
        // still holds up to 600 rows from the case before.
        put(path("diffraction_carpet.dat"), test::carpetFileOf(c.rows));
        const CarpetLoad load = loadCarpet(path("diffraction_carpet.dat"), CarpetKind::Diffraction, count, table);
        EXPECT_EQ(load.earlierScale, c.earlierScale) << c.name;
        EXPECT_EQ(count, c.loaded) << c.name;
        EXPECT_EQ(carpetLoadText(load), c.stop) << c.name;
    }
    // wavecarpet replaces the earlier diffraction carpet as any other of its kind, setting nothing aside.
    put(path("diffraction_carpet.dat"), test::carpetFileOf(test::earlierScaleDiffractionRows(3)));
    // Two crafted rows, which serve both saves below.
    fill(2, craftedRow);
    const CarpetSave replaced = saveCarpet(path("diffraction_carpet.dat"), 2, table,
                                           {.kind = CarpetKind::Diffraction, .stored = StoredRows::Overwrite});
    EXPECT_TRUE(replaced.saved() && replaced.setAside.empty()) << carpetSaveText(replaced);
    EXPECT_TRUE(get(path("diffraction_carpet.dat")) == fileOf(2, {craftedRow(0), craftedRow(1)}));
    EXPECT_EQ(entries(), withLockFile({"diffraction_carpet.dat"}, "diffraction_carpet.dat"));
    // The earlier Talbot carpet passes as diffraction rows, yet is the program's Talbot carpet all the same.
    put(path("diffraction_carpet.dat"), test::carpetFileOf(test::earlierScaleTalbotRows(2)));
    // Overwrite and the right kind for the file's name do not help: the rows are recognised as the
    // earlier Talbot carpet, and a diffraction save neither replaces it nor sets it aside.
    const CarpetSave save = saveCarpet(path("diffraction_carpet.dat"), 2, table,
                                       {.kind = CarpetKind::Diffraction, .stored = StoredRows::Overwrite});
    EXPECT_EQ(save.status, SaveStatus::NotACarpet);
    EXPECT_EQ(save.detail, "row 0 is this program's Talbot carpet row of its earlier scale");
}

} // namespace
} // namespace wd
