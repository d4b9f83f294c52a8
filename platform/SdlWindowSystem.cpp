#include "platform/SdlWindowSystem.h"

#include "platform/KeyCodes.h"
#include "platform/Utf8.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace wd {

namespace {

// Keys are reported with their virtual-key codes: the keypad's digits and full stop keep codes of their own.
std::uint32_t virtualKey(SDL_Keycode key) {
    if (key >= SDLK_0 && key <= SDLK_9) return vk::Digit0 + static_cast<std::uint32_t>(key - SDLK_0);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return vk::Keypad0 + 1 + static_cast<std::uint32_t>(key - SDLK_KP_1);
    if (key >= SDLK_a && key <= SDLK_z) return vk::LetterA + static_cast<std::uint32_t>(key - SDLK_a);
    switch (key) {
    case SDLK_KP_0:
        return vk::Keypad0;
    case SDLK_KP_PERIOD:
        return vk::KeypadDecimal;
    case SDLK_PERIOD:
        return vk::FullStop;
    case SDLK_MINUS:
        return vk::Minus;
    case SDLK_DELETE:
        return vk::Delete;
    case SDLK_BACKSPACE:
        return vk::Backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return vk::Enter;
    case SDLK_LEFT:
        return vk::Left;
    case SDLK_RIGHT:
        return vk::Right;
    case SDLK_UP:
        return vk::Up;
    case SDLK_DOWN:
        return vk::Down;
    case SDLK_ESCAPE:
        return vk::Escape;
    case SDLK_SPACE:
        return vk::Space;
    case SDLK_TAB:
        return vk::Tab;
    default:
        return 0;
    }
}

std::uint16_t clampCoordinate(Sint32 v) {
    if (v < 0) return 0;
    if (v > 0xFFFF) return 0xFFFF;
    return static_cast<std::uint16_t>(v);
}

} // namespace

SdlWindowSystem::~SdlWindowSystem() { changeDisplayMode(0, 0); }

bool SdlWindowSystem::registerClass(const PixelFormatRequest& request) {
    if (!videoStarted) {
        // A message box over the switched display takes the focus; the demonstration must stay up behind it.
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        // A projector must not blank in the middle of a lecture, also while the program rests between messages:
        // the screen saver and power saving stay off while the window exists, whatever the environment asks.
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        videoStarted = true;
        SDL_DisableScreenSaver();
        const Uint32 wake = SDL_RegisterEvents(1);
        if (wake != static_cast<Uint32>(-1)) wakeEvent = wake;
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
    return ok;
}

bool SdlWindowSystem::unregisterClass() {
    if (videoStarted) {
        wakeEvent = 0;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted = false;
    }
    return true;
}

NativeHandle SdlWindowSystem::createWindow(const std::wstring& title, int x, int y, int width, int height) {
    window = SDL_CreateWindow(toUtf8(title).c_str(), x, y, width, height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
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
    if (!handle || !SDL_GetWindowWMInfo(static_cast<SDL_Window*>(handle), &info)) return nullptr;
    return handle;
}

bool SdlWindowSystem::releaseDeviceContext(NativeHandle handle, NativeHandle deviceContext) {
    return handle != nullptr && deviceContext == handle;
}

int SdlWindowSystem::choosePixelFormat(NativeHandle deviceContext, const PixelFormatRequest&) {
    if (!deviceContext) return 0;
    Uint32 format = SDL_GetWindowPixelFormat(static_cast<SDL_Window*>(deviceContext));
    if (format == SDL_PIXELFORMAT_UNKNOWN) return 0;
    return static_cast<int>(format);
}

bool SdlWindowSystem::setPixelFormat(NativeHandle deviceContext, int format) {
    if (!deviceContext || format == 0) return false;
    return (SDL_GetWindowFlags(static_cast<SDL_Window*>(deviceContext)) & SDL_WINDOW_OPENGL) != 0;
}

NativeHandle SdlWindowSystem::createRenderingContext(NativeHandle deviceContext) {
    if (!deviceContext) return nullptr;
    SDL_GLContext context = SDL_GL_CreateContext(static_cast<SDL_Window*>(deviceContext));
    if (!context) return nullptr;
    int depth = 0;
    int doubleBuffer = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffer);
    if (depth < requested.depthBits || (requested.doubleBuffer && !doubleBuffer)) {
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    return context;
}

bool SdlWindowSystem::makeCurrent(NativeHandle deviceContext, NativeHandle renderingContext) {
    if (SDL_GL_MakeCurrent(static_cast<SDL_Window*>(deviceContext), renderingContext) != 0) return false;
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

void SdlWindowSystem::bringToFront(NativeHandle handle) { SDL_RaiseWindow(static_cast<SDL_Window*>(handle)); }

void SdlWindowSystem::setFocus(NativeHandle handle) { SDL_SetWindowInputFocus(static_cast<SDL_Window*>(handle)); }

bool SdlWindowSystem::translate(const void* raw, WindowMessage& message) {
    const SDL_Event& event = *static_cast<const SDL_Event*>(raw);
    message = WindowMessage{};
    if (event.type == wakeEvent.load() && event.type != 0) {
        // Taken off the queue: the next wake queues a new one.
        wakeQueued = false;
        message.kind = WindowMessage::Kind::Wake;
        return true;
    }
    switch (event.type) {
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
        message.keyCode = virtualKey(event.key.keysym.sym);
        return true;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) {
            message.kind = WindowMessage::Kind::LeftButtonReleased;
            message.x = clampCoordinate(event.button.x);
            message.y = clampCoordinate(event.button.y);
        }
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
    if (SDL_PollEvent(&event) == 0) return false;
    return translate(&event, message);
}

bool SdlWindowSystem::waitMessage(WindowMessage& message) {
    if (!posted.empty() || !videoStarted) return peekMessage(message);
    SDL_Event event;
    if (SDL_WaitEvent(&event) == 0) return false;
    return translate(&event, message);
}

void SdlWindowSystem::wakeMainLoop() {
    const Uint32 wake = wakeEvent.load();
    if (wake == 0 || wakeQueued.exchange(true)) return;
    SDL_Event event{};
    event.type = wake;
    // SDL_PushEvent may be called from any thread; a queue that refuses it leaves no wake queued.
    if (SDL_PushEvent(&event) != 1) wakeQueued = false;
}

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
        return true;
    }
    if (!window) return false;
    int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0) return false;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(display, &desktop) != 0) return false;
    if (desktop.w == width && desktop.h == height) return true; // the display already shows the window's size
    SDL_DisplayMode wanted{};
    wanted.w = width;
    wanted.h = height;
    SDL_DisplayMode closest;
    if (!SDL_GetClosestDisplayMode(display, &wanted, &closest) || closest.w != width || closest.h != height)
        return false;
    if (SDL_SetWindowDisplayMode(window, &closest) != 0 || SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0)
        return false;
    displaySwitched = true;
    return true;
}

void SdlWindowSystem::coverDisplay() {
    if (!window) return;
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect bounds;
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return;
    // A borderless window rather than SDL's desktop full screen: without a window manager that one only
    // tells the program it is the display's size, and with one a borderless window of the display's size
    // is taken for a full-screen one.
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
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
    // Owned by the program's window while it exists, so the box stays in front of it.
    if (SDL_ShowSimpleMessageBox(flags, title.c_str(), text.c_str(), window) != 0)
        std::fprintf(stderr, "%s: no message box could be shown (%s)\n", title.c_str(), SDL_GetError());
}

void SdlWindowSystem::endProcess(int status) { std::exit(status); }

} // namespace wd
