// libFuzzer entry point for the BMP decoder: any bytes must decode or be refused without a fault.
#include "widgets/BitmapLoader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A small pixel limit keeps each run fast; the size checks are the same at any limit.
    const wd::DecodedBitmap decoded = wd::decodeBitmap(data, size, {.pixels = std::uint64_t{1} << 20});
    if (decoded.image.has_value() != (decoded.error == wd::BitmapError::None)) __builtin_trap();
    if (decoded.image) {
        const wd::BitmapImage& img = *decoded.image;
        if (img.width <= 0 || img.height <= 0 ||
            img.pixels.size() != std::size_t(img.width) * std::size_t(img.height) * 3)
            __builtin_trap();
    }
    return 0;
}
