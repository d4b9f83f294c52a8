/*
 * Keeps the process's window system in an atomic pointer that it never deletes; while that is
 * null, windowSystem aborts but wakeInstalledMainLoop does nothing.
 */
#include "platform/WindowSystem.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace wd {

namespace {
// Read by the calculation's worker too (wakeInstalledMainLoop).
std::atomic<WindowSystem*> installed{nullptr};
} // namespace

WindowSystem& windowSystem() {
    WindowSystem* const system = installed.load();
    if (!system) {
        std::fputs("wavedemo: no window system installed\n", stderr);
        std::abort();
    }
    return *system;
}

void installWindowSystem(WindowSystem* system) { installed = system; }

std::optional<DesktopRect> WindowSystem::displayUnderPointer() {
    const std::vector<DesktopRect> all = displays();
    if (all.empty()) return std::nullopt;
    // The right and bottom edges are exclusive: of two 1920-wide displays side by side from 0, x =
    // 1920 picks the second.
    if (const std::optional<DesktopPoint> at = pointer())
        for (const DesktopRect& display : all)
            if (display.contains(at->x, at->y)) return display;
    return all.front();
}

void wakeInstalledMainLoop() {
    if (WindowSystem* const system = installed.load()) system->wakeMainLoop();
}

void WindowSystem::terminate(int status) {
    // Must come before endProcess, which ends the process without restoring the display's mode.
    changeDisplayMode(0, 0);
    endProcess(status);
    std::abort(); // an implementation that returns has broken its promise
}

} // namespace wd
