// A minimal PNG encoder for 8-bit RGB pictures.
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

// The complete PNG file, or empty when the picture is inconsistent or compression fails.
std::vector<std::uint8_t> encodePng(const RgbImage& image);
bool writePng(const std::string& fileName, const RgbImage& image);

} // namespace wd
