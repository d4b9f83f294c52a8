// The window-system services the program needs, behind one small interface so tests can replace them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wd {

// Opaque handles of the window system; null means "not obtained".
using NativeHandle = void*;

enum class MessageIcon { Exclamation, Information, None };

// The pixel format asked of the window system for the window's drawing surface.
struct PixelFormatRequest {
    int colourBits = 32;
    int depthBits = 16;
    bool doubleBuffer = true;
    bool rgba = true;
};

// A size in pixels.
struct PixelSize {
    int width = 0;
    int height = 0;
};

// A rectangle of the desktop in pixels, counted from the top left of its first display, y downwards.
struct DesktopRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    bool operator==(const DesktopRect&) const = default;
};

// A point of the desktop, counted as DesktopRect counts.
struct DesktopPoint {
    int x = 0;
    int y = 0;
};

// One message taken from the window's queue.
struct WindowMessage {
    // Wake: put on the queue by wakeMainLoop, from any thread. Unanswered: input the program does not act on (the
    // pointer moving, a button or the wheel, a key going down, whose text comes as TextTyped), which leaves the
    // picture as it was. Other: anything else, a window uncovered among them, which may change what is shown.
    enum class Kind {
        SizeChanged,
        CloseRequest,
        KeyReleased,
        LeftButtonReleased,
        TextTyped,
        Quit,
        Wake,
        Unanswered,
        Other
    };
    Kind kind = Kind::Other;
    std::uint16_t width = 0; // SizeChanged: new client size
    std::uint16_t height = 0;
    std::uint32_t keyCode = 0; // KeyReleased: virtual-key code
    // TextTyped: the characters the keyboard produced, in the layout in use, as the key went down (the
    // keypad's digits too); the release of that key follows as its own KeyReleased.
    std::wstring text;
    std::uint16_t x = 0; // LeftButtonReleased: client coordinates, origin top left, y down
    std::uint16_t y = 0;
    int exitCode = 0; // Quit
};

class WindowSystem {
public:
    // Window class: the request of the program's one kind of window.
    virtual bool registerClass(const PixelFormatRequest& request) = 0;
    virtual bool unregisterClass() = 0;

    virtual NativeHandle createWindow(const std::wstring& title, int x, int y, int width, int height) = 0;
    virtual bool destroyWindow(NativeHandle window) = 0;
    virtual NativeHandle getDeviceContext(NativeHandle window) = 0;
    virtual bool releaseDeviceContext(NativeHandle window, NativeHandle deviceContext) = 0;

    // Returns a positive format number, or 0 when no format fits.
    virtual int choosePixelFormat(NativeHandle deviceContext, const PixelFormatRequest& request) = 0;
    virtual bool setPixelFormat(NativeHandle deviceContext, int format) = 0;
    virtual NativeHandle createRenderingContext(NativeHandle deviceContext) = 0;
    // With both null, makes no rendering context current.
    virtual bool makeCurrent(NativeHandle deviceContext, NativeHandle renderingContext) = 0;
    virtual bool deleteRenderingContext(NativeHandle renderingContext) = 0;

    virtual void showWindow(NativeHandle window) = 0;
    // Takes the window off the display; it and its rendering context stay until destroyed.
    virtual void hideWindow(NativeHandle window) = 0;
    virtual void bringToFront(NativeHandle window) = 0;
    virtual void setFocus(NativeHandle window) = 0;

    // Non-blocking: false when no message waits.
    virtual bool peekMessage(WindowMessage& message) = 0;
    // Blocks until a message arrives and takes it; false where the window system cannot wait (nothing taken).
    virtual bool waitMessage(WindowMessage&) { return false; }
    // Any thread, the calculation's worker among them: puts a Wake message on the queue, so that a main loop
    // waiting in waitMessage returns and draws. A wake while an earlier one is still queued adds none. The one
    // call that may be made off the main thread.
    virtual void wakeMainLoop() {}
    virtual void postQuit(int exitCode) = 0;
    virtual void swapBuffers(NativeHandle deviceContext) = 0;
    // Seconds from one refresh of the display that shows the window to the next; 0 when unknown.
    virtual double refreshPeriod() { return 0.0; }
    // Asks the program's window to close, exactly as the user's close gesture does.
    virtual void sendCloseRequest() = 0;

    // Switches the display to width x height; true when the display shows that size now, whether switched
    // or already there, false where it has no such mode. With 0 x 0 restores the stored mode.
    virtual bool changeDisplayMode(int width, int height) = 0;
    // Makes the program's window cover the whole display it is on, at the display's own mode: borderless,
    // at the display's origin and of its size. The new size arrives as a size change.
    virtual void coverDisplay() {}
    // The size of the window's drawing surface in pixels; 0 x 0 where no window exists or it is not known.
    virtual PixelSize clientSize() { return {}; }

    // The displays of the desktop in the window system's order, the first being its primary one; empty where
    // none is known. Valid once the window class is registered.
    virtual std::vector<DesktopRect> displays() { return {}; }
    // Where the mouse pointer is on the desktop; nothing where it is not known.
    virtual std::optional<DesktopPoint> pointer() { return std::nullopt; }
    // The display a new window opens on: the one that holds the pointer, so that with several displays the
    // user chooses by pointing; the first display where the pointer is on none or not known; nothing where no
    // display is known.
    std::optional<DesktopRect> displayUnderPointer();

    // Modal message box with one OK button; returns when it is dismissed. The message also goes to
    // standard error as "title: text", followed by a line saying so where no box can be shown.
    virtual void showMessage(const std::string& title, const std::string& text, MessageIcon icon) = 0;

    // Ends the process at once with the given status, the display's stored mode restored first, so that
    // the display is left as it was found.
    [[noreturn]] void terminate(int status);

protected:
    ~WindowSystem() = default;
    // Ends the process with the status and nothing else.
    [[noreturn]] virtual void endProcess(int status) = 0;
};

// The window system of this process. The program installs its platform implementation at start;
// tests install a fake.
WindowSystem& windowSystem();
void installWindowSystem(WindowSystem* system);
// Any thread: wakeMainLoop of the installed window system; nothing while none is installed.
void wakeInstalledMainLoop();

} // namespace wd
