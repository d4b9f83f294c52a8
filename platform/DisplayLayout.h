// The arrangement of the desktop's displays: noted as the program found it, put back on every way out, and watched
// for changes that others make while the program runs.
#pragma once

#include "platform/WindowSystem.h"

#include <memory>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace wd {

// Main thread only.
class DisplayLayout {
public:
    DisplayLayout();
    ~DisplayLayout();
    DisplayLayout(const DisplayLayout&) = delete;
    DisplayLayout& operator=(const DisplayLayout&) = delete;

    // Notes the arrangement of the displays of the window's desktop (each display's mode, position and turn, and
    // the desktop's size) as the one to put back, and asks the window system for news of its changes. Nothing
    // where the window system cannot tell.
    void keep(SDL_Window* window);
    // Forgets the arrangement and the window system's connection, which is about to close.
    void forget();
    // Puts back the arrangement noted where the desktop's differs from it now; true where it is as noted
    // afterwards, or nothing was noted.
    bool restore();
    // Notes the arrangement as it is now as the one to put back: the user changed it, not the program.
    void adoptCurrent();
    // Whether the event is the window system's news that the desktop's arrangement changed (SDL passes it on as
    // a window-system event; SDL itself keeps the displays' sizes it found at its start).
    bool isChange(const SDL_Event& event);
    // The displays that show a picture now, as the window system itself reports them; empty where it cannot tell.
    std::vector<DesktopRect> displaysNow();

private:
    struct Noted;
    std::unique_ptr<Noted> noted;
};

} // namespace wd
