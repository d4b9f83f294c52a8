// A window system for the widget tests: records message boxes and turns the end of the program into an exception.
#pragma once

#include <string>
#include <vector>

#include "platform/WindowSystem.h"

namespace wd::wtest {

// Thrown by FakeWindowSystem::terminate so a test can see that the program would have ended.
struct ProgramEnded {
    int status;
};

// Holds copies of one showMessage call's arguments, so a test can check them after the caller's
// strings are gone.
struct ShownMessage {
    std::string title;
    std::string text;
    MessageIcon icon;
};

// Stands in for the desktop without opening anything: calls returning bool report success, yet
// every handle is null, so code that checks handles sees none.
class FakeWindowSystem : public WindowSystem {
public:
    FakeWindowSystem() { installWindowSystem(this); }
    // Passes null rather than an earlier window system, so an outer fake is not put back when a
    // nested one ends.
    ~FakeWindowSystem() { installWindowSystem(nullptr); }

    bool registerClass(const PixelFormatRequest&) override { return true; }
    bool unregisterClass() override { return true; }
    NativeHandle createWindow(const std::wstring&, int, int, int, int) override { return nullptr; }
    bool destroyWindow(NativeHandle) override { return true; }
    NativeHandle getDeviceContext(NativeHandle) override { return nullptr; }
    bool releaseDeviceContext(NativeHandle, NativeHandle) override { return true; }
    int choosePixelFormat(NativeHandle, const PixelFormatRequest&) override { return 1; }
    bool setPixelFormat(NativeHandle, int) override { return true; }
    NativeHandle createRenderingContext(NativeHandle) override { return nullptr; }
    bool makeCurrent(NativeHandle, NativeHandle) override { return true; }
    bool deleteRenderingContext(NativeHandle) override { return true; }
    void showWindow(NativeHandle) override {}
    void bringToFront(NativeHandle) override {}
    void setFocus(NativeHandle) override {}
    // With no message ever pending, a loop that drains the queue stops at once, even after
    // postQuit.
    bool peekMessage(WindowMessage&) override { return false; }
    void postQuit(int) override {}
    void swapBuffers(NativeHandle) override {}
    void sendCloseRequest() override {}
    void changeDisplayMode(int, int) override {}

    void showMessage(const std::string& title, const std::string& text, MessageIcon icon) override
    {
        messages.push_back(ShownMessage{title, text, icon});
    }
    // Throwing keeps the noreturn promise while unwinding the caller's stack; a noexcept function
    // in between would end the test process instead.
    [[noreturn]] void terminate(int status) override { throw ProgramEnded{status}; }

    // In call order and never cleared here.
    std::vector<ShownMessage> messages;
};

} // namespace wd::wtest
