#include "shell/FramePacer.h"

#include <utility>

namespace wd {

FramePacer::FramePacer(double refreshSeconds) : FramePacer(refreshSeconds, Timing{}) {}

FramePacer::FramePacer(double refreshSeconds, Timing timing)
    : periodLength(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(refreshSeconds > 0.0 ? refreshSeconds : 1.0 / 60.0))),
      timing(std::move(timing)) {}

void FramePacer::frameShown() {
    const Clock::time_point now = timing.now();
    // The frame began when the previous one was shown, or when the wait after it ended.
    const Clock::duration taken = now - frameStart;
    if (started && taken < std::chrono::duration_cast<Clock::duration>(periodLength * kEarlyShare)) {
        const Clock::duration rest = periodLength - taken;
        timing.sleep(rest);
        // Counted from the planned end of the wait, so that a wait that oversleeps shortens the next.
        frameStart = now + rest;
        return;
    }
    started = true;
    frameStart = now;
}

void FramePacer::rest() {
    timing.sleep(periodLength);
    // The next frame follows a pause, so there is nothing to measure it against.
    started = false;
}

} // namespace wd
