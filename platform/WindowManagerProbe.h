// Whether a window manager runs that shows a window over the whole display, panels included, when asked.
#pragma once

struct SDL_Window;

namespace wd {

// Whether the desktop the window is on has a window manager that takes requests for full screen; false where
// none runs or the window system cannot tell.
bool windowManagerTakesFullScreen(SDL_Window* window);

} // namespace wd
