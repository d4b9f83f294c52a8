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
    UnknownFormat, // header size neither 12 nor 40
    Broken,        // shorter than the headers, palette or pixel data it declares
    TooLarge,      // more pixels than the decoder is allowed to allocate
    Unsupported,   // a depth or compression the decoder does not convert, or no rows at all
    OutOfMemory,
};

struct DecodedBitmap {
    std::optional<BitmapImage> image; // set exactly when error is None
    BitmapError error = BitmapError::None;
};

// 64 Mpixel: far beyond any picture of the program, small enough to allocate.
inline constexpr std::uint64_t maxBitmapPixels = std::uint64_t{64} << 20;

// Decodes a whole BMP file held in memory, with or without its "BM" file header. Shows nothing, so tests and
// fuzzing need no window system. Reads only data[0 .. size) and checks every size before it allocates.
DecodedBitmap decodeBitmap(const std::uint8_t* data, std::size_t size, std::uint64_t maxPixels = maxBitmapPixels);

// The message-box text of a failure; the path appears in the texts that name the file (UTF-8).
std::string bitmapErrorText(BitmapError error, const std::wstring& path);

// Text of a failure to open or read the file at path (UTF-8).
std::string openFailureText(const std::wstring& path);

// Reads and decodes the file; on failure shows an "Error" box with the reason and returns nothing.
std::optional<BitmapImage> loadBitmap(const std::wstring& path);

} // namespace wd
