/*
 * Checks decodeBitmap and loadBitmap by building BMP files in memory from a BmpLayout and
 * comparing the error and the red-green-blue, bottom-up pixels with hand-worked values.
 * Well-formed and refused files run mostly as parameterised tables, where a case fills the layout,
 * buildBmp turns it into bytes and the decoder reads them back. A replaced operator new records
 * the largest request, so two tests reset that record just before decoding and read it right
 * after. The loadBitmap tests go through real files and read the message boxes from a
 * FakeWindowSystem, created before the load. The last table decodes pictures from the run
 * directory and counts their colours.
 */
#include "widgets/BitmapLoader.h"

#include "tests/support/BmpBuilder.h"
#include "tests/support/FakeWindowSystem.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include "tests/support/ChildProcess.h"

#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The largest single allocation since the last reset, to see what the decoder allocates for a file. The
// replacements pair malloc with free, which the compiler cannot tell once it inlines them into callers.
static std::atomic<std::size_t> largestAllocation{0};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Raises the shared maximum without a lock. When another thread changes it first, the failed
// exchange reloads seen with the new value, so the loop ends if that value is already as large and
// a larger one is not overwritten. The default array form calls this one too, so new[] is counted
// as well.
void* operator new(std::size_t size) {
    std::size_t seen = largestAllocation.load(std::memory_order_relaxed);
    while (size > seen && !largestAllocation.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {}
    // malloc(0) may return null, which would look like running out of memory, whereas new must
    // give a non-null pointer even for size 0. Hence at least one byte is asked for.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// Both forms are replaced because the compiler may call either for the same block, and the memory
// came from malloc.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace wd {
namespace {

using test::BmpLayout;
using test::buildBmp;
using Bytes = std::vector<std::uint8_t>;

// A failed decode is recorded but does not stop the test. The empty image returned in its place
// lets the caller's size and pixel checks fail normally instead of reading an empty optional.
BitmapImage decodeOk(const Bytes& file) {
    DecodedBitmap d = decodeBitmap(file.data(), file.size());
    EXPECT_EQ(d.error, BitmapError::None) << bitmapErrorText(d.error, L"<memory>");
    return d.image.value_or(BitmapImage{});
}

// Pixels of the result as R,G,B triples, bottom row first.
Bytes rgb(std::initializer_list<std::uint8_t> values) { return Bytes(values); }

// The 0xEE padding bytes appear nowhere in the expected pixels. A decoder that stepped 9 bytes per
// row instead of 12 would start the second row inside them. The second stored row begins 10, 20,
// 30 in blue-green-red order and so comes out as 30, 20, 10.
TEST(BitmapDecoder, TwentyFourBitRowsLoseTheirPaddingAndComeOutRedGreenBlueBottomUp) {
    BmpLayout l;
    l.width = 3;
    l.height = 2;
    // Stored bottom row first, blue-green-red, 9 bytes padded to 12.
    l.pixels = {0,  0,  255, 0,  255, 0,  255, 0,  0,  0xEE, 0xEE, 0xEE, //
                10, 20, 30,  40, 50,  60, 70,  80, 90, 0xEE, 0xEE, 0xEE};
    const BitmapImage img = decodeOk(buildBmp(l));
    EXPECT_EQ(img.width, 3);
    EXPECT_EQ(img.height, 2);
    EXPECT_EQ(img.pixels, rgb({255, 0, 0, 0, 255, 0, 0, 0, 255, 30, 20, 10, 60, 50, 40, 90, 80, 70}));
}

TEST(BitmapDecoder, NegativeHeightMeansTopDownRowsAndIsTurnedBottomUp) {
    BmpLayout l;
    l.width = 1;
    l.height = -2;
    // A row is one 3-byte pixel plus one padding byte. The lower row, 4, 5, 6, is stored last but
    // comes first in the result, and the reported height loses its sign.
    l.pixels = {1, 2, 3, 0, 4, 5, 6, 0}; // top row first
    const BitmapImage img = decodeOk(buildBmp(l));
    EXPECT_EQ(img.height, 2);
    EXPECT_EQ(img.pixels, rgb({6, 5, 4, 3, 2, 1}));
}

// Five-bit channels widen to eight by repeating their top bits: 16 is binary 10000, so (16 << 3) |
// (16 >> 2) gives 132, and 31 gives 255. The last 16-bit pixel is 0x4210, stored low byte first.
TEST(BitmapDecoder, DirectColourOf16And32Bits) {
    BmpLayout l16;
    l16.width = 4;
    l16.bitsPerPixel = 16;
    // 5-5-5: pure red, pure green, pure blue, and 16 of 31 in every channel.
    l16.pixels = {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0x10, 0x42};
    EXPECT_EQ(decodeOk(buildBmp(l16)).pixels, rgb({255, 0, 0, 0, 255, 0, 0, 0, 255, 132, 132, 132}));

    BmpLayout l32;
    l32.width = 2;
    l32.bitsPerPixel = 32;
    // The fourth byte differs between the two pixels, 0xFF and 0x00, yet leaves no trace in the
    // expected colours.
    l32.pixels = {1, 2, 3, 0xFF, 4, 5, 6, 0x00};
    EXPECT_EQ(decodeOk(buildBmp(l32)).pixels, rgb({3, 2, 1, 6, 5, 4}));
}

// Entries are stored blue, green, red, with a zero fourth byte when entryBytes is 4. The three
// channels differ so that swapped channels show. Values wrap at 256: entry 255 is blue 255, green
// 0, red 1, and longer palettes repeat every 256 entries.
Bytes greyPalette(int entries, int entryBytes) {
    Bytes p;
    for (int i = 0; i < entries; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        p.insert(p.end(), {v, static_cast<std::uint8_t>(v + 1), static_cast<std::uint8_t>(v + 2)});
        if (entryBytes == 4) p.push_back(0);
    }
    return p;
}

// One palette layout and the colours its four pixels must give. The declared colour count and the
// number of entries written are separate fields, because a declared 0 stands for as many entries
// as the depth can index, such as 16 at 4 bits.
struct PaletteCase {
    const char* what;
    std::uint32_t headerSize;
    // False leaves out the 14-byte file header and with it the stored pixel offset, so the decoder
    // has to work out where the pixels start from the header and palette sizes.
    bool fileHeader;
    std::uint16_t bitsPerPixel;
    std::uint32_t coloursUsed;
    int paletteEntries;
    Bytes pixels;   // one row of 4 pixels, padded
    Bytes expected; // red, green, blue of the 4 pixels
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of a dump
// of the struct's bytes.
void PrintTo(const PaletteCase& c, std::ostream* os) { *os << c.what; }

class PaletteLayouts : public ::testing::TestWithParam<PaletteCase> {};

// The expected colours follow from the indices. The 4-bit row 0xF0, 0x3A holds indices 15, 0, 3,
// 10, and index 15 gives 17, 16, 15. The 1-bit row 0b10100000 holds 1, 0, 1, 0. An index past the
// palette's end, such as 17 with 17 entries, must give black, not an error.
TEST_P(PaletteLayouts, LookUpEveryIndexInThePalette) {
    const PaletteCase& c = GetParam();
    BmpLayout l;
    l.headerSize = c.headerSize;
    l.fileHeader = c.fileHeader;
    l.width = 4;
    l.bitsPerPixel = c.bitsPerPixel;
    l.coloursUsed = c.coloursUsed;
    // The 12-byte header goes with 3-byte palette entries, the larger ones with 4-byte entries. A
    // wrong entry size would shift both the colours and, in a bare file, the start of the pixels.
    l.palette = greyPalette(c.paletteEntries, c.headerSize == 12 ? 3 : 4);
    l.pixels = c.pixels;
    EXPECT_EQ(decodeOk(buildBmp(l)).pixels, c.expected);
}

// Palette entry i is (red i+2, green i+1, blue i).
INSTANTIATE_TEST_SUITE_P(Depths, PaletteLayouts,
                         ::testing::Values(PaletteCase{"1-bit, most significant bit first",
                                                       40,
                                                       true,
                                                       1,
                                                       0,
                                                       2,
                                                       {0b10100000, 0, 0, 0},
                                                       {3, 2, 1, 2, 1, 0, 3, 2, 1, 2, 1, 0}},
                                           PaletteCase{"4-bit, high nibble first",
                                                       40,
                                                       true,
                                                       4,
                                                       0,
                                                       16,
                                                       {0xF0, 0x3A, 0, 0},
                                                       {17, 16, 15, 2, 1, 0, 5, 4, 3, 12, 11, 10}},
                                           PaletteCase{"8-bit, colours used 0 means all 256",
                                                       40,
                                                       true,
                                                       8,
                                                       0,
                                                       256,
                                                       {255, 200, 0, 1},
                                                       {1, 0, 255, 202, 201, 200, 2, 1, 0, 3, 2, 1}},
                                           PaletteCase{"bare 8-bit, pixels right after 17 entries; index 17 is black",
                                                       40,
                                                       false,
                                                       8,
                                                       17,
                                                       17,
                                                       {16, 17, 0, 1},
                                                       {18, 17, 16, 0, 0, 0, 2, 1, 0, 3, 2, 1}},
                                           PaletteCase{"12-byte header with 3-byte entries",
                                                       12,
                                                       true,
                                                       8,
                                                       0,
                                                       256,
                                                       {9, 8, 7, 6},
                                                       {11, 10, 9, 10, 9, 8, 9, 8, 7, 8, 7, 6}},
                                           PaletteCase{"bare 12-byte header, pixels right after the palette",
                                                       12,
                                                       false,
                                                       4,
                                                       0,
                                                       16,
                                                       {0x12, 0x34, 0, 0},
                                                       {3, 2, 1, 4, 3, 2, 5, 4, 3, 6, 5, 4}}));

// Lets pixels be written as whole numbers that line up with the masks: with 2 bytes, 0xF800
// becomes 0x00, 0xF8.
Bytes littleEndian(int bytes, std::initializer_list<std::uint32_t> values) {
    Bytes out;
    for (std::uint32_t v : values) test::putLittleEndian(out, v, bytes);
    return out;
}

// One row of four pixels under a larger header or with bit-field masks, where the bits of a pixel
// that make up a channel are named by the file itself.
struct LaterLayoutCase {
    const char* what;
    std::uint32_t headerSize;
    bool fileHeader;
    std::uint16_t bitsPerPixel;
    // 0 is uncompressed and 3 is bit-fields. With 0, masks present in a larger header must have no
    // effect, which one case checks with masks that would scramble the colours.
    std::uint32_t compression;
    // A 40-byte header is followed by three masks, 12 bytes that push back whatever comes next,
    // while the 108- and 124-byte headers hold four masks inside themselves.
    std::vector<std::uint32_t> masks; // red, green, blue, alpha
    std::uint32_t coloursUsed;
    int paletteEntries;
    Bytes pixels;   // one row of 4 pixels, padded
    Bytes expected; // red, green, blue of the 4 pixels
};

void PrintTo(const LaterLayoutCase& c, std::ostream* os) { *os << c.what; }

class LaterHeadersAndBitFields : public ::testing::TestWithParam<LaterLayoutCase> {};

// A channel is shifted down by its mask and brought to 8 bits. Narrow ones repeat their bits: in
// 5-6-5, 0x8410 holds 16, 32, 16 and gives 132, 130, 132; in 3-3-2, 0x0086 holds 4, 1, 2 and gives
// 146, 36, 170. Wide ones drop low bits: the 10-bit value 0x200 gives 128, and 0x001 gives 0.
TEST_P(LaterHeadersAndBitFields, ComeOutInTheirOwnColours) {
    const LaterLayoutCase& c = GetParam();
    BmpLayout l;
    l.headerSize = c.headerSize;
    l.fileHeader = c.fileHeader;
    l.width = 4;
    l.bitsPerPixel = c.bitsPerPixel;
    l.compression = c.compression;
    l.masks = c.masks;
    l.coloursUsed = c.coloursUsed;
    l.palette = greyPalette(c.paletteEntries, 4);
    l.pixels = c.pixels;
    const BitmapImage img = decodeOk(buildBmp(l));
    EXPECT_EQ(img.width, 4);
    EXPECT_EQ(img.height, 1);
    EXPECT_EQ(img.pixels, c.expected);
}

// The top byte as the fourth mask. The pixels used with it carry different top bytes, and the
// expected colours take no notice of them.
constexpr std::uint32_t alpha8 = 0xFF000000;
const std::vector<std::uint32_t> masks565 = {0xF800, 0x07E0, 0x001F};
// Four 24-bit pixels stored blue first, so 0, 0, 255 is red. They fill 12 bytes, a multiple of
// four, and the row needs no padding.
const Bytes redGreenBlueAndRgb302010_24 = {0, 0, 255, 0, 255, 0, 255, 0, 0, 10, 20, 30};
const Bytes redGreenBlueAnd302010 = {255, 0, 0, 0, 255, 0, 0, 0, 255, 30, 20, 10};

// Palette entry i is (red i+2, green i+1, blue i).
INSTANTIATE_TEST_SUITE_P(
    Layouts, LaterHeadersAndBitFields,
    ::testing::Values(
        LaterLayoutCase{"108-byte header, 8-bit palette of 256",
                        108,
                        true,
                        8,
                        0,
                        {},
                        0,
                        256,
                        {9, 8, 7, 6},
                        {11, 10, 9, 10, 9, 8, 9, 8, 7, 8, 7, 6}},
        LaterLayoutCase{"bare 124-byte header, 8-bit, pixels right after its 17 entries; index 17 is black",
                        124,
                        false,
                        8,
                        0,
                        {},
                        17,
                        17,
                        {16, 17, 0, 1},
                        {18, 17, 16, 0, 0, 0, 2, 1, 0, 3, 2, 1}},
        LaterLayoutCase{
            "124-byte header, 24-bit", 124, true, 24, 0, {}, 0, 0, redGreenBlueAndRgb302010_24, redGreenBlueAnd302010},
        LaterLayoutCase{"bare 108-byte header, 24-bit, pixels right after the header",
                        108,
                        false,
                        24,
                        0,
                        {},
                        0,
                        0,
                        redGreenBlueAndRgb302010_24,
                        redGreenBlueAnd302010},
        LaterLayoutCase{"124-byte header, 32-bit without bit-field compression ignores the masks it holds",
                        124,
                        true,
                        32,
                        0,
                        {0x0F0F0F0F, 0xF0F0F0F0, 0x00000001, 0x80000000},
                        0,
                        0,
                        {1, 2, 3, 0xFF, 4, 5, 6, 0, 7, 8, 9, 0x80, 250, 251, 252, 0},
                        {3, 2, 1, 6, 5, 4, 9, 8, 7, 252, 251, 250}},
        LaterLayoutCase{"124-byte header, 8-8-8-8 bit-fields whose alpha changes nothing",
                        124,
                        true,
                        32,
                        3,
                        {0x00FF0000, 0x0000FF00, 0x000000FF, alpha8},
                        0,
                        0,
                        littleEndian(4, {0x00FF0000, 0x8000FF00, 0xFF0000FF, 0x40102030}),
                        {255, 0, 0, 0, 255, 0, 0, 0, 255, 0x10, 0x20, 0x30}},
        LaterLayoutCase{"108-byte header, 8-8-8-8 bit-fields with red in the low byte",
                        108,
                        true,
                        32,
                        3,
                        {0x000000FF, 0x0000FF00, 0x00FF0000, alpha8},
                        0,
                        0,
                        littleEndian(4, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF102030}),
                        {255, 0, 0, 0, 255, 0, 0, 0, 255, 0x30, 0x20, 0x10}},
        LaterLayoutCase{"108-byte header, 5-6-5 bit-fields",
                        108,
                        true,
                        16,
                        3,
                        masks565,
                        0,
                        0,
                        littleEndian(2, {0xF800, 0x07E0, 0x001F, 0x8410}),
                        {255, 0, 0, 0, 255, 0, 0, 0, 255, 132, 130, 132}},
        LaterLayoutCase{"bare 40-byte header, 5-5-5 bit-fields in the 12 bytes after the header",
                        40,
                        false,
                        16,
                        3,
                        {0x7C00, 0x03E0, 0x001F},
                        0,
                        0,
                        littleEndian(2, {0x7C00, 0x03E0, 0x001F, 0x4210}),
                        {255, 0, 0, 0, 255, 0, 0, 0, 255, 132, 132, 132}},
        LaterLayoutCase{"bare 40-byte header, bit-fields, then 2 declared palette entries, then the pixels",
                        40,
                        false,
                        16,
                        3,
                        masks565,
                        2,
                        2,
                        littleEndian(2, {0xFFFF, 0x0000, 0xF800, 0x001F}),
                        {255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 0, 255}},
        LaterLayoutCase{"40-byte header, 32-bit bit-fields with red in the top byte",
                        40,
                        true,
                        32,
                        3,
                        {0xFF000000, 0x00FF0000, 0x0000FF00},
                        0,
                        0,
                        littleEndian(4, {0x112233FF, 0xFF000000, 0x00FF0000, 0x0000FF00}),
                        {0x11, 0x22, 0x33, 255, 0, 0, 0, 255, 0, 0, 0, 255}},
        LaterLayoutCase{"124-byte header, 10-bit channels keep their top 8 bits",
                        124,
                        true,
                        32,
                        3,
                        {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000},
                        0,
                        0,
                        littleEndian(4, {0x3FF00000 | 0x200 << 10 | 0x001, 0xC0000000, 0x0FF00000 | 0x3FF << 10 | 0x3FC,
                                         0x004 << 20}),
                        {255, 128, 0, 0, 0, 0, 63, 255, 255, 1, 0, 0}},
        LaterLayoutCase{"108-byte header, 3-3-2 bit-fields repeat their bits to fill 8",
                        108,
                        true,
                        16,
                        3,
                        {0x00E0, 0x001C, 0x0003},
                        0,
                        0,
                        littleEndian(2, {0x00FF, 0x0086, 0x0000, 0x0001}),
                        {255, 255, 255, 146, 36, 170, 0, 0, 0, 0, 0, 85}},
        LaterLayoutCase{"a zero green mask gives no green; an alpha mask is never looked at",
                        108,
                        true,
                        16,
                        3,
                        {0x7C00, 0, 0x001F, 0x8421},
                        0,
                        0,
                        littleEndian(2, {0xFFFF, 0x7C00, 0x03E0, 0x001F}),
                        {255, 0, 255, 255, 0, 0, 0, 0, 0, 0, 0, 255}}));

// Palette entry i is (i+2, i+1, i); pixels no run reaches stay black.
TEST(BitmapDecoder, RunLength8WithRunsAbsoluteModeDeltaAndEndEscapes) {
    BmpLayout l;
    l.width = 4;
    l.height = 3;
    l.bitsPerPixel = 8;
    l.compression = 1;
    l.palette = greyPalette(256, 4);
    // The absolute run leaves the position at x 3 of row 1, so a delta of 0 across and 1 up lands
    // on the last pixel of row 2. The end-of-bitmap code has to stop the decoder, since the bytes
    // 4, 5 behind it would otherwise be read as a run of four pixels.
    l.pixels = {3, 7,             // row 0: three pixels of index 7
                0, 0,             // end of line
                0, 3, 1, 2, 4, 0, // row 1: absolute run 1 2 4, padded to an even length
                0, 2, 0, 1,       // delta: up one row, same column (x 3)
                1, 9,             // row 2, x 3: index 9
                0, 1,             // end of bitmap
                4, 5};            // never read
    // The declared size takes in the two bytes after the end-of-bitmap code, so the size alone
    // does not hide them from the decoder.
    l.imageSize = static_cast<std::uint32_t>(l.pixels.size());
    // Palette entry 0 is 2, 1, 0, so the zeros here show that unwritten pixels are true black and
    // not filled with index 0.
    EXPECT_EQ(decodeOk(buildBmp(l)).pixels, rgb({9, 8, 7, 9, 8, 7, 9, 8, 7, 0,  0,  0, //
                                                 3, 2, 1, 4, 3, 2, 6, 5, 4, 0,  0,  0, //
                                                 0, 0, 0, 0, 0, 0, 0, 0, 0, 11, 10, 9}));
}

TEST(BitmapDecoder, RunLength4AlternatesNibblesAndPadsAbsoluteRuns) {
    BmpLayout l;
    l.width = 6;
    l.height = 2;
    l.bitsPerPixel = 4;
    l.compression = 2;
    l.palette = greyPalette(16, 4);
    // A run takes its two nibbles in turn, high one first, so 5, 0x12 gives 1 2 1 2 1. Five
    // absolute pixels need two and a half bytes: the low nibble of 0xB0 is unused, and one more
    // byte makes the length even. Skipping less would misread the run of 9 that follows.
    l.pixels = {5, 0x12,                         // row 0: 1 2 1 2 1, the sixth pixel unwritten
                0, 0,                            // end of line
                0, 5,    0xFE, 0xDC, 0xB0, 0x00, // row 1: absolute F E D C B, 3 bytes padded to 4
                1, 0x90,                         // then one pixel of 9
                0, 1};                           // end of bitmap
    EXPECT_EQ(decodeOk(buildBmp(l)).pixels,
              rgb({3,  2,  1,  4,  3,  2,  3,  2,  1,  4,  3,  2,  3,  2,  1,  0,  0,  0, //
                   17, 16, 15, 16, 15, 14, 15, 14, 13, 14, 13, 12, 13, 12, 11, 11, 10, 9}));
}

// A file the decoder must turn down and the exact error it must give, so that a broken file, an
// unsupported one and a too large one stay distinct.
struct Refusal {
    const char* what;
    Bytes file;
    BitmapError error;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.what; }

// Starts from a valid 24-bit picture of 2 x 2 and lets change alter it, so a case states just what
// differs. Two rows of 6 bytes padded to 8 make the 16 pixel bytes. The parameter is a plain
// function pointer, so the lambdas passed in cannot capture.
Bytes layout(void (*change)(BmpLayout&)) {
    BmpLayout l;
    l.width = 2;
    l.height = 2;
    l.pixels.assign(16, 0x80);
    change(l);
    return buildBmp(l);
}

// Keeps the first length bytes of its own copy. The length must be below the file's size, because
// resize would otherwise append zeros instead of cutting.
Bytes cut(Bytes file, std::size_t length) {
    file.resize(length);
    return file;
}

class Refusals : public ::testing::TestWithParam<Refusal> {};

// Checks both halves of the result: the error matches and no partly decoded image comes with it.
TEST_P(Refusals, AreReportedWithoutAnImage) {
    const Refusal& r = GetParam();
    const DecodedBitmap d = decodeBitmap(r.file.data(), r.file.size());
    EXPECT_EQ(d.error, r.error) << "got \"" << bitmapErrorText(d.error, L"f") << "\", expected \""
                                << bitmapErrorText(r.error, L"f") << "\"";
    EXPECT_FALSE(d.image.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    BadFiles, Refusals,
    ::testing::Values(
        Refusal{"64-byte header", layout([](BmpLayout& l) { l.headerSize = 64; }), BitmapError::UnknownFormat},
        Refusal{"108-byte header cut short", cut(layout([](BmpLayout& l) { l.headerSize = 108; }), 14 + 100),
                BitmapError::Broken},
        Refusal{"bit-field masks after a 40-byte header cut short",
                cut(layout([](BmpLayout& l) {
                        // Without a file header the masks start at byte 40, so keeping 48 bytes
                        // leaves 8 of the 12 they need.
                        l.fileHeader = false;
                        l.bitsPerPixel = 32;
                        l.compression = 3;
                    }),
                    40 + 8),
                BitmapError::Broken},
        Refusal{"empty file", {}, BitmapError::Broken},
        Refusal{"file header only", cut(layout([](BmpLayout&) {}), 14), BitmapError::Broken},
        Refusal{"info header cut short", cut(layout([](BmpLayout&) {}), 40), BitmapError::Broken},
        Refusal{"last pixel row cut short", cut(layout([](BmpLayout&) {}), 14 + 40 + 15), BitmapError::Broken},
        Refusal{"palette longer than the file", layout([](BmpLayout& l) {
                    l.bitsPerPixel = 8;
                    // At 4 bytes an entry this is 2 to the power of 32, which wraps to 0 in 32-bit
                    // arithmetic and would then seem to fit in the file.
                    l.coloursUsed = 0x40000000;
                }),
                BitmapError::Broken},
        Refusal{"run-length data longer than the file", layout([](BmpLayout& l) {
                    l.bitsPerPixel = 8;
                    l.compression = 1;
                    l.pixels = {0, 5, 1, 2}; // absolute run of 5, 2 given
                }),
                BitmapError::Broken},
        Refusal{"run-length image size beyond the file", layout([](BmpLayout& l) {
                    l.bitsPerPixel = 8;
                    l.compression = 1;
                    // The data itself is complete, a run of two pixels and the end-of-bitmap code.
                    // The refusal rests on the declared size of 4000 bytes, which the file does
                    // not hold.
                    l.pixels = {2, 1, 0, 1};
                    l.imageSize = 4000;
                }),
                BitmapError::Broken},
        Refusal{"a billion pixels declared", layout([](BmpLayout& l) {
                    // At 3 bytes a pixel this is 4.8 billion bytes, more than 32 bits can count.
                    // The file holds 16 pixel bytes, so expecting TooLarge and not Broken also
                    // fixes that the size is judged before the missing data.
                    l.width = 40000;
                    l.height = 40000;
                    l.compression = 0;
                }),
                BitmapError::TooLarge},
        Refusal{"widest width times tallest height", layout([](BmpLayout& l) {
                    l.width = 0x7FFFFFFF;
                    // The lowest 32-bit value. Its magnitude, 2147483648, does not fit a signed
                    // 32-bit integer, so the height cannot simply be negated in its own type.
                    l.height = -0x7FFFFFFF - 1;
                }),
                BitmapError::TooLarge},
        Refusal{"red mask of two runs of bits", layout([](BmpLayout& l) {
                    l.bitsPerPixel = 32;
                    l.compression = 3;
                    // Red has bits 12 to 15 and 20 to 23 with a gap between them. A channel must
                    // be one unbroken run of bits to be shifted down into a number.
                    l.masks = {0x00F0F000, 0x0000FF00, 0x000000FF};
                }),
                BitmapError::Unsupported},
        Refusal{"blue mask of scattered bits in a 124-byte header", layout([](BmpLayout& l) {
                    l.headerSize = 124;
                    l.bitsPerPixel = 16;
                    l.compression = 3;
                    // 0x0015 is binary 10101, three single bits with gaps.
                    l.masks = {0xF800, 0x07E0, 0x0015, 0};
                }),
                BitmapError::Unsupported},
        Refusal{"bit-field compression at 24 bits", layout([](BmpLayout& l) {
                    // The depth stays at 24 bits and the masks are well-formed runs, so the case
                    // turns on the pairing of compression and depth.
                    l.compression = 3;
                    l.masks = {0xFF0000, 0xFF00, 0xFF};
                }),
                BitmapError::Unsupported},
        Refusal{"2 bits per pixel", layout([](BmpLayout& l) { l.bitsPerPixel = 2; }), BitmapError::Unsupported},
        Refusal{"zero width", layout([](BmpLayout& l) { l.width = 0; }), BitmapError::Unsupported},
        Refusal{"top-down run-length data", layout([](BmpLayout& l) {
                    l.height = -2;
                    l.bitsPerPixel = 8;
                    l.compression = 1;
                    // Two declared colours match the 8 palette bytes given, so the palette is
                    // complete and the negative height is what the case is about.
                    l.coloursUsed = 2;
                    l.palette.assign(8, 0);
                }),
                BitmapError::Unsupported}));

// The file has no stored pixel offset, so the pixels are found past 40 + 4 x 1048576 bytes,
// although two entries are enough for the colours. Bits 0 and 1 pick entries 0 and 1, giving 2, 1,
// 0 and 3, 2, 1.
TEST(BitmapDecoder, APaletteIsKeptOnlyAsLongAsItsDepthCanIndexYetItsDeclaredLengthPlacesThePixels) {
    BmpLayout l;
    l.fileHeader = false;
    l.width = 2;
    l.bitsPerPixel = 1;
    l.coloursUsed = 1u << 20; // 4 MB of entries, of which a 1-bit picture can use two
    l.palette = greyPalette(1 << 20, 4);
    l.pixels = {0b01000000, 0, 0, 0};
    const Bytes file = buildBmp(l);
    // Reset after the file is built, or its own buffer of over 4 MB would count as the decoder's
    // largest allocation.
    largestAllocation = 0;
    const DecodedBitmap d = decodeBitmap(file.data(), file.size());
    // Copied before the checks below, whose messages may allocate too.
    const std::size_t largest = largestAllocation;
    // Stops the test on an error, because the next line reads through the optional image.
    ASSERT_EQ(d.error, BitmapError::None) << bitmapErrorText(d.error, L"<memory>");
    EXPECT_EQ(d.image->pixels, rgb({2, 1, 0, 3, 2, 1}));
    EXPECT_LT(largest, 1024u) << "largest allocation while decoding a 2 x 1 picture: " << largest << " bytes";
}

// The limit is inclusive: 4 x 4 passes at a side of 4. Width and height are tested apart, and a
// height of -5 counts as 5.
TEST(BitmapDecoder, APictureWiderOrTallerThanTheSideLimitIsTooLarge) {
    struct Size {
        std::int32_t width, height;
        BitmapError error;
    };
    BitmapLimits limits;
    limits.side = 4;
    for (const Size s : {Size{4, 4, BitmapError::None}, Size{5, 1, BitmapError::TooLarge},
                         Size{1, 5, BitmapError::TooLarge}, Size{2, -5, BitmapError::TooLarge}}) {
        BmpLayout l;
        l.width = s.width;
        l.height = s.height;
        // Enough for the largest of these sizes: a row of five pixels is 15 bytes padded to 16,
        // and there are at most five rows. No case can then fail for want of pixel data.
        l.pixels.assign(16 * 5, 0x40);
        const Bytes file = buildBmp(l);
        const DecodedBitmap d = decodeBitmap(file.data(), file.size(), limits);
        EXPECT_EQ(d.error, s.error) << s.width << " x " << s.height << " at a side limit of 4: got \""
                                    << bitmapErrorText(d.error, L"f") << "\", expected \""
                                    << bitmapErrorText(s.error, L"f") << "\"";
        // An image must be there exactly when no error is reported.
        EXPECT_EQ(d.image.has_value(), s.error == BitmapError::None) << s.width << " x " << s.height;
    }
}

// A run-length picture of any declared size fits in a few bytes: one end-of-bitmap code.
Bytes runLengthPicture(std::int32_t width, std::int32_t height) {
    BmpLayout l;
    l.width = width;
    l.height = height;
    l.bitsPerPixel = 8;
    l.compression = 1;
    l.coloursUsed = 2;
    l.palette.assign(8, 0);
    l.pixels = {0, 1};
    return buildBmp(l);
}

// Uses the default limits. The 4096 x 16 case has far fewer pixels than 2048 x 2048 and is still
// refused, which shows that the sides are limited and not the area.
TEST(BitmapDecoder, PicturesOver2048PixelsASideAreRefusedBeforeTheirPixelsAreAllocated) {
    struct Case {
        std::int32_t width, height;
        BitmapError error;
    };
    // 12582912 bytes: three per pixel, as rows in the result carry no padding.
    const std::size_t largestPicture = 2048 * 2048 * 3;
    for (const Case c : {Case{2048, 2048, BitmapError::None}, Case{2049, 1, BitmapError::TooLarge},
                         Case{1, 2049, BitmapError::TooLarge}, Case{8192, 8192, BitmapError::TooLarge},
                         Case{4096, -16, BitmapError::TooLarge}}) {
        const Bytes file = runLengthPicture(c.width, c.height);
        // Reset for each size, since the maximum never falls by itself and the 2048 x 2048 picture
        // would otherwise spoil the sizes after it.
        largestAllocation = 0;
        const DecodedBitmap d = decodeBitmap(file.data(), file.size());
        const std::size_t largest = largestAllocation;
        EXPECT_EQ(d.error, c.error) << c.width << " x " << c.height << " in a " << file.size() << "-byte file: got \""
                                    << bitmapErrorText(d.error, L"f") << "\", expected \""
                                    << bitmapErrorText(c.error, L"f") << "\"";
        EXPECT_EQ(bitmapErrorText(BitmapError::TooLarge, L"f"), "Image too large.");
        // An accepted picture may ask for no more than its pixels in one piece. A refused one must
        // stay within 1024 bytes, which it could not if the pixel buffer were allocated before the
        // check.
        EXPECT_LE(largest, c.error == BitmapError::None ? largestPicture : 1024u)
            << "largest allocation for " << c.width << " x " << c.height << ": " << largest << " bytes";
    }
}

TEST(BitmapDecoder, PixelOffsetPastTheEndIsRefused) {
    Bytes file = layout([](BmpLayout&) {});
    // Bytes 10 to 13 of the file header hold the pixel offset, lowest byte first. Setting the
    // lower two makes it at least 65535 whatever the upper two hold.
    file[10] = 0xFF; // offset 0x??FF, far past the 70-byte file
    file[11] = 0xFF;
    EXPECT_EQ(decodeBitmap(file.data(), file.size()).error, BitmapError::Broken);
}

// Puts bytes on disk for loadBitmap, which takes a path, and removes the file at the end of its
// scope. The name depends on the process id alone, so two objects alive at once would share one
// file: the second would overwrite it and the first to go would delete it.
class TemporaryFile {
public:
    explicit TemporaryFile(const Bytes& contents)
        : path(std::filesystem::temp_directory_path() / ("wd_bitmap_" + std::to_string(::getpid()) + ".bmp")) {
        // The stream is a temporary that closes at the end of this statement, so the contents are
        // written out before the constructor returns.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(contents.data()), static_cast<std::streamsize>(contents.size()));
    }
    ~TemporaryFile() { std::filesystem::remove(path); }
    std::filesystem::path path;
};

// Covers the way from a wide path to the UTF-8 text of the box, with Cyrillic letters and
// quotation marks that take two bytes each.
TEST(LoadBitmap, MissingFileShowsTheOpenFailureWithItsPathInUtf8) {
    test::FakeWindowSystem windows;
    EXPECT_FALSE(loadBitmap(L"/nonexistent/физика_«1».bmp").has_value());
    ASSERT_EQ(windows.boxes.size(), 1u);
    EXPECT_EQ(windows.boxes[0].title, "Error");
    // The literal is split before the 1 because a hex escape takes in every hex digit after it,
    // and \xAB1 would be read as one number.
    EXPECT_EQ(windows.boxes[0].text, "Failed to open DIB file /nonexistent/\xD1\x84\xD0\xB8\xD0\xB7\xD0\xB8\xD0\xBA"
                                     "\xD0\xB0_\xC2\xAB"
                                     "1\xC2\xBB.bmp.\n");
}

#ifndef _WIN32
// POSIX only: FIFOs and a child under a time limit; the Windows form's refusals are the regular-file open's
// (tests/platform/RegularFileWin32Test.cpp).
// A FIFO would block an open until a writer comes, a folder opens for reading yet holds no picture: either is
// a file that cannot be opened, reported at once.
TEST(LoadBitmap, AFolderOrAFifoInAPicturesPlaceFailsToOpenAtOnce) {
    test::TemporaryFolder folder;
    ASSERT_TRUE(folder.made());
    const std::filesystem::path fifo = folder.path("physics_1.bmp");
    const std::filesystem::path directory = folder.path("physics_2.bmp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_directory(directory);
    for (const std::filesystem::path& path : {fifo, directory}) {
        SCOPED_TRACE(path.filename().string());
        // In a child, so that an open that waits for a writer fails the test instead of hanging it.
        const int outcome = test::runInChild(
            [&] {
                // The fake window system lives in the child, whose memory the parent does not see.
                // The boxes are therefore judged here, and a number carries the verdict back.
                test::FakeWindowSystem windows;
                if (loadBitmap(path.wstring()).has_value()) return 1;
                if (windows.boxes.size() != 1) return 2;
                return windows.boxes[0].text == "Failed to open DIB file " + path.string() + ".\n" ? 0 : 3;
            },
            std::chrono::seconds(5));
        // 137 is 128 plus signal 9, the usual exit status of a killed process, here one that
        // outlasted the five seconds.
        EXPECT_EQ(outcome, 0) << "1: loaded, 2: not exactly one box, 3: another text than the open failure, "
                                 "137: the open waited";
    }
}
#endif

// One fake window system spans both loads, so the single box expected at the end also shows that
// the good file raised none.
TEST(LoadBitmap, ReadsAGoodFileSilentlyAndReportsABadOne) {
    test::FakeWindowSystem windows;
    BmpLayout l;
    l.pixels = {1, 2, 3, 0};
    {
        // The inner scope deletes this file before the bad one is written, as both get the same
        // path.
        TemporaryFile good(buildBmp(l));
        const auto img = loadBitmap(good.path.wstring());
        ASSERT_TRUE(img.has_value());
        EXPECT_EQ(img->pixels, rgb({3, 2, 1}));
        EXPECT_TRUE(windows.boxes.empty());
    }
    // The same layout is reused with just the header size changed, to one the decoder does not
    // know.
    l.headerSize = 64;
    TemporaryFile bad(buildBmp(l));
    EXPECT_FALSE(loadBitmap(bad.path.wstring()).has_value());
    ASSERT_EQ(windows.boxes.size(), 1u);
    EXPECT_EQ(windows.boxes[0].title, "Error");
    EXPECT_EQ(windows.boxes[0].text, "Unknown DIB file format.");
}

} // namespace
} // namespace wd

namespace wd {
namespace {

// A picture in the run directory and the size it must have.
struct PictureCase {
    const char* file;
    int width;
    int height;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.file; }

class BuiltPictures : public ::testing::TestWithParam<PictureCase> {};

// Looks at the raw header bytes before decoding, because decodeBitmap accepts many other layouts
// and would not show that a file has a different one.
TEST_P(BuiltPictures, AreBottomUp24BitFilesWithAnInfoHeaderAndShowSomething) {
    const PictureCase c = GetParam();
    // WAVEDEMO_RUN_DIR is a macro that must come from the build and name the folder holding the
    // pictures.
    const std::filesystem::path path = std::filesystem::path(WAVEDEMO_RUN_DIR) / c.file;
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << "missing " << path;
    // The extra parentheses around the first argument keep the line from being parsed as a
    // function declaration.
    const Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A 14-byte file header and a 40-byte info header. Stopping here on a shorter file keeps the
    // fixed indices below in range.
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(bytes[14], 40) << "info header";
    EXPECT_EQ(bytes[28], 24) << "bits per pixel";
    // Bytes 22 to 25 hold the height, lowest byte first, so the top bit of byte 25 is its sign.
    EXPECT_LT(bytes[25], 0x80) << "positive height: bottom-up";

    const BitmapImage img = decodeOk(bytes);
    EXPECT_EQ(img.width, c.width);
    EXPECT_EQ(img.height, c.height);
    // A real picture, not a flat fill: many distinct colours.
    std::vector<std::uint32_t> colours;
    // Packs each triple into one number, red highest, so that colours can be sorted and compared
    // whole. The bound i + 2 keeps an incomplete last triple from being read.
    for (std::size_t i = 0; i + 2 < img.pixels.size(); i += 3)
        colours.push_back(img.pixels[i] << 16 | img.pixels[i + 1] << 8 | img.pixels[i + 2]);
    // unique drops equal neighbours only, so the sort must come first for the count to be of
    // distinct colours.
    std::sort(colours.begin(), colours.end());
    const auto distinct = std::unique(colours.begin(), colours.end()) - colours.begin();
    EXPECT_GT(distinct, 200) << c.file << " has only " << distinct << " colours";
}

INSTANTIATE_TEST_SUITE_P(MenuAndAuthors, BuiltPictures,
                         ::testing::Values(PictureCase{"physics_1.bmp", 150, 150},
                                           PictureCase{"physics_2.bmp", 150, 150},
                                           PictureCase{"physics_3.bmp", 200, 280},
                                           PictureCase{"physics_4.bmp", 200, 280}));

} // namespace
} // namespace wd
