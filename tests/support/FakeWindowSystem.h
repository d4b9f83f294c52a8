// A window system that records every call and fails the operations a test names.
#pragma once

#include "platform/WindowSystem.h"

#include <atomic>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace wd::test {

// Thrown where the process would end (terminate) so a test can see that the program would have ended, and with what
// status.
struct Terminated {
    int status;
};

class FakeWindowSystem final : public WindowSystem {
public:
    FakeWindowSystem() { installWindowSystem(this); }
    ~FakeWindowSystem() { installWindowSystem(nullptr); }
    FakeWindowSystem(const FakeWindowSystem&) = delete;
    FakeWindowSystem& operator=(const FakeWindowSystem&) = delete;

    struct Box {
        std::string title;
        std::string text;
        MessageIcon icon;
    };

    // Operation names that report failure: "registerClass", "createWindow", ..., as the methods are named.
    std::set<std::string> failing;
    std::vector<std::string> calls;
    // Where given, waits and swaps are logged here too, beside a scene's calls ("system.waitMessage").
    std::vector<std::string>* sharedLog = nullptr;
    std::vector<Box> boxes;
    std::deque<WindowMessage> queue;
    // What happens during each wait that finds the queue empty, in order (a worker's wake, a click, a close); a
    // wait with nothing left to happen throws, since the loop would wait for ever.
    std::deque<std::function<void()>> whileWaiting;
    int waits = 0;
    // Wakes asked for, from any thread, and whether one is queued.
    std::atomic<int> wakes{0};
    std::atomic<bool> wakeQueued{false};
    // Called by every wake, on the waking thread; set before any thread may wake.
    std::function<void()> onWake;
    std::vector<std::pair<int, int>> displayModes;
    int swaps = 0;

    NativeHandle window = reinterpret_cast<NativeHandle>(0x100);
    NativeHandle deviceContext = reinterpret_cast<NativeHandle>(0x200);
    NativeHandle renderingContext = reinterpret_cast<NativeHandle>(0x300);

    bool registerClass(const PixelFormatRequest&) override { return record("registerClass"); }
    bool unregisterClass() override { return record("unregisterClass"); }
    NativeHandle createWindow(const std::wstring&, int x, int y, int width, int height) override {
        created = {x, y, width, height};
        return record("createWindow") ? window : nullptr;
    }
    bool destroyWindow(NativeHandle) override { return record("destroyWindow"); }
    NativeHandle getDeviceContext(NativeHandle) override {
        return record("getDeviceContext") ? deviceContext : nullptr;
    }
    bool releaseDeviceContext(NativeHandle, NativeHandle) override { return record("releaseDeviceContext"); }
    int choosePixelFormat(NativeHandle, const PixelFormatRequest& request) override {
        requested = request;
        return record("choosePixelFormat") ? 7 : 0;
    }
    bool setPixelFormat(NativeHandle, int) override { return record("setPixelFormat"); }
    NativeHandle createRenderingContext(NativeHandle) override {
        return record("createRenderingContext") ? renderingContext : nullptr;
    }
    bool makeCurrent(NativeHandle dc, NativeHandle rc) override {
        return record(dc == nullptr && rc == nullptr ? "makeNoneCurrent" : "makeCurrent");
    }
    bool deleteRenderingContext(NativeHandle) override { return record("deleteRenderingContext"); }
    void showWindow(NativeHandle) override { record("showWindow"); }
    void hideWindow(NativeHandle) override { record("hideWindow"); }
    void bringToFront(NativeHandle) override { record("bringToFront"); }
    void setFocus(NativeHandle) override { record("setFocus"); }
    bool peekMessage(WindowMessage& message) override {
        if (wakeQueued.exchange(false)) {
            message = WindowMessage{};
            message.kind = WindowMessage::Kind::Wake;
            return true;
        }
        if (queue.empty()) {
            // A loop that never ends would hang the test: close once the script is spent.
            if (++idlePeeks > 1000) throw std::runtime_error("main loop did not end");
            return false;
        }
        message = queue.front();
        queue.pop_front();
        return true;
    }
    // Counted in waits and, where the test gave one, as "waitMessage" in calls.
    bool waitMessage(WindowMessage& message) override {
        ++waits;
        if (sharedLog) sharedLog->push_back("system.waitMessage");
        if (!wakeQueued.load() && queue.empty()) {
            if (whileWaiting.empty()) throw std::runtime_error("main loop waits for a message that never comes");
            const std::function<void()> happen = std::move(whileWaiting.front());
            whileWaiting.pop_front();
            happen();
        }
        return peekMessage(message);
    }
    // Safe from any thread: queues no message, only the flag that the next peek or wait turns into a Wake.
    void wakeMainLoop() override {
        ++wakes;
        if (onWake) onWake();
        wakeQueued = true;
    }
    void postQuit(int exitCode) override {
        calls.push_back("postQuit");
        WindowMessage quit;
        quit.kind = WindowMessage::Kind::Quit;
        quit.exitCode = exitCode;
        queue.push_front(quit);
    }
    void swapBuffers(NativeHandle) override {
        ++swaps;
        if (sharedLog) sharedLog->push_back("system.swapBuffers");
    }
    void sendCloseRequest() override {
        calls.push_back("sendCloseRequest");
        WindowMessage close;
        close.kind = WindowMessage::Kind::CloseRequest;
        queue.push_back(close);
    }
    // Every switch asked for, (0, 0) for a restore; a switch is to a mode the display has unless told otherwise.
    bool changeDisplayMode(int width, int height) override {
        displayModes.emplace_back(width, height);
        return (width == 0 && height == 0) || !failing.count("changeDisplayMode");
    }
    void coverDisplay() override {
        calls.push_back("coverDisplay");
        covering = true;
    }
    // The window as created, or the display's size once the window covers it.
    PixelSize clientSize() override { return covering ? display : PixelSize{created.width, created.height}; }
    // The desktop's displays and where the pointer is, as a test sets them: by default none is known.
    std::vector<DesktopRect> displays() override { return desktopDisplays; }
    std::optional<DesktopPoint> pointer() override { return pointerAt; }
    void showMessage(const std::string& title, const std::string& text, MessageIcon icon) override {
        calls.push_back("showMessage");
        boxes.push_back({title, text, icon});
    }

    struct Geometry {
        int x = -1, y = -1, width = 0, height = 0;
    } created;
    PixelFormatRequest requested;
    // The display's own size, which a window covering it takes.
    PixelSize display{1920, 1080};
    bool covering = false;
    std::vector<DesktopRect> desktopDisplays;
    std::optional<DesktopPoint> pointerAt;

protected:
    [[noreturn]] void endProcess(int status) override { throw Terminated{status}; }

private:
    bool record(const std::string& name) {
        calls.push_back(name);
        return failing.count(name) == 0;
    }
    int idlePeeks = 0;
};

} // namespace wd::test
