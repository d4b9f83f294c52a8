// Reading Windows device-independent bitmaps (BMP) of every common layout into plain 24-bit RGB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wd {

// Rows bottom-up (the first row is the bottom of the picture), red, green, blue, tightly packed.
struct BitmapImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> pixels; // width * height * 3 bytes
};

enum class BitmapError {
    None,
    UnknownFormat, // header size none of 12, 40, 108 and 124
    Broken,        // shorter than the headers, palette or pixel data it declares
    TooLarge,      // more pixels, or a wider or taller picture, than the limits allow
    Unsupported,   // a depth, compression or bit-field mask the decoder does not convert, or no rows at all
    OutOfMemory,
};

struct DecodedBitmap {
    std::optional<BitmapImage> image; // set exactly when error is None
    BitmapError error = BitmapError::None;
};

// 2048 pixels a side: far beyond any picture of the program (all are under 200 KB), and a bound on the memory
// a picture may take (12 MB decoded), whatever its file declares.
inline constexpr std::int64_t maxBitmapSide = 2048;
inline constexpr std::uint64_t maxBitmapPixels = std::uint64_t{maxBitmapSide} * maxBitmapSide;

// The largest picture accepted; a larger one is refused as TooLarge before anything is allocated.
struct BitmapLimits {
    std::uint64_t pixels = maxBitmapPixels; // width * height
    std::int64_t side = maxBitmapSide;      // width and height each; lower still where the GL driver's largest
                                            // texture is smaller
};

// Decodes a whole BMP file held in memory, with or without its "BM" file header. Shows nothing, so tests and
// fuzzing need no window system. Reads only data[0 .. size) and checks every size before it allocates.
// Accepted: 12-, 40-, 108- and 124-byte headers (the colour-space fields of the last two are ignored);
// 1-, 4- and 8-bit palettes, 8- and 4-bit run-length coding, 16-, 24- and 32-bit direct colour, 16- and
// 32-bit bit-field masks of one contiguous run of bits each (alpha is ignored), bottom-up or top-down rows.
DecodedBitmap decodeBitmap(const std::uint8_t* data, std::size_t size, const BitmapLimits& limits = {});

// The message-box text of a failure; the path appears in the texts that name the file (UTF-8).
std::string bitmapErrorText(BitmapError error, const std::wstring& path);

// Text of a failure to open or read the file at path (UTF-8).
std::string openFailureText(const std::wstring& path);

// Reads and decodes the file; on failure shows an "Error" box with the reason and returns nothing. Only a
// regular file is read: a folder, FIFO or device in its place fails to open at once, without blocking.
std::optional<BitmapImage> loadBitmap(const std::wstring& path, const BitmapLimits& limits = {});

} // namespace wd
