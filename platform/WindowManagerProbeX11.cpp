// The window-manager probe on X11: the Extended Window Manager Hints' check window, through Xlib.
#include "platform/WindowManagerProbe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <SDL.h>
#include <SDL_syswm.h>

namespace wd {

namespace {

// Set while a request of ewmhWindowManagerRuns meets an X error.
bool xRequestFailed = false;
int noteXError(Display*, XErrorEvent*) {
    xRequestFailed = true;
    return 0;
}

// The window that the window's _NET_SUPPORTING_WM_CHECK property names, or None.
Window checkWindowNamedBy(Display* display, Window of, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (XGetWindowProperty(display, of, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && items == 1 && data)
        named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data)); // 32-bit items arrive as longs
    if (data) XFree(data);
    return named;
}

// A window manager that follows the Extended Window Manager Hints names a check window of its own on the root
// window, and the check window names itself; a window manager that has ended may leave the root's name behind.
bool ewmhWindowManagerRuns(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    const Window named = checkWindowNamedBy(display, DefaultRootWindow(display), check);
    if (named == None) return false;
    // A check window that is gone answers with an error, which must not reach SDL's handler.
    XSync(display, False);
    xRequestFailed = false;
    const auto previous = XSetErrorHandler(noteXError);
    const Window self = checkWindowNamedBy(display, named, check);
    XSync(display, False);
    XSetErrorHandler(previous);
    return !xRequestFailed && self == named;
}

} // namespace

bool windowManagerTakesFullScreen(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    return ewmhWindowManagerRuns(info.info.x11.display);
}

} // namespace wd
