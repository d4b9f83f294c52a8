// The screens of the demonstration, as stored in the scene's mode.
#pragma once

#include <cstddef>
#include <cstdint>

namespace wd {

enum class ScreenMode : std::int32_t {
    Menu = 0,
    SingleSlit = 1,
    TalbotEffect = 2,
    TalbotCarpet = 3,
    DiffractionCarpet = 4,
    Authors = 5,
    // Ends the modes. A new mode goes before it, with its line in the screen table (scene/ScreenTable.cpp).
    Count,
};

// The number of screens: the size of the screen table.
inline constexpr std::size_t kScreenCount = static_cast<std::size_t>(ScreenMode::Count);

// The mode's place in the screen table; a value outside the table gives kScreenCount or more.
constexpr std::size_t indexOf(ScreenMode mode) {
    const auto value = static_cast<std::int32_t>(mode);
    return value < 0 ? kScreenCount : static_cast<std::size_t>(value);
}

} // namespace wd
