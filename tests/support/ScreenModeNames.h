// The screens' modes by their names in the screen table, for test names and failure messages.
#pragma once

#include "scene/ScreenTable.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace wd {

// The mode's name in the screen table, or "Mode" and its number for a value outside the table.
inline std::string screenName(ScreenMode mode) {
    if (const ScreenLine* line = screenLine(mode)) return line->name;
    return "Mode" + std::to_string(static_cast<std::int32_t>(mode));
}

// How the tests and GoogleTest print a mode.
inline std::ostream& operator<<(std::ostream& os, ScreenMode mode) { return os << screenName(mode); }

} // namespace wd
