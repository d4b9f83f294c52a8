// The window-manager probe on Windows: the desktop's shell always shows a borderless window that covers a whole
// display above its task bar, which SDL's desktop full screen asks for.
#include "platform/WindowManagerProbe.h"

namespace wd {

bool windowManagerTakesFullScreen(SDL_Window* window) { return window != nullptr; }

} // namespace wd
