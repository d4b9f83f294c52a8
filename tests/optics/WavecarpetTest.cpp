/*
 * Tests carpet files from both ends: the wavecarpet tool is run as a separate process and judged
 * by its exit status and files, while RowBuilder, the loader and the PNG encoder are called
 * directly. Computed rows are held against independent results, namely the worker's computeRow and
 * a plain sum over sources, and PNG bytes are decoded again with zlib. One test reads the staged
 * diffraction_carpet.dat, which must already be in the run directory.
 */
#include "optics/CarpetFile.h"
#include "optics/RowComputation.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/wavecarpet/CarpetPlan.h"
#include "tools/wavecarpet/PngImage.h"
#include "tools/wavecarpet/RowBuilder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace wd {
namespace {

namespace fs = std::filesystem;
const std::string kTool = std::string(WAVEDEMO_RUN_DIR) + "/wavecarpet";

// Returns true for every sample, so computeRow is never asked to break off and must run its row to
// the end.
class SilentObserver final : public SampleObserver {
public:
    bool sampleDone(double) override { return true; }
};

// Exit status of the tool with these arguments, its output discarded.
int runTool(const std::string& arguments) {
    // std::system returns a wait status, not the exit code, so it has to be unpacked. A tool
    // killed by a signal gives −1, which matches none of the expected codes 0, 1 and 2.
    const int status = std::system((kTool + " " + arguments + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Wavecarpet : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without its
    // folder.
    void SetUp() override { ASSERT_TRUE(folder.made()); }
    std::string path(const char* name) const { return folder.path(name); }

    test::TemporaryFolder folder;
};

TEST(RowBuilder, ThreadedRowsAreBitForBitTheWorkersRows) {
    SilentObserver observer;
    const RowBuilder builder(3);
    // Talbot row 0 lies at distance 0, in the slit plane, while the other two rows lie away from
    // it.
    for (auto [kind, index] : {std::pair{CarpetKind::Talbot, 7u}, std::pair{CarpetKind::Talbot, 0u},
                               std::pair{CarpetKind::Diffraction, 450u}}) {
        const CalculationJob job = carpetRowJob(kind, index);
        IntensityRow worker, built;
        ASSERT_TRUE(computeRow(job, worker, observer));
        builder.build(job, built);
        RowRecord a, b;
        encodeIntensityRow(worker, a);
        encodeIntensityRow(built, b);
        // Equality is exact, on the encoded records. Floating-point addition is not associative,
        // so splitting the sum among threads in a way that changes its order could already fail
        // here.
        EXPECT_TRUE(a == b) << "row " << index << " differs from the worker's";
    }
}

// Plain double loop over sources placed by hand: no library kernel and no mirror involved.
std::vector<double> directRow(double z) {
    const int slits = 16, perSlit = 512, n = 800;
    // The lengths are rounded to single precision before widening. Paths reach well over a hundred
    // wavelengths, so slightly different constants would shift the phases of the sum.
    const double d = static_cast<double>(4e-6f), w = static_cast<double>(1e-6f);
    const double e = 16 * static_cast<double>(8e-6f), lambda = 5.499999957692125e-07;
    const double twoPi = 6.2831854820251465; // the program's single-precision 2π
    std::vector<double> sources;
    for (int i = 0; i < slits; ++i)
        for (int j = 0; j < perSlit; ++j) sources.push_back((i - 7.5) * d - w / 2 + (j + 1) * w / (perSlit + 1));
    // Every sample at its own x_k, the right half included: no mirror to trust.
    std::vector<double> row(n, 0.0);
    for (int k = 0; k < n; ++k) {
        // Samples are e / n = 1.6e-7 apart and start at the left edge, so k = 400 falls on the
        // axis and the right edge itself is not sampled.
        const double x = -e / 2 + k * (e / n);
        double a = 0, b = 0;
        for (double s : sources) {
            const double r = std::hypot(s - x, z);
            // Each source adds a wave of amplitude 1 / r and phase 2πr / λ; a and b collect its
            // real and imaginary parts, and the intensity is a² + b².
            a += std::cos(twoPi * r / lambda) / r;
            b += std::sin(twoPi * r / lambda) / r;
        }
        row[k] = a * a + b * b;
    }
    const double m = *std::max_element(row.begin(), row.end());
    for (double& v : row) v /= m;
    return row;
}

TEST_F(Wavecarpet, TalbotRowsAgreeWithADirectSum) {
    const std::string file = path("talbot.dat");
    ASSERT_EQ(runTool("talbot " + file + " --rows 3 --threads 2"), 0);
    // A 4-byte row count comes first, then records of 8257 bytes each, so three rows make 24775
    // bytes.
    ASSERT_EQ(fs::file_size(file), 4u + 8257u * 3);
    ASSERT_EQ(runTool("talbot " + file + " --rows 4 --threads 2"), 0) << "extending the file";
    std::uint32_t count = 0;
    auto table = std::make_unique<CarpetTable>();
    ASSERT_TRUE(loadCarpet(file, count, *table));
    ASSERT_EQ(count, 4u);
    // The Talbot length 2d² / λ is about 5.82e-5 and is divided into 300 steps, which puts row 3
    // near 5.82e-7.
    const double zT = 2 * std::pow(static_cast<double>(4e-6f), 2) / 5.499999957692125e-07;
    // Row 1 is there after the first run, row 3 only after the extension, so both runs are
    // checked. Row 0 is left out because at distance 0 the direct sum's 1 / r can grow without
    // bound.
    for (std::uint32_t i : {1u, 3u}) {
        const IntensityRow& row = *(*table)[i];
        EXPECT_NEAR(row.distance, zT * i / 300, zT * 1e-15);
        const std::vector<double> expected = directRow(row.distance);
        for (std::uint32_t k = 0; k < 800; ++k)
            ASSERT_NEAR(row.samples[k], expected[k], 1e-6) << "row " << i << " sample " << k;
    }
}

TEST_F(Wavecarpet, RefusesBadArgumentsAndForeignFiles) {
    // Status 2 stands for arguments the tool cannot accept, status 1 for a file it cannot use.
    EXPECT_EQ(runTool(""), 2);
    EXPECT_EQ(runTool("carpet x.dat"), 2);
    EXPECT_EQ(runTool("talbot " + path("t.dat") + " --rows 601"), 2);
    EXPECT_EQ(runTool("talbot " + path("t.dat") + " --threads zero"), 2);
    EXPECT_EQ(runTool("info " + path("missing.dat")), 1);
    EXPECT_EQ(runTool("image " + path("missing.dat") + " " + path("out.png")), 1);
    // The refused talbot commands must fail before they create their output file.
    EXPECT_FALSE(fs::exists(path("t.dat")));

    // A diffraction carpet is no Talbot carpet: extending it would mix two carpets.
    auto table = std::make_unique<CarpetTable>();
    (*table)[0] = std::make_unique<IntensityRow>();
    RowBuilder(1).build(carpetRowJob(CarpetKind::Diffraction, 0), *(*table)[0]);
    ASSERT_TRUE(saveCarpet(path("d.dat"), 1, *table));
    const auto before = fs::file_size(path("d.dat"));
    EXPECT_EQ(runTool("talbot " + path("d.dat") + " --rows 2"), 1);
    EXPECT_EQ(fs::file_size(path("d.dat")), before);
    EXPECT_EQ(runTool("info " + path("d.dat")), 0);

    // The temporary stream is destroyed at the end of this statement, which flushes the partial
    // row before the file is opened again.
    std::ofstream(path("d.dat"), std::ios::binary | std::ios::app) << "partial row";
    // Opening with in and out keeps the contents and starts at byte 0, the first byte of the
    // count; out alone would empty the file.
    std::ofstream count(path("d.dat"), std::ios::binary | std::ios::in | std::ios::out);
    count.put(2); // announces a second row that is cut short
    count.close();
    EXPECT_EQ(runTool("info " + path("d.dat")), 1) << "info reports what the loader refuses";
}

// Path from a slit edge to the axis point at distance z, less z itself, counted in half
// wavelengths. For z = w = 1e-5 the difference is about 1.18e-6, giving 2.36e-6 / λ; it shrinks as
// z grows.
double fresnelNumber(const IntensityRow& row) {
    const double z = row.distance, w = row.grating.slitWidth;
    return 2 * (std::sqrt(z * z + w * w / 4) - z) / row.wavelength;
}

TEST(StagedDiffractionCarpet, SpansThreeFresnelZonesToFraunhofer) {
    std::uint32_t count = 0;
    auto table = std::make_unique<CarpetTable>();
    ASSERT_TRUE(loadCarpet(std::string(WAVEDEMO_RUN_DIR) + "/diffraction_carpet.dat", count, *table));
    ASSERT_EQ(count, 600u);
    const IntensityRow& first = *(*table)[0];
    const IntensityRow& last = *(*table)[599];
    EXPECT_GT(fresnelNumber(first), 3.0);
    EXPECT_LT(fresnelNumber(last), 0.3);
    EXPECT_NEAR(first.distance, 1e-5, 1e-18);
    // Distances rise linearly in steps of 19e-5 / 600, so row 599 ends one step short of 2e-4, at
    // about 1.9968e-4.
    EXPECT_NEAR(last.distance, 1e-5 * (1 + 19 * 599.0 / 600), 1e-18);
    EXPECT_EQ(first.grating.slitCount, 1u);
    EXPECT_EQ(first.grating.pointsPerSlit, 1024u);
    EXPECT_EQ(first.sampleCount, 800u);
    EXPECT_NEAR(first.screenWidth, 8e-5, 1e-11);
    EXPECT_NEAR(first.slitWidth, 1e-5, 1e-12);
    for (std::uint32_t i = 1; i < 600; ++i) {
        const IntensityRow& row = *(*table)[i];
        ASSERT_GT(row.distance, (*table)[i - 1]->distance) << "row " << i;
        // A row divided by its own maximum holds exactly 1.0 there, so no tolerance is needed. The
        // search stops at 800, the samples in use.
        ASSERT_EQ(*std::max_element(row.samples.begin(), row.samples.begin() + 800), 1.0) << "row " << i;
    }
}

// Reads a big-endian number, the byte order of PNG. Bytes are widened before shifting, since a
// promoted int could overflow at << 24. The caller must leave four bytes from at.
std::uint32_t big32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

TEST(PngImage, EncodesPixelsThatZlibDecodesBack) {
    RgbImage image{3, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}};
    const std::vector<std::uint8_t> png = encodePng(image);
    // Signature 8, IHDR 25 with its 13 data bytes, and 12 bytes of framing each for IDAT and IEND:
    // a real image must exceed these 57.
    ASSERT_GT(png.size(), 8u + 25u + 12u + 12u);
    EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    std::vector<std::uint8_t> pixels;
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const std::uint32_t length = big32(png, at);
        const std::string type(png.begin() + at + 4, png.begin() + at + 8);
        // The checksum covers the chunk's type and data but not its length field, hence length + 4
        // bytes from at + 4.
        EXPECT_EQ(big32(png, at + 8 + length), crc32(0, png.data() + at + 4, length + 4)) << type;
        if (type == "IHDR") {
            EXPECT_EQ(big32(png, at + 8), 3u);
            EXPECT_EQ(big32(png, at + 12), 2u);
        }
        if (type == "IDAT") {
            // Each of the two lines is one filter byte and 3 × 3 colour bytes, 20 bytes in all.
            // The filter bytes at 0 and 10 must be 0, meaning unfiltered, so the rest can be
            // compared directly with the pixels.
            std::vector<std::uint8_t> raw(2 * (1 + 9));
            uLongf size = raw.size();
            // Each IDAT chunk is unpacked as a complete zlib stream, so an encoder that split one
            // stream over several chunks would fail here.
            ASSERT_EQ(uncompress(raw.data(), &size, png.data() + at + 8, length), Z_OK);
            ASSERT_EQ(size, raw.size());
            EXPECT_EQ(raw[0], 0);
            EXPECT_EQ(raw[10], 0);
            pixels.insert(pixels.end(), raw.begin() + 1, raw.begin() + 10);
            pixels.insert(pixels.end(), raw.begin() + 11, raw.end());
        }
        at += 12 + length;
    }
    // The chunks must fill the file exactly, with no stray bytes after the last one.
    EXPECT_EQ(at, png.size());
    EXPECT_EQ(pixels, image.pixels);
    // A 3 × 2 image needs 18 colour bytes; with 3 the encoder must return nothing.
    EXPECT_TRUE(encodePng(RgbImage{3, 2, {1, 2, 3}}).empty()) << "inconsistent size";
}

} // namespace
} // namespace wd
