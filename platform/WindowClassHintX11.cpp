// The window's class on X11: SDL's X11 driver reads it from a variable of the environment when it starts.
#include "platform/WindowClassHint.h"

#include <cstdlib>

namespace wd {

namespace {

constexpr const char* windowClassVariable = "SDL_VIDEO_X11_WMCLASS";

} // namespace

bool offerWindowClass(const std::string& windowClass) {
    if (windowClass.empty() || std::getenv(windowClassVariable)) return false;
    return setenv(windowClassVariable, windowClass.c_str(), 1) == 0;
}

void withdrawWindowClass() { unsetenv(windowClassVariable); }

} // namespace wd
