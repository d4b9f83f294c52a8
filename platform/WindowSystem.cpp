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

void wakeInstalledMainLoop() {
    if (WindowSystem* const system = installed.load()) system->wakeMainLoop();
}

void WindowSystem::terminate(int status) {
    changeDisplayMode(0, 0);
    endProcess(status);
    std::abort(); // an implementation that returns has broken its promise
}

} // namespace wd
