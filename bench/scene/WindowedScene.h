// The real scene in a real window of the platform layer, driven through the program's own main loop.
#pragma once

#include "platform/SdlWindowSystem.h"
#include "scene/BlackScreen.h"
#include "shell/Application.h"

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>

namespace wd::bench {

// The platform's window system, passed through, but for two things a benchmark needs: clicks it is given
// come first, as if the user had made them, and the main loop is asked to end after a set number of frames.
class CountedFrames final : public WindowSystem {
public:
    explicit CountedFrames(WindowSystem& real) : real(real) {}

    // A release at window pixel (x, y), from the window's top left with y downwards.
    void click(int x, int y);
    // The next call of the main loop ends after this many frames.
    void endAfter(long frames) { framesLeft = frames; }

    bool registerClass(const PixelFormatRequest& request) override { return real.registerClass(request); }
    bool unregisterClass() override { return real.unregisterClass(); }
    NativeHandle createWindow(const std::wstring& title, int x, int y, int width, int height) override {
        return real.createWindow(title, x, y, width, height);
    }
    bool destroyWindow(NativeHandle window) override { return real.destroyWindow(window); }
    NativeHandle getDeviceContext(NativeHandle window) override { return real.getDeviceContext(window); }
    bool releaseDeviceContext(NativeHandle window, NativeHandle deviceContext) override {
        return real.releaseDeviceContext(window, deviceContext);
    }
    int choosePixelFormat(NativeHandle deviceContext, const PixelFormatRequest& request) override {
        return real.choosePixelFormat(deviceContext, request);
    }
    bool setPixelFormat(NativeHandle deviceContext, int format) override {
        return real.setPixelFormat(deviceContext, format);
    }
    NativeHandle createRenderingContext(NativeHandle deviceContext) override {
        return real.createRenderingContext(deviceContext);
    }
    bool makeCurrent(NativeHandle deviceContext, NativeHandle renderingContext) override {
        return real.makeCurrent(deviceContext, renderingContext);
    }
    bool deleteRenderingContext(NativeHandle renderingContext) override {
        return real.deleteRenderingContext(renderingContext);
    }
    void showWindow(NativeHandle window) override { real.showWindow(window); }
    void hideWindow(NativeHandle window) override { real.hideWindow(window); }
    void bringToFront(NativeHandle window) override { real.bringToFront(window); }
    void setFocus(NativeHandle window) override { real.setFocus(window); }
    bool peekMessage(WindowMessage& message) override;
    void postQuit(int exitCode) override { real.postQuit(exitCode); }
    void swapBuffers(NativeHandle deviceContext) override;
    void sendCloseRequest() override { real.sendCloseRequest(); }
    bool changeDisplayMode(int width, int height) override { return real.changeDisplayMode(width, height); }
    void coverDisplay() override { real.coverDisplay(); }
    PixelSize clientSize() override { return real.clientSize(); }
    void showMessage(const std::string& title, const std::string& text, MessageIcon icon) override {
        real.showMessage(title, text, icon);
    }

protected:
    // terminate has restored the display through the real window system already.
    [[noreturn]] void endProcess(int status) override { std::exit(status); }

private:
    WindowSystem& real;
    std::deque<WindowMessage> clicks;
    long framesLeft = 0;
};

// The scene as the program runs it: in a copy of the run folder, in its window on $DISPLAY. One per process.
class WindowedScene {
public:
    WindowedScene();
    ~WindowedScene();
    WindowedScene(const WindowedScene&) = delete;
    WindowedScene& operator=(const WindowedScene&) = delete;

    // Whether the window, its context and the scene came up.
    bool ready() const { return opened; }
    BlackScreen& scene() { return *blackScreen; }
    const char* renderer() const;

    // Runs the program's main loop for this many frames.
    void runFrames(long frames);
    // Clicks the middle of a control and lets the main loop take the click.
    void click(Control& control);
    // Runs frames until no calculation runs and none is due, or the time is up.
    bool settle(std::chrono::seconds limit = std::chrono::seconds(60));

private:
    std::filesystem::path folder;
    std::filesystem::path previous;
    SdlWindowSystem platform;
    CountedFrames system{platform};
    BlackScreen* blackScreen = nullptr;
    Application application;
    GLWindow window;
    bool opened = false;
};

} // namespace wd::bench
