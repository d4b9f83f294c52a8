// What a carpet file holds and where the loader stops reading it.
#pragma once

#include "optics/CarpetFile.h"

#include <cstdint>
#include <string>

namespace wd {

struct CarpetCheck {
    bool exists = false;
    bool readable = false;
    std::uint64_t fileSize = 0;
    std::uint32_t announced = 0;      // the count field as stored
    std::uint32_t loaded = 0;         // rows the program would load
    bool truncated = false;           // the file ends inside a wanted row (or the count)
    RowFault fault = RowFault::Valid; // why row `loaded` was refused, if it was
    std::uint64_t extraBytes = 0;     // bytes after the wanted rows
};

// Loads the rows as the program does and explains any shortfall.
CarpetCheck inspectCarpet(const std::string& fileName, CarpetTable& rows);

} // namespace wd
