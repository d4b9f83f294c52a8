// What becomes of the window system's protocol errors: each is written to standard error, and the program goes on.
#pragma once

struct SDL_Window;

namespace wd {

// Installs the report in place of the handler that ends the process on a protocol error (the X library's default,
// which SDL's own handler calls after it has tried to put the display modes back). Call it after the window
// system's video has started, since SDL installs its handler then, and again with the window once it exists: the
// window's connection then names the requests of the window system's extensions in the report. A lost connection
// is not a protocol error, and still ends the process. Main thread only.
void reportProtocolErrorsAndGoOn(SDL_Window* window = nullptr);

} // namespace wd
