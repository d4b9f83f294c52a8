// The protocol-error report on X11: an Xlib error handler that writes the error as Xlib's default handler words
// it, on one line, and returns, so that Xlib goes on instead of ending the process.
#include "platform/ProtocolErrors.h"

#include <X11/Xlib.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <string>

namespace wd {

namespace {

// The first errors are written whole; after them, only that more came, so that a window gone from under the
// program (every frame then fails) does not flood standard error.
constexpr int writtenErrors = 20;
std::atomic<int> errorsSeen{0};

// Extensions' requests have major opcodes from 128 up; their names come from the server once the window exists.
constexpr int firstExtensionOpcode = 128;
std::array<std::string, 256 - firstExtensionOpcode> extensionNames;

// What Xlib's error database calls a request: "X_GetWindowAttributes", "RRGetCrtcInfo"; empty where unknown.
std::string requestName(Display* display, int major, int minor) {
    std::string key;
    if (major < firstExtensionOpcode)
        key = std::to_string(major);
    else if (!extensionNames[major - firstExtensionOpcode].empty())
        key = extensionNames[major - firstExtensionOpcode] + "." + std::to_string(minor);
    else
        return {};
    char name[128] = "";
    XGetErrorDatabaseText(display, "XRequest", key.c_str(), "", name, sizeof name);
    return name;
}

// Makes no request of the server: an error handler must not.
int writeAndGoOn(Display* display, XErrorEvent* error) {
    const int seen = ++errorsSeen;
    if (seen > writtenErrors) {
        if (seen == writtenErrors + 1) std::fputs("wavedemo: further X errors are not written\n", stderr);
        return 0;
    }
    char text[160] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    const std::string request = requestName(display, error->request_code, error->minor_code);
    std::fprintf(stderr, "wavedemo: X error %s in request %s(%d.%d) on resource 0x%lx; the program goes on\n", text,
                 request.empty() ? "" : (request + " ").c_str(), error->request_code, error->minor_code,
                 error->resourceid);
    return 0;
}

void learnExtensionNames(Display* display) {
    int count = 0;
    char** names = XListExtensions(display, &count);
    for (int i = 0; names && i < count; ++i) {
        int major = 0, firstEvent = 0, firstError = 0;
        if (XQueryExtension(display, names[i], &major, &firstEvent, &firstError) && major >= firstExtensionOpcode &&
            major < 256)
            extensionNames[major - firstExtensionOpcode] = names[i];
    }
    if (names) XFreeExtensionList(names);
}

} // namespace

void reportProtocolErrorsAndGoOn(SDL_Window* window) {
    XSetErrorHandler(writeAndGoOn);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        learnExtensionNames(info.info.x11.display);
}

} // namespace wd
