#include "tools/wavecarpet/PngImage.h"

#include "platform/RegularFile.h"
#include "platform/Utf8Path.h"

#include <png.h>

#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

namespace wd {

namespace {

namespace fs = std::filesystem;

// What the callbacks learn while libpng writes: the file and the first problem met.
struct Target {
    RegularFile* file = nullptr;
    std::string problem;
};

void writeBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* target = static_cast<Target*>(png_get_io_ptr(png));
    if (!target->file->writeAll(data, length)) {
        target->problem = std::strerror(target->file->error());
        png_error(png, "write failed");
    }
}

// Every byte is handed to the system as it comes.
void flushBytes(png_structp) {}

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

// Writes the whole picture into the open file and closes it; "" or why not.
std::string writeInto(RegularFile& file, const RgbImage& image) {
    Target target;
    target.file = &file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &target, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        target.problem = "out of memory";
    } else {
        png_set_write_fn(png, &target, writeBytes, flushBytes);
        encode(png, info, image);
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (!file.close() && target.problem.empty()) target.problem = std::strerror(file.error());
    return target.problem;
}

// The eight bytes every PNG file begins with.
constexpr std::array<char, 8> kPngSignature = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};

const char* typeOf(fs::file_type type) {
    switch (type) {
    case fs::file_type::directory:
        return "a directory";
    case fs::file_type::fifo:
        return "a FIFO";
    case fs::file_type::character:
        return "a character device";
    case fs::file_type::block:
        return "a block device";
    case fs::file_type::socket:
        return "a socket";
    default:
        return "not a regular file";
    }
}

// The file a save writes (the one a link names), or a refusal or failure; written() when it may be replaced.
PngSave judgeTarget(const std::string& fileName, fs::path& file) {
    std::error_code error;
    file = pathFromUtf8(fileName);
    const fs::file_status own = fs::symlink_status(file, error);
    if (own.type() == fs::file_type::not_found) return {PngOutcome::Written, ""};
    if (error) return {PngOutcome::Failed, error.message()};
    if (fs::is_symlink(own)) {
        file = fs::canonical(file, error);
        if (error == std::errc::no_such_file_or_directory)
            return {PngOutcome::Refused, "a symbolic link to a missing file"};
        if (error) return {PngOutcome::Failed, error.message()};
    }
    const fs::file_status status = fs::status(file, error);
    if (error) return {PngOutcome::Failed, error.message()};
    if (!fs::is_regular_file(status))
        return {PngOutcome::Refused, std::string(typeOf(status.type())) + ", not a regular file"};
    if (fs::file_size(file, error) == 0 && !error) return {PngOutcome::Written, ""};
    // A regular file, so this open cannot block.
    std::ifstream in(file, std::ios::binary);
    std::array<char, kPngSignature.size()> start{};
    if (!in) return {PngOutcome::Failed, std::strerror(errno)};
    in.read(start.data(), start.size());
    if (in.gcount() != std::streamsize(start.size()) || start != kPngSignature)
        return {PngOutcome::Refused, "neither empty nor a PNG picture"};
    return {PngOutcome::Written, ""};
}

// A name beside the file that no one else uses: "." + its name + ".saving-" + random letters.
fs::path temporaryBeside(const fs::path& file) {
    static std::mt19937_64 random{std::random_device{}()};
    constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = ".";
    name += utf8Of(file.filename());
    name += ".saving-";
    for (int i = 0; i < 12; ++i) name += letters[random() % (sizeof letters - 1)];
    return file.parent_path() / pathFromUtf8(name);
}

} // namespace

PngSave savePng(const std::string& fileName, const RgbImage& image) {
    const std::size_t stride = std::size_t{image.width} * 3;
    if (image.width == 0 || image.height == 0 || image.pixels.size() != stride * image.height)
        return {PngOutcome::Failed, "inconsistent picture"};
    fs::path file;
    if (PngSave judged = judgeTarget(fileName, file); !judged.written()) return judged;

    // Created anew, never an existing file of that name.
    const fs::path temporary = temporaryBeside(file);
    RegularFile out = RegularFile::createNew(utf8Of(temporary));
    if (!out.opened()) {
        const int why = out.outcome() == FileOpen::Missing ? ENOENT : out.error() ? out.error() : EEXIST;
        return {PngOutcome::Failed, std::strerror(why)};
    }
    std::string problem = writeInto(out, image);
    std::error_code error;
    if (problem.empty()) {
        // The file may have changed while the picture was written: it is judged again just before it is replaced.
        fs::path now;
        PngSave judged = judgeTarget(fileName, now);
        if (!judged.written() || now != file) {
            fs::remove(temporary, error);
            return judged.written() ? PngSave{PngOutcome::Refused, "replaced while the picture was written"} : judged;
        }
        const fs::file_status old = fs::status(file, error);
        if (fs::exists(old)) fs::permissions(temporary, old.permissions(), error);
        error.clear();
        fs::rename(temporary, file, error);
        if (error) problem = error.message();
    }
    if (!problem.empty()) fs::remove(temporary, error);
    return problem.empty() ? PngSave{PngOutcome::Written, ""} : PngSave{PngOutcome::Failed, problem};
}

} // namespace wd
