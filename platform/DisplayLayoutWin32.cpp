// The arrangement of the displays on Windows. A program's switch of a display's mode is the system's temporary kind
// (SDL's ChangeDisplaySettingsEx with CDS_FULLSCREEN): Windows itself puts the stored arrangement back when the program
// leaves full screen or ends, however it ends, so nothing is noted here. The news of a change is WM_DISPLAYCHANGE.
#include "platform/DisplayLayout.h"

#include <windows.h>
#include <SDL.h>
#include <SDL_syswm.h>

namespace wd {

struct DisplayLayout::Noted {};

DisplayLayout::DisplayLayout() = default;
DisplayLayout::~DisplayLayout() = default;

void DisplayLayout::keep(SDL_Window*) {}

void DisplayLayout::forget() {}

// The system put the stored modes back as SDL left full screen.
bool DisplayLayout::restore() { return true; }

void DisplayLayout::adoptCurrent() {}

bool DisplayLayout::isChange(const SDL_Event& event) {
    return event.type == SDL_SYSWMEVENT && event.syswm.msg && event.syswm.msg->subsystem == SDL_SYSWM_WINDOWS &&
           event.syswm.msg->msg.win.msg == WM_DISPLAYCHANGE;
}

namespace {

BOOL CALLBACK noteMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM found) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info)) {
        const RECT& r = info.rcMonitor;
        auto* displays = reinterpret_cast<std::vector<DesktopRect>*>(found);
        const DesktopRect display{r.left, r.top, r.right - r.left, r.bottom - r.top};
        // The primary display first, as SDL counts them.
        if (info.dwFlags & MONITORINFOF_PRIMARY)
            displays->insert(displays->begin(), display);
        else
            displays->push_back(display);
    }
    return TRUE;
}

} // namespace

std::vector<DesktopRect> DisplayLayout::displaysNow() {
    std::vector<DesktopRect> displays;
    EnumDisplayMonitors(nullptr, nullptr, noteMonitor, reinterpret_cast<LPARAM>(&displays));
    return displays;
}

} // namespace wd
