// 8-bit RGB pictures saved as PNG files through libpng, with its adaptive filters, replacing the file in one step.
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

enum class PngOutcome {
    Written,
    Refused, // the name holds something else than a picture this may replace; nothing was written
    Failed,  // writing the picture failed; the file is as it was
};

struct PngSave {
    PngOutcome outcome = PngOutcome::Failed;
    // Refused: what the name holds ("a FIFO, not a regular file", "not a PNG picture"). Failed: the system's
    // reason ("No such file or directory"), libpng's, or "inconsistent picture" for a size that does not match
    // the pixels.
    std::string why;
    bool written() const { return outcome == PngOutcome::Written; }
};

// Writes the picture under a temporary name beside the file and renames it over the file once complete, so the
// file is always either the old picture or the new one. Only a missing or empty file or a PNG picture (a regular
// file that begins with the PNG signature) is replaced; a symbolic link is followed and kept, and the replaced
// file's permissions stay. Nothing but a regular file is ever opened, so a FIFO or a device is refused at once.
PngSave savePng(const std::string& fileName, const RgbImage& image);

} // namespace wd
