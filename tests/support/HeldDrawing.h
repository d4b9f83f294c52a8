// A frame's drawing held at its next glBegin while a test does something beside it, the way a slow driver would hold
// it. This file defines glBegin for the whole test executable, in place of the driver's, and hands every call on to the
// driver's own: include it in one file of an executable only.
#pragma once

#include <GL/gl.h>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>

namespace wd::test {

// Run once on the drawing thread, inside the next glBegin, before the driver hears it; the drawing waits for it.
inline std::function<void()> atNextBegin;

// A handover beside a frame's drawing: at the frame's next glBegin, hand runs on a thread of its own, as the worker
// delivers, and the drawing waits until it has returned or the bound has passed. A handover that waits for the drawing
// (a lock the frame holds while it draws) returns only after the frame, and the thread is joined then.
class HandOverWhileDrawing {
public:
    explicit HandOverWhileDrawing(std::function<void()> hand, std::chrono::milliseconds bound = std::chrono::seconds(5))
        : hand(std::move(hand)) {
        atNextBegin = [this, bound] {
            held = true;
            worker = std::thread([this] {
                this->hand();
                handedOver = true;
            });
            const auto end = std::chrono::steady_clock::now() + bound;
            while (!handedOver && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            whileDrawing = handedOver.load();
        };
    }
    ~HandOverWhileDrawing() { finish(); }
    HandOverWhileDrawing(const HandOverWhileDrawing&) = delete;
    HandOverWhileDrawing& operator=(const HandOverWhileDrawing&) = delete;

    // After the frame: joins the handover.
    void finish() {
        atNextBegin = nullptr;
        if (worker.joinable()) worker.join();
    }
    // Whether the frame reached a glBegin, and whether the handover had returned before the frame went on.
    bool drawingHeld() const { return held; }
    bool handedOverWhileDrawing() const { return whileDrawing; }

private:
    std::function<void()> hand;
    std::thread worker;
    std::atomic<bool> handedOver{false};
    bool held = false;
    bool whileDrawing = false;
};

} // namespace wd::test

extern "C" void glBegin(GLenum mode) {
    using Begin = void (*)(GLenum);
    static const auto driver = reinterpret_cast<Begin>(::dlsym(RTLD_NEXT, "glBegin"));
    if (std::function<void()> hold = std::exchange(wd::test::atNextBegin, nullptr)) hold();
    driver(mode);
}
