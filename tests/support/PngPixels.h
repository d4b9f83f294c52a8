// Reads a PNG file back into 8-bit RGB pixels with libpng, whatever filters and compression wrote it.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace wd::test {

struct PngPixels {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgb; // top line first, 3 bytes per pixel
    std::string problem;           // libpng's reason when the file does not decode; empty otherwise
};

inline PngPixels readPng(const std::string& file) {
    PngPixels result;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        result.problem = image.message;
        return result;
    }
    image.format = PNG_FORMAT_RGB;
    result.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr)) {
        result.problem = image.message;
        result.rgb.clear();
        png_image_free(&image);
        return result;
    }
    result.width = image.width;
    result.height = image.height;
    return result;
}

} // namespace wd::test
