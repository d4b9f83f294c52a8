#include "widgets/BitmapLoader.h"

#include "platform/RegularFile.h"
#include "platform/Utf8.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <bit>
#include <new>

namespace wd {

namespace {

// Files larger than this cannot hold a picture the decoder would accept anyway: four times the largest
// picture at 32 bits a pixel.
constexpr std::uint64_t maxFileBytes = 4 * maxBitmapPixels * 4;

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

    // Overflow-safe: len never gets added to off before both are known to fit.
    bool has(std::uint64_t off, std::uint64_t len) const { return off <= size && len <= size - off; }
    std::uint8_t u8(std::uint64_t off) const { return data[off]; }
    std::uint16_t u16(std::uint64_t off) const { return static_cast<std::uint16_t>(data[off] | (data[off + 1] << 8)); }
    std::uint32_t u32(std::uint64_t off) const {
        return static_cast<std::uint32_t>(data[off]) | (static_cast<std::uint32_t>(data[off + 1]) << 8) |
               (static_cast<std::uint32_t>(data[off + 2]) << 16) | (static_cast<std::uint32_t>(data[off + 3]) << 24);
    }
    std::int32_t s32(std::uint64_t off) const { return static_cast<std::int32_t>(u32(off)); }

    const std::uint8_t* data;
    std::size_t size;
};

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

class Canvas {
public:
    Canvas(std::int64_t width, std::int64_t height, std::vector<Rgb> palette)
        : width(width), height(height), palette(std::move(palette)) {
        image.width = static_cast<std::int32_t>(width);
        image.height = static_cast<std::int32_t>(height);
        image.pixels.assign(static_cast<std::size_t>(width * height * 3), 0);
    }

    void put(std::int64_t x, std::int64_t row, Rgb c) {
        std::uint8_t* p = image.pixels.data() + (row * width + x) * 3;
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
    // Indices past the palette come out black, as an unwritten pixel would.
    void putIndex(std::int64_t x, std::int64_t row, unsigned index) {
        if (index < palette.size()) put(x, row, palette[index]);
    }

    std::int64_t width;
    std::int64_t height;
    std::vector<Rgb> palette;
    BitmapImage image;
};

// One colour channel of a direct-colour pixel: a contiguous run of bits, or no bits (the channel is 0).
class Channel {
public:
    explicit Channel(std::uint32_t mask)
        : mask(mask), shift(mask == 0 ? 0 : std::countr_zero(mask)), bits(std::popcount(mask)) {}

    // A mask is usable when its bits form one run: shifted down, it is of the form 2^n - 1.
    static bool usable(std::uint32_t mask) {
        const std::uint32_t run = mask == 0 ? 0 : mask >> std::countr_zero(mask);
        return (run & (run + 1)) == 0;
    }

    // The channel's value scaled to 8 bits: wider values keep their top 8 bits, narrower ones repeat their
    // bits downwards (5 bits abcde become abcdeabc), so that all ones becomes 255 and zero stays 0.
    std::uint8_t take(std::uint32_t pixel) const {
        if (bits == 0) return 0;
        const std::uint32_t v = (pixel & mask) >> shift;
        if (bits >= 8) return static_cast<std::uint8_t>(v >> (bits - 8));
        std::uint32_t out = 0;
        for (int at = 8 - bits; at > -bits; at -= bits) out |= at >= 0 ? v << at : v >> -at;
        return static_cast<std::uint8_t>(out);
    }

private:
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
};

// Red, green and blue of 16- and 32-bit pixels; an alpha channel is never read.
struct ChannelMasks {
    std::uint32_t red = 0, green = 0, blue = 0;
};

// The layouts of pixels without bit-field compression: 5-5-5 in 16 bits, 8-8-8 in the low 24 of 32 bits.
constexpr ChannelMasks plainMasks16{0x7C00u, 0x03E0u, 0x001Fu};
constexpr ChannelMasks plainMasks32{0x00FF0000u, 0x0000FF00u, 0x000000FFu};

void decodeRows(const Bytes& in, std::uint64_t offset, std::uint64_t stride, unsigned bpp, bool topDown,
                const ChannelMasks& masks, Canvas& out) {
    const Channel red(masks.red), green(masks.green), blue(masks.blue);
    for (std::int64_t row = 0; row < out.height; ++row) {
        const std::int64_t stored = topDown ? out.height - 1 - row : row;
        const std::uint64_t base = offset + static_cast<std::uint64_t>(stored) * stride;
        for (std::int64_t x = 0; x < out.width; ++x) {
            switch (bpp) {
            case 1:
                out.putIndex(x, row, (in.u8(base + x / 8) >> (7 - x % 8)) & 1u);
                break;
            case 4:
                out.putIndex(x, row, (in.u8(base + x / 2) >> (x % 2 == 0 ? 4 : 0)) & 0xFu);
                break;
            case 8:
                out.putIndex(x, row, in.u8(base + x));
                break;
            case 16: {
                const std::uint32_t v = in.u16(base + x * 2);
                out.put(x, row, Rgb{red.take(v), green.take(v), blue.take(v)});
                break;
            }
            case 24: {
                const std::uint64_t p = base + x * 3;
                out.put(x, row, Rgb{in.u8(p + 2), in.u8(p + 1), in.u8(p)});
                break;
            }
            case 32: {
                const std::uint32_t v = in.u32(base + x * 4);
                out.put(x, row, Rgb{red.take(v), green.take(v), blue.take(v)});
                break;
            }
            }
        }
    }
}

// Run-length coded 8-bit (bpp 8) or 4-bit (bpp 4) data in [pos, end). Pixels no run reaches stay black.
BitmapError decodeRunLength(const Bytes& in, std::uint64_t pos, std::uint64_t end, unsigned bpp, Canvas& out) {
    std::int64_t x = 0;
    std::int64_t row = 0;
    auto put = [&](unsigned index) {
        if (x < out.width && row < out.height) out.putIndex(x, row, index);
        ++x;
    };
    while (pos < end && row < out.height) {
        if (end - pos < 2) return BitmapError::Broken;
        const unsigned count = in.u8(pos);
        const unsigned value = in.u8(pos + 1);
        pos += 2;
        if (count > 0) {
            for (unsigned i = 0; i < count; ++i) put(bpp == 8 ? value : (i % 2 == 0 ? value >> 4 : value & 0xFu));
            continue;
        }
        switch (value) {
        case 0: // end of line
            x = 0;
            ++row;
            break;
        case 1: // end of bitmap
            return BitmapError::None;
        case 2: // delta: move right and up without drawing
            if (end - pos < 2) return BitmapError::Broken;
            x += in.u8(pos);
            row += in.u8(pos + 1);
            pos += 2;
            break;
        default: { // absolute mode: value pixels stored as they are, padded to a 16-bit boundary
            const std::uint64_t bytes = bpp == 8 ? value : (value + 1) / 2;
            if (end - pos < bytes) return BitmapError::Broken;
            for (unsigned i = 0; i < value; ++i) {
                const unsigned b = in.u8(pos + (bpp == 8 ? i : i / 2));
                put(bpp == 8 ? b : (i % 2 == 0 ? b >> 4 : b & 0xFu));
            }
            pos += bytes + (bytes % 2);
            break;
        }
        }
    }
    return BitmapError::None;
}

DecodedBitmap failure(BitmapError error) { return DecodedBitmap{std::nullopt, error}; }

} // namespace

DecodedBitmap decodeBitmap(const std::uint8_t* data, std::size_t size, const BitmapLimits& limits) {
    const Bytes in(data, size);

    std::uint64_t headerStart = 0;
    std::uint64_t pixelOffset = 0;
    const bool fileHeader = size >= 2 && data[0] == 'B' && data[1] == 'M';
    if (fileHeader) {
        if (!in.has(0, 14)) return failure(BitmapError::Broken);
        headerStart = 14;
        pixelOffset = in.u32(10);
    }
    if (!in.has(headerStart, 4)) return failure(BitmapError::Broken);

    // The 108- and 124-byte headers extend the 40-byte one: the same fields at the same places, then the
    // bit-field masks (red, green, blue, alpha) and colour-space fields, which are not needed here.
    const std::uint32_t headerSize = in.u32(headerStart);
    std::int64_t width = 0;
    std::int64_t height = 0;
    unsigned bpp = 0;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
    std::uint32_t coloursUsed = 0;
    unsigned entryBytes = 0;
    std::uint64_t masksStart = 0;
    if (headerSize == 12) {
        if (!in.has(headerStart, 12)) return failure(BitmapError::Broken);
        width = in.u16(headerStart + 4);
        height = in.u16(headerStart + 6);
        bpp = in.u16(headerStart + 10);
        entryBytes = 3;
    } else if (headerSize == 40 || headerSize == 108 || headerSize == 124) {
        if (!in.has(headerStart, headerSize)) return failure(BitmapError::Broken);
        width = in.s32(headerStart + 4);
        height = in.s32(headerStart + 8);
        bpp = in.u16(headerStart + 14);
        compression = in.u32(headerStart + 16);
        imageSize = in.u32(headerStart + 20);
        coloursUsed = in.u32(headerStart + 32);
        entryBytes = 4;
        masksStart = headerStart + 40;
    } else {
        return failure(BitmapError::UnknownFormat);
    }

    // With bit-field compression a 40-byte header is followed by three masks; the longer ones hold them.
    const bool bitFields = compression == 3;
    const std::uint64_t masksAfterHeader = bitFields && headerSize == 40 ? 12 : 0;
    if (!in.has(headerStart + headerSize, masksAfterHeader)) return failure(BitmapError::Broken);

    std::uint64_t paletteCount = bpp == 1 ? 2 : bpp == 4 ? 16 : bpp == 8 ? 256 : 0;
    if (coloursUsed != 0) paletteCount = coloursUsed;
    const std::uint64_t paletteStart = headerStart + headerSize + masksAfterHeader;
    const std::uint64_t paletteBytes = paletteCount * entryBytes;
    if (!in.has(paletteStart, paletteBytes)) return failure(BitmapError::Broken);
    // Without a file header the pixel data follow the palette directly (for every header size).
    if (!fileHeader) pixelOffset = paletteStart + paletteBytes;
    if (pixelOffset > size) return failure(BitmapError::Broken);

    // Top-down rows are converted for uncompressed data; run-length data are always bottom-up.
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || height <= 0) return failure(BitmapError::Unsupported);
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > limits.pixels || width > limits.side ||
        height > limits.side)
        return failure(BitmapError::TooLarge);

    const bool runLength8 = compression == 1 && bpp == 8;
    const bool runLength4 = compression == 2 && bpp == 4;
    const bool plain = compression == 0 && (bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32);
    const bool masked = bitFields && (bpp == 16 || bpp == 32);
    if (!(plain || masked || ((runLength8 || runLength4) && !topDown))) return failure(BitmapError::Unsupported);

    ChannelMasks masks = bpp == 16 ? plainMasks16 : plainMasks32;
    if (masked) {
        masks = ChannelMasks{in.u32(masksStart), in.u32(masksStart + 4), in.u32(masksStart + 8)};
        if (!Channel::usable(masks.red) || !Channel::usable(masks.green) || !Channel::usable(masks.blue))
            return failure(BitmapError::Unsupported);
    }

    // Rows are padded to a multiple of 4 bytes; width < 2^31 and bpp <= 32 keep this within 64 bits.
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bpp + 31) / 32 * 4;
    std::uint64_t end = size;
    if (plain || masked) {
        if (!in.has(pixelOffset, stride * static_cast<std::uint64_t>(height))) return failure(BitmapError::Broken);
    } else if (imageSize != 0) {
        if (!in.has(pixelOffset, imageSize)) return failure(BitmapError::Broken);
        end = pixelOffset + imageSize;
    }

    // Only as many entries as the depth can index are kept; any further declared entries are skipped.
    const std::uint64_t indexable = bpp <= 8 ? std::uint64_t{1} << bpp : 0;
    std::vector<Rgb> palette(static_cast<std::size_t>(std::min(paletteCount, indexable)));
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const std::uint64_t e = paletteStart + i * entryBytes;
        palette[i] = Rgb{in.u8(e + 2), in.u8(e + 1), in.u8(e)};
    }

    Canvas out(width, height, std::move(palette));
    if (plain || masked) {
        decodeRows(in, pixelOffset, stride, bpp, topDown, masks, out);
    } else {
        const BitmapError error = decodeRunLength(in, pixelOffset, end, bpp, out);
        if (error != BitmapError::None) return failure(error);
    }
    return DecodedBitmap{std::move(out.image), BitmapError::None};
}

std::string openFailureText(const std::wstring& path) { return "Failed to open DIB file " + toUtf8(path) + ".\n"; }

std::string bitmapErrorText(BitmapError error, const std::wstring& path) {
    switch (error) {
    case BitmapError::None:
        return {};
    case BitmapError::UnknownFormat:
        return "Unknown DIB file format.";
    case BitmapError::Broken:
        return "Broken DIB file " + toUtf8(path) + ".";
    case BitmapError::TooLarge:
        return "Image too large.";
    case BitmapError::Unsupported:
        return "Image file conversion error.";
    case BitmapError::OutOfMemory:
        return "Out of memory.";
    }
    return {};
}

namespace {

// Reads the whole of a regular file, or returns false when it cannot be opened or read whole; a FIFO or device
// is never opened, and nothing blocks (RegularFile).
bool readWholeFile(const std::wstring& path, std::vector<std::uint8_t>& bytes, BitmapError& tooLarge) {
    RegularFile file = RegularFile::openForReading(toUtf8(path));
    if (!file.opened()) return false;
    const FileRead read = file.readWhole(bytes, maxFileBytes);
    if (read == FileRead::TooLarge) tooLarge = BitmapError::TooLarge;
    return read == FileRead::Done || read == FileRead::TooLarge;
}

} // namespace

std::optional<BitmapImage> loadBitmap(const std::wstring& path, const BitmapLimits& limits) {
    std::vector<std::uint8_t> bytes;
    BitmapError error = BitmapError::None;
    std::optional<BitmapImage> image;
    try {
        if (!readWholeFile(path, bytes, error)) {
            windowSystem().showMessage("Error", openFailureText(path), MessageIcon::None);
            return std::nullopt;
        }
        if (error == BitmapError::None) {
            DecodedBitmap decoded = decodeBitmap(bytes.data(), bytes.size(), limits);
            error = decoded.error;
            image = std::move(decoded.image);
        }
    } catch (const std::bad_alloc&) {
        error = BitmapError::OutOfMemory;
    }
    if (error != BitmapError::None) {
        windowSystem().showMessage("Error", bitmapErrorText(error, path), MessageIcon::None);
        return std::nullopt;
    }
    return image;
}

} // namespace wd
