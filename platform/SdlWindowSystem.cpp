#include "platform/SdlWindowSystem.h"

#include "platform/ChildProcesses.h"
#include "platform/ProtocolErrors.h"
#include "platform/SdlKeyTable.h"
#include "platform/Utf8.h"
#include "platform/WindowClassHint.h"
#include "platform/WindowManagerProbe.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace wd {

namespace {

std::uint16_t clampCoordinate(Sint32 v) {
    if (v < 0) return 0;
    if (v > 0xFFFF) return 0xFFFF;
    return static_cast<std::uint16_t>(v);
}

// Writes SDL's reason for a step that failed to standard error, beside the message the program shows for the
// step, with the video driver SDL took.
void sayWhy(const char* step) {
    // Copied first: asking for the driver where video has not started sets an error of its own.
    const std::string reason = SDL_GetError();
    const char* driver = SDL_GetCurrentVideoDriver();
    std::fprintf(stderr, "wavedemo: %s: %s (SDL video driver: %s)\n", step,
                 reason.empty() ? "SDL gave no reason" : reason.c_str(), driver ? driver : "none");
}

// SDL's drivers that start without any display and show nothing: SDL falls back to the first where it finds no
// display, and the window would then never be seen.
bool showsNoWindow(const char* driver) {
    const std::string name = driver ? driver : "";
    return name == "offscreen" || name == "dummy";
}

// The value of a variable of the environment; empty where it is unset.
std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Says that no display was found, and why, as far as the environment tells: DISPLAY names no X server, or one that
// SDL could not open (SDL's reason follows where it gave one), and WAYLAND_DISPLAY no Wayland compositor; or the
// user asked SDL for a driver that shows no window.
void sayNoDisplay(const std::string& reason, const char* driver) {
    const std::string x = environmentValue("DISPLAY");
    const std::string wayland = environmentValue("WAYLAND_DISPLAY");
    std::string why = x.empty() ? "DISPLAY is not set" : "SDL could not open the X display " + x;
    if (!x.empty() && !reason.empty()) why += ": " + reason;
    if (!wayland.empty()) why += ", nor the Wayland display " + wayland;
    if (driver && environmentValue("SDL_VIDEODRIVER") == driver)
        why = std::string("SDL_VIDEODRIVER names SDL's ") + driver + " video driver, which shows no window";
    std::fprintf(stderr, "wavedemo: no display was found (%s)\n", why.c_str());
}

} // namespace

SdlWindowSystem::SdlWindowSystem(WindowIdentity identity) : identity(std::move(identity)) {}

// The rest's wake stays usable: a worker may still wake the main loop while the process ends.
SdlWindowSystem::~SdlWindowSystem() { changeDisplayMode(0, 0); }

bool SdlWindowSystem::registerClass(const PixelFormatRequest& request) {
    if (!videoStarted) {
        // A message box over the switched display takes the focus; the demonstration must stay up behind it.
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        // A projector must not blank in the middle of a lecture, also while the program rests between messages:
        // the screen saver and power saving stay off while the window exists, whatever the environment asks.
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0", SDL_HINT_OVERRIDE);
        // The class is given to SDL for its start only, so that the processes the program starts do not take
        // it for theirs; a class the user set for the program stays.
        const bool classGiven = offerWindowClass(identity.windowClass);
        SDL_ClearError();
        const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        const std::string reason = started ? std::string() : SDL_GetError();
        if (classGiven) withdrawWindowClass();
        if (started && showsNoWindow(SDL_GetCurrentVideoDriver())) {
            sayNoDisplay(reason, SDL_GetCurrentVideoDriver());
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        if (!started) {
            sayNoDisplay(reason, nullptr);
            return false;
        }
        videoStarted = true;
        SDL_DisableScreenSaver();
        // SDL has installed its X error handler, which ends the process on any error after it has tried to put the
        // display modes back, the very way a minimised window on a projector once left it dark.
        reportProtocolErrorsAndGoOn();
        // The displays' news of a change arrives among the window-system events, which SDL drops unless asked.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    requested = request;
    // The drawing surface of a window is fixed when the window is made, so the request is given here.
    int bits = request.colourBits >= 24 ? 8 : 5;
    bool ok = SDL_GL_SetAttribute(SDL_GL_RED_SIZE, bits) == 0 && SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, bits) == 0 &&
              SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, bits) == 0 &&
              SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, request.depthBits) == 0 &&
              SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0) == 0 &&
              SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, request.doubleBuffer ? 1 : 0) == 0 &&
              SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY) == 0 &&
              SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2) == 0 &&
              SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1) == 0;
    if (!ok) sayWhy("SDL refused the OpenGL attributes");
    return ok;
}

bool SdlWindowSystem::unregisterClass() {
    if (videoStarted) {
        layout.forget();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted = false;
    }
    return true;
}

NativeHandle SdlWindowSystem::createWindow(const std::wstring& title, int x, int y, int width, int height) {
    window = SDL_CreateWindow(toUtf8(title).c_str(), x, y, width, height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    if (!window) {
        sayWhy("SDL could not create the window");
        return nullptr;
    }
    // Before any display is switched: the arrangement to put back at the end.
    layout.keep(window);
    reportProtocolErrorsAndGoOn(window);
    if (identity.iconPixels) {
        // SDL keeps a copy of the pixels; the surface only lends them.
        SDL_Surface* icon =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(identity.iconPixels), identity.iconWidth,
                                               identity.iconHeight, 32, identity.iconWidth * 4, SDL_PIXELFORMAT_RGBA32);
        if (icon) {
            SDL_SetWindowIcon(window, icon);
            SDL_FreeSurface(icon);
        }
    }
    return window;
}

bool SdlWindowSystem::destroyWindow(NativeHandle handle) {
    if (!handle) return false;
    SDL_DestroyWindow(static_cast<SDL_Window*>(handle));
    if (handle == window) window = nullptr;
    return true;
}

NativeHandle SdlWindowSystem::getDeviceContext(NativeHandle handle) {
    // The window's native drawable stands for its device context.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!handle) return nullptr;
    if (!SDL_GetWindowWMInfo(static_cast<SDL_Window*>(handle), &info)) {
        sayWhy("SDL could not name the window's native drawable");
        return nullptr;
    }
    return handle;
}

bool SdlWindowSystem::releaseDeviceContext(NativeHandle handle, NativeHandle deviceContext) {
    return handle != nullptr && deviceContext == handle;
}

int SdlWindowSystem::choosePixelFormat(NativeHandle deviceContext, const PixelFormatRequest&) {
    if (!deviceContext) return 0;
    Uint32 format = SDL_GetWindowPixelFormat(static_cast<SDL_Window*>(deviceContext));
    if (format == SDL_PIXELFORMAT_UNKNOWN) {
        sayWhy("SDL knows no pixel format of the window");
        return 0;
    }
    return static_cast<int>(format);
}

bool SdlWindowSystem::setPixelFormat(NativeHandle deviceContext, int format) {
    if (!deviceContext || format == 0) return false;
    return (SDL_GetWindowFlags(static_cast<SDL_Window*>(deviceContext)) & SDL_WINDOW_OPENGL) != 0;
}

NativeHandle SdlWindowSystem::createRenderingContext(NativeHandle deviceContext) {
    if (!deviceContext) return nullptr;
    SDL_GLContext context = SDL_GL_CreateContext(static_cast<SDL_Window*>(deviceContext));
    if (!context) {
        sayWhy("SDL could not create the OpenGL context");
        return nullptr;
    }
    int depth = 0;
    int doubleBuffer = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffer);
    if (depth < requested.depthBits || (requested.doubleBuffer && !doubleBuffer)) {
        std::fprintf(stderr, "wavedemo: the OpenGL context has %d depth bits and is %sdouble-buffered\n", depth,
                     doubleBuffer ? "" : "not ");
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    return context;
}

bool SdlWindowSystem::makeCurrent(NativeHandle deviceContext, NativeHandle renderingContext) {
    if (SDL_GL_MakeCurrent(static_cast<SDL_Window*>(deviceContext), renderingContext) != 0) {
        sayWhy(renderingContext ? "SDL could not make the OpenGL context current"
                                : "SDL could not release the OpenGL context");
        return false;
    }
    // Swaps wait for the display's refresh where the driver offers it, which keeps the loop from
    // drawing frames nobody sees; where it does not, the main loop paces itself.
    if (renderingContext) SDL_GL_SetSwapInterval(1);
    return true;
}

bool SdlWindowSystem::deleteRenderingContext(NativeHandle renderingContext) {
    if (!renderingContext) return false;
    SDL_GL_DeleteContext(renderingContext);
    return true;
}

void SdlWindowSystem::showWindow(NativeHandle handle) { SDL_ShowWindow(static_cast<SDL_Window*>(handle)); }

void SdlWindowSystem::hideWindow(NativeHandle handle) { SDL_HideWindow(static_cast<SDL_Window*>(handle)); }

void SdlWindowSystem::bringToFront(NativeHandle handle) { SDL_RaiseWindow(static_cast<SDL_Window*>(handle)); }

void SdlWindowSystem::setFocus(NativeHandle handle) { SDL_SetWindowInputFocus(static_cast<SDL_Window*>(handle)); }

bool SdlWindowSystem::translate(const void* raw, WindowMessage& message) {
    const SDL_Event& event = *static_cast<const SDL_Event*>(raw);
    message = WindowMessage{};
    switch (event.type) {
    case SDL_SYSWMEVENT:
        // Every event of the window system comes so; only a change of the displays' arrangement is answered.
        message.kind = WindowMessage::Kind::Unanswered;
        if (layout.isChange(event)) {
            followDisplays();
            message.kind = WindowMessage::Kind::Other;
        }
        return true;
    case SDL_QUIT: // the close gesture of the last window, SIGINT and SIGTERM
        message.kind = WindowMessage::Kind::CloseRequest;
        return true;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            message.kind = WindowMessage::Kind::SizeChanged;
            message.width = clampCoordinate(event.window.data1);
            message.height = clampCoordinate(event.window.data2);
            return true;
        }
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            message.kind = WindowMessage::Kind::CloseRequest;
            return true;
        }
        return true;
    case SDL_KEYUP:
        message.kind = WindowMessage::Kind::KeyReleased;
        message.keyCode = virtualKeyOf(event.key.keysym.sym);
        return true;
    case SDL_TEXTINPUT:
        message.kind = WindowMessage::Kind::TextTyped;
        message.text = fromUtf8(event.text.text);
        return true;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) {
            message.kind = WindowMessage::Kind::LeftButtonReleased;
            message.x = clampCoordinate(event.button.x);
            message.y = clampCoordinate(event.button.y);
        } else {
            message.kind = WindowMessage::Kind::Unanswered;
        }
        return true;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEWHEEL:
    case SDL_KEYDOWN:
        // No frame for these: a click's press drawn as a frame of its own would hold up the frame of its release
        // (a tap sends both at once) by a whole frame's drawing and swap.
        message.kind = WindowMessage::Kind::Unanswered;
        return true;
    default:
        return true;
    }
}

bool SdlWindowSystem::peekMessage(WindowMessage& message) {
    if (!posted.empty()) {
        message = posted.front();
        posted.pop_front();
        return true;
    }
    if (!videoStarted) return false;
    SDL_Event event;
    if (SDL_PollEvent(&event) == 1) return translate(&event, message);
    return takeWake(message);
}

bool SdlWindowSystem::takeWake(WindowMessage& message) {
    if (!resting.takeWake()) return false;
    message = WindowMessage{};
    message.kind = WindowMessage::Kind::Wake;
    return true;
}

bool SdlWindowSystem::waitMessage(WindowMessage& message) {
    if (!posted.empty() || !videoStarted) return peekMessage(message);
    if (!resting.canRestOn(window)) return false;
    for (;;) {
        // The pump reads all that the connection holds and flushes what the program sent, so that the rest below
        // cannot sleep over an event that has already been read.
        SDL_PumpEvents();
        SDL_Event event;
        if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
            return translate(&event, message);
        if (takeWake(message)) return true;
        // Bounded, so that SDL's pump keeps telling the display of activity while the program rests (screen
        // saver) and a signal's quit is seen even where it does not interrupt the rest.
        resting.rest(restPollMilliseconds);
    }
}

void SdlWindowSystem::wakeMainLoop() { resting.wake(); }

void SdlWindowSystem::postQuit(int exitCode) {
    WindowMessage quit;
    quit.kind = WindowMessage::Kind::Quit;
    quit.exitCode = exitCode;
    posted.push_back(quit);
}

void SdlWindowSystem::swapBuffers(NativeHandle deviceContext) {
    if (deviceContext) SDL_GL_SwapWindow(static_cast<SDL_Window*>(deviceContext));
}

double SdlWindowSystem::refreshPeriod() {
    if (!window) return 0.0;
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_DisplayMode mode;
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) return 0.0;
    return 1.0 / mode.refresh_rate;
}

void SdlWindowSystem::sendCloseRequest() {
    WindowMessage close;
    close.kind = WindowMessage::Kind::CloseRequest;
    posted.push_back(close);
}

bool SdlWindowSystem::changeDisplayMode(int width, int height) {
    if (width == 0 && height == 0) {
        if (window && displaySwitched) {
            SDL_SetWindowFullscreen(window, 0);
            SDL_SetWindowPosition(window, 0, 0);
        }
        displaySwitched = false;
        // Whatever SDL's restore did, and whatever became of the displays on the way, they are left as found.
        return layout.restore();
    }
    if (!window) return false;
    int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0) return false;
    SDL_DisplayMode desktop;
    SDL_Rect bounds;
    if (SDL_GetDesktopDisplayMode(display, &desktop) != 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return false;
    if (desktop.w == width && desktop.h == height) {
        // The display already shows the window's size. A window manager may still keep a borderless window of
        // that size off its panels, and shows it over them only when asked for full screen.
        if (windowManagerRuns()) askForFullScreen();
        return true;
    }
    // Only the display at the desktop's origin is switched. SDL's switch also sets the whole desktop to the new
    // mode's size, which a display beside it does not fit: that display is left dark, and SDL's restore cannot put
    // it back in its place. Any other display is covered by the scaled picture instead.
    if (bounds.x != 0 || bounds.y != 0) return false;
    SDL_DisplayMode wanted{};
    wanted.w = width;
    wanted.h = height;
    SDL_DisplayMode closest;
    if (!SDL_GetClosestDisplayMode(display, &wanted, &closest) || closest.w != width || closest.h != height)
        return false;
    // Noted before SDL is asked, so that the news of the switch is never taken for a change someone else made.
    displaySwitched = true;
    if (SDL_SetWindowDisplayMode(window, &closest) != 0 ||
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0) {
        changeDisplayMode(0, 0);
        return false;
    }
    return true;
}

void SdlWindowSystem::coverDisplay() {
    if (!window) return;
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect bounds;
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return;
    // Without a window manager SDL's desktop full screen only tells the program it is the display's size, so
    // the window is made the display's size and put at its origin itself. A window manager places a window
    // where it likes, off its panels, unless the window asks it for full screen.
    if (windowManagerRuns()) {
        askForFullScreen();
        return;
    }
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
}

void SdlWindowSystem::followDisplays() {
    // While the program's own switch holds the display, the news is of that switch, or of a change SDL's restore
    // and the arrangement noted at the start undo at the end.
    if (!window || displaySwitched) return;
    // Someone else changed the displays: theirs is the arrangement to leave at the end.
    layout.adoptCurrent();
    // A window manager keeps a window that asked for full screen over its whole display, whatever its size.
    if (windowManagerRuns()) return;
    DesktopPoint at;
    SDL_GetWindowPosition(window, &at.x, &at.y);
    const std::vector<DesktopRect> shown = layout.displaysNow();
    if (shown.empty()) return;
    const auto holding =
        std::find_if(shown.begin(), shown.end(), [&](const DesktopRect& d) { return d.contains(at.x, at.y); });
    const DesktopRect& display = holding != shown.end() ? *holding : shown.front();
    SDL_SetWindowPosition(window, display.x, display.y);
    SDL_SetWindowSize(window, display.width, display.height);
}

bool SdlWindowSystem::windowManagerRuns() { return windowManagerTakesFullScreen(window); }

void SdlWindowSystem::askForFullScreen() {
    // SDL's desktop full screen sets the window's full-screen state of the Extended Window Manager Hints, at
    // the display's own mode; the new size arrives as a size change.
    if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        sayWhy("SDL could not ask the window manager for full screen");
}

std::vector<DesktopRect> SdlWindowSystem::displays() {
    std::vector<DesktopRect> all;
    if (!videoStarted) return all;
    const int count = SDL_GetNumVideoDisplays();
    for (int display = 0; display < count; ++display) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(display, &bounds) == 0) all.push_back({bounds.x, bounds.y, bounds.w, bounds.h});
    }
    return all;
}

std::optional<DesktopPoint> SdlWindowSystem::pointer() {
    if (!videoStarted) return std::nullopt;
    DesktopPoint at;
    SDL_GetGlobalMouseState(&at.x, &at.y);
    return at;
}

PixelSize SdlWindowSystem::clientSize() {
    PixelSize size;
    if (window) SDL_GL_GetDrawableSize(window, &size.width, &size.height);
    return size;
}

void SdlWindowSystem::showMessage(const std::string& title, const std::string& text, MessageIcon icon) {
    Uint32 flags = 0;
    if (icon == MessageIcon::Exclamation) flags = SDL_MESSAGEBOX_WARNING;
    if (icon == MessageIcon::Information) flags = SDL_MESSAGEBOX_INFORMATION;
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    // The program is ending on a termination signal: no box holds it up.
    if (terminationAsked()) return;
    // SDL shows the box on X11 from a forked child, which would otherwise keep the box, and the program's
    // window with it, on the display after the program was killed.
    endChildrenWithTheProcess();
    // SDL waits for the child until the box is answered, also through SIGINT and SIGTERM, whose handler only
    // notes the quit for SDL's next look at its events: those signals end the box, and the program ends its way.
    const ChildrenEndOnTermination signalsEndTheBox;
    // Owned by the program's window while it exists, so the box stays in front of it.
    if (SDL_ShowSimpleMessageBox(flags, title.c_str(), text.c_str(), window) != 0 &&
        !ChildrenEndOnTermination::terminationCame())
        std::fprintf(stderr, "%s: no message box could be shown (%s)\n", title.c_str(), SDL_GetError());
}

bool SdlWindowSystem::terminationAsked() {
    if (ChildrenEndOnTermination::terminationCame()) return true;
    if (!videoStarted) return false;
    // SDL turns the signal into its quit event at its next look at the events; the event stays queued.
    SDL_PumpEvents();
    SDL_Event quit;
    return SDL_PeepEvents(&quit, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
}

void SdlWindowSystem::endProcess(int status) { std::exit(status); }

} // namespace wd
