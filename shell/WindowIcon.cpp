#include "shell/WindowIcon.h"

namespace wd {

const int windowIconSize = WAVEDEMO_WINDOW_ICON_SIZE;

// makepictures writes the numbers when the programs are built.
const std::uint8_t windowIconPixels[] = {
#include "window_icon_pixels.inc"
};

static_assert(sizeof(windowIconPixels) == 4u * WAVEDEMO_WINDOW_ICON_SIZE * WAVEDEMO_WINDOW_ICON_SIZE,
              "the icon's pixels fill the square");

} // namespace wd
