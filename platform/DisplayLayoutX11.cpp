// The arrangement of the displays on X11: RandR's CRTCs (each display's mode, position, turn and outputs) and the
// X screen's size, read and set through Xlib on SDL's connection, and RandR's change notifications, which SDL hands
// on as window-system events.
#include "platform/DisplayLayout.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <optional>

namespace wd {

namespace {

// What one CRTC shows: a mode (None where it is dark) at a place of the desktop, turned, on some outputs.
struct CrtcSetting {
    RRCrtc crtc = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    RRMode mode = None;
    Rotation rotation = RR_Rotate_0;
    std::vector<RROutput> outputs;
    // The size follows from the mode and the turn.
    bool sameAs(const CrtcSetting& other) const {
        return crtc == other.crtc && x == other.x && y == other.y && mode == other.mode && rotation == other.rotation &&
               outputs == other.outputs;
    }
};

struct Arrangement {
    int width = 0; // the X screen, in pixels and millimetres
    int height = 0;
    int widthMm = 0;
    int heightMm = 0;
    std::vector<CrtcSetting> crtcs;
    const CrtcSetting* find(RRCrtc crtc) const {
        for (const CrtcSetting& setting : crtcs)
            if (setting.crtc == crtc) return &setting;
        return nullptr;
    }
    bool sameAs(const Arrangement& other) const {
        if (width != other.width || height != other.height || crtcs.size() != other.crtcs.size()) return false;
        for (const CrtcSetting& setting : crtcs) {
            const CrtcSetting* there = other.find(setting.crtc);
            if (!there || !setting.sameAs(*there)) return false;
        }
        return true;
    }
};

// RandR 1.3 reads the arrangement without probing the outputs, which may take seconds on real hardware.
constexpr int neededMajor = 1;
constexpr int neededMinor = 3;

bool hasRandr(Display* display, int& eventBase) {
    int errorBase = 0, major = 0, minor = 0;
    return XRRQueryExtension(display, &eventBase, &errorBase) && XRRQueryVersion(display, &major, &minor) &&
           (major > neededMajor || (major == neededMajor && minor >= neededMinor));
}

// The screen's resources as they are, freed with the object.
struct Resources {
    XRRScreenResources* resources;
    Resources(Display* display, Window root) : resources(XRRGetScreenResourcesCurrent(display, root)) {}
    ~Resources() {
        if (resources) XRRFreeScreenResources(resources);
    }
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;
};

std::optional<Arrangement> arrangementNow(Display* display, Window root) {
    Resources now(display, root);
    if (!now.resources) return std::nullopt;
    Arrangement arrangement;
    Window ignoredRoot = None;
    int ignoredX = 0, ignoredY = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, root, &ignoredRoot, &ignoredX, &ignoredY, &width, &height, &border, &depth))
        return std::nullopt;
    arrangement.width = static_cast<int>(width);
    arrangement.height = static_cast<int>(height);
    const int screen = DefaultScreen(display);
    arrangement.widthMm = DisplayWidthMM(display, screen);
    arrangement.heightMm = DisplayHeightMM(display, screen);
    for (int i = 0; i < now.resources->ncrtc; ++i) {
        XRRCrtcInfo* info = XRRGetCrtcInfo(display, now.resources, now.resources->crtcs[i]);
        if (!info) return std::nullopt;
        CrtcSetting setting;
        setting.crtc = now.resources->crtcs[i];
        setting.x = info->x;
        setting.y = info->y;
        setting.width = info->width;
        setting.height = info->height;
        setting.mode = info->mode;
        setting.rotation = info->rotation;
        setting.outputs.assign(info->outputs, info->outputs + info->noutput);
        XRRFreeCrtcInfo(info);
        arrangement.crtcs.push_back(std::move(setting));
    }
    return arrangement;
}

Status apply(Display* display, XRRScreenResources* resources, const CrtcSetting& setting) {
    return XRRSetCrtcConfig(display, resources, setting.crtc, CurrentTime, setting.x, setting.y, setting.mode,
                            setting.rotation, const_cast<RROutput*>(setting.outputs.data()),
                            static_cast<int>(setting.outputs.size()));
}

// Puts the noted arrangement back, as xrandr does: every CRTC that differs goes dark first, so that the X screen
// can take its noted size whatever the others showed, then each is set as noted. The server is held meanwhile,
// so that no other client sees the displays in between.
void putBack(Display* display, Window root, const Arrangement& noted, const Arrangement& now) {
    Resources current(display, root);
    if (!current.resources) return;
    XGrabServer(display);
    std::vector<const CrtcSetting*> differing;
    for (const CrtcSetting& setting : noted.crtcs) {
        const CrtcSetting* shown = now.find(setting.crtc);
        if (shown && shown->sameAs(setting)) continue;
        differing.push_back(&setting);
        if (shown && shown->mode != None) {
            CrtcSetting dark;
            dark.crtc = setting.crtc;
            apply(display, current.resources, dark);
        }
    }
    if (noted.width != now.width || noted.height != now.height)
        XRRSetScreenSize(display, root, noted.width, noted.height, noted.widthMm, noted.heightMm);
    for (const CrtcSetting* setting : differing)
        if (setting->mode != None) apply(display, current.resources, *setting);
    XUngrabServer(display);
    XSync(display, False);
}

} // namespace

struct DisplayLayout::Noted {
    Display* display = nullptr;
    Window root = None;
    int eventBase = 0;
    Arrangement arrangement;
};

DisplayLayout::DisplayLayout() = default;
DisplayLayout::~DisplayLayout() = default;

void DisplayLayout::keep(SDL_Window* window) {
    if (noted) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    auto kept = std::make_unique<Noted>();
    kept->display = info.info.x11.display;
    kept->root = DefaultRootWindow(kept->display);
    if (!hasRandr(kept->display, kept->eventBase)) return;
    const std::optional<Arrangement> found = arrangementNow(kept->display, kept->root);
    if (!found) return;
    kept->arrangement = *found;
    // SDL has asked for the outputs' changes on the root window already, and the X server keeps the first mask a
    // client gives for a window, whatever it gives later, until that client takes it back with an empty one. The
    // outputs' changes stay asked for, for SDL.
    XRRSelectInput(kept->display, kept->root, 0);
    XRRSelectInput(kept->display, kept->root,
                   RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    noted = std::move(kept);
}

void DisplayLayout::forget() { noted.reset(); }

bool DisplayLayout::restore() {
    if (!noted) return true;
    const std::optional<Arrangement> now = arrangementNow(noted->display, noted->root);
    if (now && now->sameAs(noted->arrangement)) return true;
    putBack(noted->display, noted->root, noted->arrangement, now.value_or(Arrangement{}));
    const std::optional<Arrangement> after = arrangementNow(noted->display, noted->root);
    return after && after->sameAs(noted->arrangement);
}

void DisplayLayout::adoptCurrent() {
    if (!noted) return;
    if (const std::optional<Arrangement> now = arrangementNow(noted->display, noted->root)) noted->arrangement = *now;
}

bool DisplayLayout::isChange(const SDL_Event& event) {
    if (!noted || event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type == noted->eventBase + RRScreenChangeNotify) {
        // Xlib's own idea of the screen's size follows only so.
        XRRUpdateConfiguration(&x);
        return true;
    }
    return x.type == noted->eventBase + RRNotify &&
           reinterpret_cast<const XRRNotifyEvent&>(x).subtype == RRNotify_CrtcChange;
}

std::vector<DesktopRect> DisplayLayout::displaysNow() {
    std::vector<DesktopRect> shown;
    if (!noted) return shown;
    const std::optional<Arrangement> now = arrangementNow(noted->display, noted->root);
    if (!now) return shown;
    for (const CrtcSetting& setting : now->crtcs)
        if (setting.mode != None && !setting.outputs.empty())
            shown.push_back({setting.x, setting.y, static_cast<int>(setting.width), static_cast<int>(setting.height)});
    return shown;
}

} // namespace wd
