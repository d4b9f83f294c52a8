#include "tools/wavecarpet/PngImage.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace wd {

namespace {

// What the callbacks learn while libpng writes: the file and the first problem met.
struct Target {
    std::FILE* file = nullptr;
    std::string problem;
};

void writeBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* target = static_cast<Target*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, target->file) != length) {
        target->problem = std::strerror(errno);
        png_error(png, "write failed");
    }
}

void flushBytes(png_structp png) {
    auto* target = static_cast<Target*>(png_get_io_ptr(png));
    if (std::fflush(target->file) != 0) {
        target->problem = std::strerror(errno);
        png_error(png, "write failed");
    }
}

void onError(png_structp png, png_const_charp message) {
    auto* target = static_cast<Target*>(png_get_error_ptr(png));
    if (target->problem.empty()) target->problem = message;
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// The header, the rows and the end; false when libpng gave up (the reason is in the target). Holds
// nothing that a longjmp out of libpng would have to destroy.
bool encode(png_structp png, png_infop info, const RgbImage& image) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Each row takes the filter that suits it best, then the strongest compression.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    const std::size_t stride = std::size_t{image.width} * 3;
    for (std::uint32_t y = 0; y < image.height; ++y) png_write_row(png, image.pixels.data() + y * stride);
    png_write_end(png, info);
    return true;
}

} // namespace

std::string writePng(const std::string& fileName, const RgbImage& image) {
    const std::size_t stride = std::size_t{image.width} * 3;
    if (image.width == 0 || image.height == 0 || image.pixels.size() != stride * image.height)
        return "inconsistent picture";
    Target target;
    target.file = std::fopen(fileName.c_str(), "wb");
    if (!target.file) return std::strerror(errno);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &target, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        target.problem = "out of memory";
    } else {
        png_set_write_fn(png, &target, writeBytes, flushBytes);
        encode(png, info, image);
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // Buffered bytes reach the file only now; a full disk shows here.
    if (std::fclose(target.file) != 0 && target.problem.empty()) target.problem = std::strerror(errno);
    return target.problem;
}

} // namespace wd
