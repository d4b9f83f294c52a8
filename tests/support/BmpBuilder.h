// Builds small BMP files in memory, in any layout, for the loader tests and the fuzz corpus.
#pragma once

#include <cstdint>
#include <vector>

namespace wd::test {

struct BmpLayout {
    // 12 and 40 as such; 108 and 124 with their masks and an sRGB colour space (and a perceptual intent in 124);
    // any other size as a 40-byte body padded with zeros to that size.
    std::uint32_t headerSize = 40;
    bool fileHeader = true;
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t bitsPerPixel = 24;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
    std::uint32_t coloursUsed = 0;
    // Red, green, blue and alpha bit-field masks: inside a 108- or 124-byte header (zeros when not given);
    // after any other header only when given, as many as given (three follow a 40-byte header).
    std::vector<std::uint32_t> masks;
    std::vector<std::uint8_t> palette; // raw entries: 3 bytes each for a 12-byte header, 4 bytes otherwise
    std::vector<std::uint8_t> pixels;  // raw pixel data as stored in the file
};

inline void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline std::vector<std::uint8_t> buildBmp(const BmpLayout& layout) {
    std::vector<std::uint8_t> header;
    putLittleEndian(header, layout.headerSize, 4);
    if (layout.headerSize == 12) {
        putLittleEndian(header, static_cast<std::uint32_t>(layout.width), 2);
        putLittleEndian(header, static_cast<std::uint32_t>(layout.height), 2);
        putLittleEndian(header, 1, 2);
        putLittleEndian(header, layout.bitsPerPixel, 2);
    } else {
        putLittleEndian(header, static_cast<std::uint32_t>(layout.width), 4);
        putLittleEndian(header, static_cast<std::uint32_t>(layout.height), 4);
        putLittleEndian(header, 1, 2);
        putLittleEndian(header, layout.bitsPerPixel, 2);
        putLittleEndian(header, layout.compression, 4);
        putLittleEndian(header, layout.imageSize, 4);
        putLittleEndian(header, 2835, 4);
        putLittleEndian(header, 2835, 4);
        putLittleEndian(header, layout.coloursUsed, 4);
        putLittleEndian(header, 0, 4);
        const bool masksInside = layout.headerSize == 108 || layout.headerSize == 124;
        if (masksInside) {
            for (std::size_t i = 0; i < 4; ++i)
                putLittleEndian(header, i < layout.masks.size() ? layout.masks[i] : 0, 4);
            putLittleEndian(header, 0x73524742, 4); // colour space "sRGB", whose end points and gamma stay 0
        }
        header.resize(layout.headerSize > 40 ? layout.headerSize : 40, 0);
        if (layout.headerSize == 124) header[108] = 4; // rendering intent: pictures
        if (!masksInside)
            for (std::uint32_t mask : layout.masks) putLittleEndian(header, mask, 4);
    }

    std::vector<std::uint8_t> file;
    if (layout.fileHeader) {
        const auto offset = static_cast<std::uint32_t>(14 + header.size() + layout.palette.size());
        file.push_back('B');
        file.push_back('M');
        putLittleEndian(file, static_cast<std::uint32_t>(offset + layout.pixels.size()), 4);
        putLittleEndian(file, 0, 4);
        putLittleEndian(file, offset, 4);
    }
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), layout.palette.begin(), layout.palette.end());
    file.insert(file.end(), layout.pixels.begin(), layout.pixels.end());
    return file;
}

} // namespace wd::test
