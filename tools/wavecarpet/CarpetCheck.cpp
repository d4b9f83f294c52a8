/*
 * Loads a carpet through the ordinary loader, then opens the file again to find out why rows are
 * lacking. The loader gives the number of good rows; the second reading takes the count field,
 * goes straight to the first row not loaded and tries that one alone.
 */
#include "tools/wavecarpet/CarpetCheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace wd {

CarpetCheck inspectCarpet(const std::string& fileName, CarpetTable& rows) {
    CarpetCheck result;
    std::error_code error;
    result.exists = std::filesystem::exists(fileName, error);
    loadCarpet(fileName, result.loaded, rows);
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return result;
    result.readable = true;
    result.fileSize = std::filesystem::file_size(fileName, error);
    unsigned char count[kCountBytes] = {};
    if (!in.read(reinterpret_cast<char*>(count), kCountBytes)) {
        result.truncated = true;
        return result;
    }
    result.announced = std::uint32_t{count[0]} | std::uint32_t{count[1]} << 8 | std::uint32_t{count[2]} << 16 |
                       std::uint32_t{count[3]} << 24;
    // The table's capacity caps the count: a file announcing 700 rows wants 600, and whatever
    // follows those is extra.
    const std::uint32_t wanted = std::min<std::uint32_t>(result.announced, kCarpetCapacity);
    if (result.loaded < wanted) {
        in.seekg(static_cast<std::streamoff>(kCountBytes + kRowRecordBytes * result.loaded));
        RowFault fault = RowFault::Valid;
        // A row that fails with no fault named has run out of bytes.
        if (!readIntensityRow(in, &fault) && fault == RowFault::Valid) result.truncated = true;
        result.fault = fault;
    }
    const std::uint64_t used = kCountBytes + std::uint64_t{kRowRecordBytes} * wanted;
    result.extraBytes = result.fileSize > used ? result.fileSize - used : 0;
    return result;
}

} // namespace wd
