#include "optics/CarpetFile.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>
#include <vector>

namespace wd {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// A row whose every field differs from its neighbours' and from the other rows'.
IntensityRow craftedRow(int seed) {
    IntensityRow row;
    row.sampleCount = 100 + seed;
    for (std::uint32_t k = 0; k < row.sampleCount; ++k) row.samples[k] = std::fmod(0.37 * (k + 1) * (seed + 1), 1.0);
    row.wavelength = 5.5e-7 + seed * 1e-9;
    row.distance = 1e-5 * seed;
    row.screenWidth = 1.28e-4;
    row.samplingFlag = static_cast<std::uint8_t>(seed);
    row.slitCount = 16 + seed;
    row.slitWidth = 1e-6 + seed * 1e-8;
    row.grating = describeSlitGrating(16 + seed, 512, 4e-6 + seed * 1e-8, 1e-6);
    return row;
}

Bytes recordOf(const IntensityRow& row) {
    RowRecord record;
    encodeIntensityRow(row, record);
    return Bytes(record.begin(), record.end());
}

Bytes fileOf(std::uint32_t count, const std::vector<IntensityRow>& rows) {
    Bytes bytes{static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8),
                static_cast<unsigned char>(count >> 16), static_cast<unsigned char>(count >> 24)};
    for (const IntensityRow& row : rows) {
        const Bytes r = recordOf(row);
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    return bytes;
}

class CarpetFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.made()); }

    std::string path(const char* name) const { return folder.path(name); }

    void put(const std::string& file, const Bytes& bytes) const {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static Bytes get(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder.path())) names.push_back(e.path().filename().string());
        return names;
    }

    test::TemporaryFolder folder;
    std::uint32_t count = 12345;
    CarpetTable table;
};

TEST(RowRecord, FieldsSitAtTheirOffsetsLittleEndian) {
    IntensityRow row;
    row.samples[0] = 1.0;
    row.samples[1023] = -2.0;
    row.wavelength = 5e-7;
    row.samplingFlag = 0xAB;
    row.slitCount = 0x01020304;
    row.sampleCount = 0x0A0B0C0D;
    row.grating = describeSlitGrating(0x11223344, 0x55667788, 4e-6, 1e-6);
    row.grating.slitWidth = 0.25;
    const Bytes r = recordOf(row);
    ASSERT_EQ(r.size(), 8257u);
    EXPECT_EQ(Bytes(r.begin(), r.begin() + 8), (Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    EXPECT_EQ(Bytes(r.begin() + 8184, r.begin() + 8192), (Bytes{0, 0, 0, 0, 0, 0, 0, 0xC0}));
    EXPECT_EQ(r[8216], 0xAB);
    EXPECT_EQ(Bytes(r.begin() + 8217, r.begin() + 8221), (Bytes{4, 3, 2, 1}));
    EXPECT_EQ(Bytes(r.begin() + 8221, r.begin() + 8225), (Bytes{0x0D, 0x0C, 0x0B, 0x0A}));
    EXPECT_EQ(Bytes(r.begin() + 8233, r.begin() + 8237), (Bytes{0x44, 0x33, 0x22, 0x11}));
    EXPECT_EQ(Bytes(r.begin() + 8237, r.begin() + 8241), (Bytes{0x88, 0x77, 0x66, 0x55}));
    EXPECT_EQ(Bytes(r.begin() + 8249, r.end()), (Bytes{0, 0, 0, 0, 0, 0, 0xD0, 0x3F}));
}

TEST(RowRecord, StreamRoundTripKeepsEveryFieldAndShortStreamsGiveNoRow) {
    std::stringstream stream;
    ASSERT_TRUE(writeIntensityRow(craftedRow(3), stream));
    RowFault fault = RowFault::SampleCount;
    const auto row = readIntensityRow(stream, &fault);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(fault, RowFault::Valid);
    EXPECT_EQ(recordOf(*row), recordOf(craftedRow(3)));
    EXPECT_TRUE(row->grating.points.empty()) << "loaded rows carry only the grating's description";

    std::stringstream partial(std::string(8256, '\0'));
    EXPECT_EQ(readIntensityRow(partial), nullptr);
}

TEST(RowRecord, ARowOfAll1024SamplesIsAcceptedWithItsLastSample) {
    IntensityRow full = craftedRow(2);
    full.sampleCount = 1024;
    for (std::uint32_t k = 0; k < 1024; ++k) full.samples[k] = (k + 1) / 1024.0;
    std::stringstream stream;
    ASSERT_TRUE(writeIntensityRow(full, stream));
    RowFault fault = RowFault::SampleCount;
    const auto row = readIntensityRow(stream, &fault);
    ASSERT_NE(row, nullptr) << "refused: " << rowFaultText(fault);
    EXPECT_EQ(fault, RowFault::Valid) << rowFaultText(fault);
    EXPECT_EQ(row->sampleCount, 1024u);
    EXPECT_EQ(row->samples[1023], 1.0);
}

TEST_F(CarpetFile, ReadingAndWritingAgainGivesTheSameBytes) {
    const Bytes original = fileOf(3, {craftedRow(0), craftedRow(1), craftedRow(2)});
    put(path("in.dat"), original);
    ASSERT_TRUE(loadCarpet(path("in.dat"), count, table));
    ASSERT_EQ(count, 3u);
    ASSERT_TRUE(saveCarpet(path("out.dat"), count, table));
    const Bytes written = get(path("out.dat"));
    EXPECT_EQ(written.size(), 4u + 8257u * 3u);
    EXPECT_TRUE(written == original) << "written file differs from the one read";
}

TEST_F(CarpetFile, WrittenFileOfNRowsHasFourPlus8257NBytes) {
    for (std::uint32_t n : {0u, 1u, 5u}) {
        for (std::uint32_t i = 0; i < n; ++i)
            table[i] = std::make_unique<IntensityRow>(craftedRow(static_cast<int>(i)));
        ASSERT_TRUE(saveCarpet(path("n.dat"), n, table));
        EXPECT_EQ(fs::file_size(path("n.dat")), 4u + 8257u * n) << n << " rows";
        std::uint32_t loaded = 99;
        EXPECT_TRUE(loadCarpet(path("n.dat"), loaded, table));
        EXPECT_EQ(loaded, n);
    }
}

TEST_F(CarpetFile, MissingFileGivesAnEmptyCarpet) {
    table[0] = std::make_unique<IntensityRow>(craftedRow(0));
    EXPECT_FALSE(loadCarpet(path("absent.dat"), count, table));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(table[0], nullptr) << "the table is replaced, not merged";

    put(path("stub.dat"), Bytes{1, 0});
    EXPECT_FALSE(loadCarpet(path("stub.dat"), count, table));
    EXPECT_EQ(count, 0u);
}

TEST_F(CarpetFile, CountAbove600IsTakenAs600) {
    std::vector<IntensityRow> rows(601, craftedRow(1));
    put(path("big.dat"), fileOf(1000, rows));
    EXPECT_TRUE(loadCarpet(path("big.dat"), count, table));
    EXPECT_EQ(count, 600u);
    EXPECT_NE(table[599], nullptr);
}

TEST_F(CarpetFile, ShortFileKeepsOnlyItsWholeRows) {
    Bytes bytes = fileOf(3, {craftedRow(0), craftedRow(1), craftedRow(2)});
    bytes.resize(4 + 8257 * 2 + 4000);
    put(path("short.dat"), bytes);
    EXPECT_FALSE(loadCarpet(path("short.dat"), count, table));
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(recordOf(*table[1]), recordOf(craftedRow(1)));
    EXPECT_EQ(table[2], nullptr);
}

struct Corruption {
    const char* name;
    std::function<void(IntensityRow&)> apply;
    RowFault fault;
    friend void PrintTo(const Corruption& c, std::ostream* os) { *os << c.name; }
};

class BadRow : public CarpetFile, public ::testing::WithParamInterface<Corruption> {};

TEST_P(BadRow, StopsLoadingAndKeepsTheRowsBefore) {
    IntensityRow bad = craftedRow(1);
    GetParam().apply(bad);
    put(path("bad.dat"), fileOf(3, {craftedRow(0), bad, craftedRow(2)}));
    EXPECT_FALSE(loadCarpet(path("bad.dat"), count, table));
    EXPECT_EQ(count, 1u) << GetParam().name;
    EXPECT_EQ(table[1], nullptr);
    EXPECT_EQ(table[2], nullptr);

    std::stringstream stream;
    writeIntensityRow(bad, stream);
    RowFault fault = RowFault::Valid;
    EXPECT_EQ(readIntensityRow(stream, &fault), nullptr);
    EXPECT_EQ(fault, GetParam().fault) << rowFaultText(fault);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Faults, BadRow,
    ::testing::Values(
        Corruption{"NoSamples", [](IntensityRow& r) { r.sampleCount = 0; }, RowFault::SampleCount},
        Corruption{"TooManySamples", [](IntensityRow& r) { r.sampleCount = 1025; }, RowFault::SampleCount},
        Corruption{"NaNInUnusedSample", [](IntensityRow& r) { r.samples[1000] = kNaN; }, RowFault::NonFinite},
        Corruption{"InfiniteDistance", [](IntensityRow& r) { r.distance = kInf; }, RowFault::NonFinite},
        Corruption{"NaNGratingPeriod", [](IntensityRow& r) { r.grating.period = kNaN; }, RowFault::NonFinite},
        Corruption{"ZeroScreen", [](IntensityRow& r) { r.screenWidth = 0; }, RowFault::ScreenWidth},
        Corruption{"NegativeScreen", [](IntensityRow& r) { r.screenWidth = -1e-4; }, RowFault::ScreenWidth},
        Corruption{"ZeroWavelength", [](IntensityRow& r) { r.wavelength = 0; }, RowFault::Wavelength},
        Corruption{"NoSlits", [](IntensityRow& r) { r.grating.slitCount = 0; }, RowFault::GratingSize},
        // 2^16 × 2^16 wraps to 0 in 32 bits; the check must not.
        Corruption{"WrappingGrating", [](IntensityRow& r) { r.grating.slitCount = r.grating.pointsPerSlit = 65536; },
                   RowFault::GratingSize},
        Corruption{"HugeGrating",
                   [](IntensityRow& r) {
                       r.grating.slitCount = 4096;
                       r.grating.pointsPerSlit = 512;
                   },
                   RowFault::GratingSize}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarpetFile, FailedSaveLeavesTheOldFileAndNoTemporary) {
    const Bytes old = fileOf(1, {craftedRow(4)});
    put(path("carpet.dat"), old);
    table[0] = std::make_unique<IntensityRow>(craftedRow(0));
    EXPECT_FALSE(saveCarpet(path("carpet.dat"), 2, table)) << "row 1 is missing";
    EXPECT_TRUE(get(path("carpet.dat")) == old);

    fs::create_directory(path("occupied.dat")); // the rename over a directory fails
    EXPECT_FALSE(saveCarpet(path("occupied.dat"), 1, table));
    EXPECT_EQ(entries().size(), 2u) << "a temporary was left behind";
    EXPECT_FALSE(saveCarpet(path("no/such/dir.dat"), 1, table));
}

// A writer killed at random moments must leave either the old or the new complete file.
TEST_F(CarpetFile, KilledSaveNeverLeavesAPartialTarget) {
    CarpetTable small, large;
    small[0] = std::make_unique<IntensityRow>(craftedRow(0));
    for (int i = 0; i < 200; ++i) large[i] = std::make_unique<IntensityRow>(craftedRow(i % 7));
    const std::string target = path("talbot_carpet.dat");
    ASSERT_TRUE(saveCarpet(target, 1, small));
    const Bytes smallBytes = get(target);
    ASSERT_TRUE(saveCarpet(target, 200, large));
    const Bytes largeBytes = get(target);

    for (int round = 0; round < 8; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) saveCarpet(target, i % 2 ? 200 : 1, i % 2 ? large : small);
        }
        ::usleep(3000 + 2500 * round);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const Bytes now = get(target);
        EXPECT_TRUE(now == smallBytes || now == largeBytes)
            << "round " << round << ": target has " << now.size() << " bytes";
    }
}

} // namespace
} // namespace wd
