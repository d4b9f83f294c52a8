// The window system of the shipped programs, built on SDL2 and its OpenGL context.
#pragma once

#include "platform/DisplayLayout.h"
#include "platform/MainLoopRest.h"
#include "platform/WindowSystem.h"

#include <cstdint>
#include <deque>
#include <string>
#include <utility>

struct SDL_Window;

namespace wd {

// What tells the program's window apart on a desktop: the class by which docks and task bars match it with
// the program's desktop entry, and the icon they show for it (8-bit RGBA, rows top to bottom; none where
// the pixels are null).
struct WindowIdentity {
    std::string windowClass;
    int iconWidth = 0;
    int iconHeight = 0;
    const std::uint8_t* iconPixels = nullptr;
};

class SdlWindowSystem final : public WindowSystem {
public:
    explicit SdlWindowSystem(WindowIdentity identity = {});
    // Restores the display's stored mode, should the process end by a way that did not.
    ~SdlWindowSystem();
    SdlWindowSystem(const SdlWindowSystem&) = delete;
    SdlWindowSystem& operator=(const SdlWindowSystem&) = delete;

    bool registerClass(const PixelFormatRequest& request) override;
    bool unregisterClass() override;
    NativeHandle createWindow(const std::wstring& title, int x, int y, int width, int height) override;
    bool destroyWindow(NativeHandle window) override;
    NativeHandle getDeviceContext(NativeHandle window) override;
    bool releaseDeviceContext(NativeHandle window, NativeHandle deviceContext) override;
    int choosePixelFormat(NativeHandle deviceContext, const PixelFormatRequest& request) override;
    bool setPixelFormat(NativeHandle deviceContext, int format) override;
    NativeHandle createRenderingContext(NativeHandle deviceContext) override;
    bool makeCurrent(NativeHandle deviceContext, NativeHandle renderingContext) override;
    bool deleteRenderingContext(NativeHandle renderingContext) override;
    void showWindow(NativeHandle window) override;
    void hideWindow(NativeHandle window) override;
    void bringToFront(NativeHandle window) override;
    void setFocus(NativeHandle window) override;
    bool peekMessage(WindowMessage& message) override;
    // Rests until the window has input or a wake arrives (MainLoopRest); false where the window system offers
    // nothing to rest on.
    bool waitMessage(WindowMessage& message) override;
    void wakeMainLoop() override;
    void postQuit(int exitCode) override;
    void swapBuffers(NativeHandle deviceContext) override;
    double refreshPeriod() override;
    void sendCloseRequest() override;
    bool changeDisplayMode(int width, int height) override;
    void coverDisplay() override;
    PixelSize clientSize() override;
    std::vector<DesktopRect> displays() override;
    std::optional<DesktopPoint> pointer() override;
    void showMessage(const std::string& title, const std::string& text, MessageIcon icon) override;

protected:
    [[noreturn]] void endProcess(int status) override;

private:
    bool translate(const void* event, WindowMessage& message);
    // A Wake message where one was asked for since the last was taken.
    bool takeWake(WindowMessage& message);
    // Whether a window manager that takes requests for full screen runs on the window's display.
    bool windowManagerRuns();
    // Asks the window manager to show the window over the whole display it is on, panels included.
    void askForFullScreen();
    // After the displays' arrangement changed: without a window manager the window covers its display anew, and
    // a change that someone else made is the arrangement to leave at the end.
    void followDisplays();
    // Whether SIGINT or SIGTERM asked the program to end.
    bool terminationAsked();

    WindowIdentity identity;
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    // From the request of a switch to its restore.
    bool displaySwitched = false;
    // The displays as found at the start, put back at the end.
    DisplayLayout layout;
    std::deque<WindowMessage> posted;
    // Where waitMessage rests and wakeMainLoop wakes it.
    MainLoopRest resting;
    // The longest poll of waitMessage before it pumps SDL's events again.
    static constexpr int restPollMilliseconds = 500;
    PixelFormatRequest requested;
};

} // namespace wd
