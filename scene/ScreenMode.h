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
    // Ends the modes: the size of the scene's screen table. A new mode goes before it, with its line in the
    // table (scene/BlackScreen.cpp).
    ScreenCount,
};

} // namespace wd
