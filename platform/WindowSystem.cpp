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

} // namespace wd
