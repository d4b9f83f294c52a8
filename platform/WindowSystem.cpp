#include "platform/WindowSystem.h"

#include <cstdio>
#include <cstdlib>

namespace wd {

namespace {
WindowSystem* installed = nullptr;
}

WindowSystem& windowSystem() {
    if (!installed) {
        std::fputs("wavedemo: no window system installed\n", stderr);
        std::abort();
    }
    return *installed;
}

void installWindowSystem(WindowSystem* system) { installed = system; }

std::optional<DesktopRect> WindowSystem::displayUnderPointer() {
    const std::vector<DesktopRect> all = displays();
    if (all.empty()) return std::nullopt;
    if (const std::optional<DesktopPoint> at = pointer())
        for (const DesktopRect& display : all)
            if (display.contains(at->x, at->y)) return display;
    return all.front();
}

void WindowSystem::terminate(int status) {
    changeDisplayMode(0, 0);
    endProcess(status);
    std::abort(); // an implementation that returns has broken its promise
}

} // namespace wd
