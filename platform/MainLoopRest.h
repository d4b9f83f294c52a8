// How the main loop rests between messages: until the window's connection has input or another thread wakes it.
#pragma once

#include <atomic>

struct SDL_Window;

namespace wd {

// Threads. wake may be called from any thread; everything else from the main thread only.
class MainLoopRest {
public:
    MainLoopRest();
    // Stays usable until the process ends: a worker may still wake the main loop while it ends.
    ~MainLoopRest() = default;
    MainLoopRest(const MainLoopRest&) = delete;
    MainLoopRest& operator=(const MainLoopRest&) = delete;

    // Any thread: asks the resting main loop to go on; a wake while an earlier one is still untaken adds none.
    void wake();
    // Whether a wake was asked for since the last one taken; takes it.
    bool takeWake();
    // Whether rest can wait for the window's input; false where the window system offers nothing to wait on.
    bool canRestOn(SDL_Window* window);
    // Returns when the window's connection has something to read, a wake was asked for, or at the latest after
    // the bound; canRestOn must have answered true. The caller pumps the window system's events first, so that
    // nothing already read waits unseen.
    void rest(int boundMilliseconds);

private:
    // The descriptor of the window's connection, as canRestOn last found it; -1 where none.
    int connection = -1;
    // Written by wake, from any thread: X11's eventfd, or Windows' event object (wakeEvent).
    int wakeDescriptor = -1;
    void* wakeEvent = nullptr;
    std::atomic<bool> wakeQueued{false};
};

} // namespace wd
