// Keeps the main loop at the display's rate where the buffer swap comes back without waiting for it.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace wd {

// A swap that waits for the display returns about one refresh period after the frame began. Where it
// returns clearly sooner (a virtual display, software rendering, a driver without synchronisation),
// the pacer waits out the rest of the period, so a screen is not redrawn faster than it can be shown.
// Where the swap waits, the pacer never does. Main thread only.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    // Where the time goes; tests give their own.
    struct Timing {
        std::function<Clock::time_point()> now = [] { return Clock::now(); };
        std::function<void(Clock::duration)> sleep = [](Clock::duration d) { std::this_thread::sleep_for(d); };
    };

    // A frame took "clearly less" than a period when it came back within this share of it.
    static constexpr double kEarlyShare = 0.75;

    // refreshSeconds as the window system reports it; 0 (unknown) or less stands for 1/60 s.
    explicit FramePacer(double refreshSeconds);
    FramePacer(double refreshSeconds, Timing timing);

    // Called right after each swap has returned; waits when the frame came back early.
    void frameShown();
    // Waits one period in place of a frame that would show nothing new.
    void rest();

private:
    Clock::duration periodLength;
    Timing timing;
    Clock::time_point frameStart{};
    bool started = false;
};

} // namespace wd
