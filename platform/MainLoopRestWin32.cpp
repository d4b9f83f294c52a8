// The main loop's rest on Windows: a wait on the thread's message queue, which holds the window's input, and on an
// event object that wake sets.
//
// SDL's own wait would serve as well (it has no X11 race here), but this keeps the wake out of SDL's event queue.
// The caller pumps SDL's events first; SDL's pump may leave messages in the queue when many arrive, and
// MWMO_INPUTAVAILABLE ends the wait on those too, not only on messages that arrive after it began.
#include "platform/MainLoopRest.h"

#include <windows.h>

namespace wd {

// Never closed: a worker may still wake the main loop while the process ends.
MainLoopRest::MainLoopRest() : wakeEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

void MainLoopRest::wake() {
    // A wake while an earlier one is still untaken adds none; the event ends the main thread's wait.
    if (wakeQueued.exchange(true)) return;
    if (wakeEvent) SetEvent(static_cast<HANDLE>(wakeEvent));
}

bool MainLoopRest::takeWake() { return wakeQueued.exchange(false); }

// The window's messages come to the thread's own queue, so any window can be rested on.
bool MainLoopRest::canRestOn(SDL_Window* window) { return window != nullptr; }

void MainLoopRest::rest(int boundMilliseconds) {
    const HANDLE event = static_cast<HANDLE>(wakeEvent);
    MsgWaitForMultipleObjectsEx(event ? 1 : 0, event ? &event : nullptr, static_cast<DWORD>(boundMilliseconds),
                                QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

} // namespace wd
