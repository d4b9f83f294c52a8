// 8-bit RGB pictures written as PNG files through libpng, with its adaptive filters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wd {

struct RgbImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels; // rows top to bottom, 3 bytes per pixel
};

// Empty when the file was written, otherwise why not: the system's reason ("No such file or
// directory"), libpng's, or "inconsistent picture" for a size that does not match the pixels.
std::string writePng(const std::string& fileName, const RgbImage& image);

} // namespace wd
