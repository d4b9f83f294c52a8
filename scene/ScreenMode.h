// The screens of the demonstration, as stored in the scene's mode.
#pragma once

#include <cstdint>

namespace wd {

enum ScreenMode : std::int32_t {
    Menu = 0,
    SingleSlit = 1,
    TalbotEffect = 2,
    TalbotCarpet = 3,
    DiffractionCarpet = 4,
    Authors = 5,
};

} // namespace wd
