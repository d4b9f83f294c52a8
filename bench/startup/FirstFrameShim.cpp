// Preloaded into a program started by first_frame_time: notes when its first frame reaches the X server, then ends it.
//
// Mesa's software renderer hands each finished frame to the X server as an image (XShmPutImage, or XPutImage where
// shared memory is not offered). The first such call, once the server has taken the image, writes the monotonic
// clock's nanoseconds to the descriptor named by WAVEDEMO_FIRST_FRAME_FD and ends the process at once: what comes
// after the first frame is not measured, and nothing of the run is kept.
#include <X11/Xlib.h>

#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

[[noreturn]] void firstFrameShown(Display* display) {
    XSync(display, False);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t nanoseconds = std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
    if (const char* fd = std::getenv("WAVEDEMO_FIRST_FRAME_FD")) {
        const ssize_t written = write(std::atoi(fd), &nanoseconds, sizeof nanoseconds);
        (void)written; // the launcher reports a missing time
    }
    _exit(0);
}

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

// The shared-memory form's declaration, as libXext's header gives it; the shim defines it and calls the real one.
extern "C" Bool XShmPutImage(Display* display, Drawable drawable, GC gc, XImage* image, int srcX, int srcY, int dstX,
                             int dstY, unsigned int width, unsigned int height, Bool sendEvent);

extern "C" Bool XShmPutImage(Display* display, Drawable drawable, GC gc, XImage* image, int srcX, int srcY, int dstX,
                             int dstY, unsigned int width, unsigned int height, Bool sendEvent) {
    using Real = Bool (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned int, unsigned int, Bool);
    static const Real real = next<Real>("XShmPutImage");
    const Bool done =
        real ? real(display, drawable, gc, image, srcX, srcY, dstX, dstY, width, height, sendEvent) : False;
    firstFrameShown(display);
    return done;
}

extern "C" int XPutImage(Display* display, Drawable drawable, GC gc, XImage* image, int srcX, int srcY, int dstX,
                         int dstY, unsigned int width, unsigned int height) {
    using Real = int (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned int, unsigned int);
    static const Real real = next<Real>("XPutImage");
    const int done = real ? real(display, drawable, gc, image, srcX, srcY, dstX, dstY, width, height) : 0;
    firstFrameShown(display);
    return done;
}
