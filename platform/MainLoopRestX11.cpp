// The main loop's rest on X11: a poll of the X connection and of an eventfd that wake writes.
//
// Not SDL_WaitEvent: SDL wakes its own wait by sending an X event to the window from a second connection, which
// the X server may take after the window is gone (BadWindow, and Xlib ends the process), and SDL sends one
// whenever an event arrives during its wait, the close request among them.
#include "platform/MainLoopRest.h"

#include <X11/Xlib.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace wd {

MainLoopRest::MainLoopRest() : wakeDescriptor(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

void MainLoopRest::wake() {
    // A wake while an earlier one is still unread adds none; the descriptor ends the main thread's poll.
    if (wakeQueued.exchange(true)) return;
    const std::uint64_t one = 1;
    if (wakeDescriptor >= 0 && write(wakeDescriptor, &one, sizeof one) < 0) {
        // The counter is full only after 2^64 - 1 unread wakes: the main thread's poll has ended already.
    }
}

bool MainLoopRest::takeWake() { return wakeQueued.exchange(false); }

bool MainLoopRest::canRestOn(SDL_Window* window) {
    // Asked anew at every rest: the connection closes when the window system's video ends.
    connection = -1;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        connection = ConnectionNumber(info.info.x11.display);
    return connection >= 0;
}

void MainLoopRest::rest(int boundMilliseconds) {
    pollfd waitFor[2] = {{connection, POLLIN, 0}, {wakeDescriptor, POLLIN, 0}};
    poll(waitFor, wakeDescriptor >= 0 ? 2 : 1, boundMilliseconds);
    std::uint64_t wakes = 0;
    if (wakeDescriptor >= 0 && read(wakeDescriptor, &wakes, sizeof wakes) < 0) {
        // Nothing was written since the last read (EAGAIN): the poll ended for the X connection or its bound.
    }
}

} // namespace wd
