/*
 * Brings up the window with its OpenGL context and takes both down again. Creation acquires the
 * class, window, device context, pixel format and rendering context in that order, since each step
 * builds on the ones before, and stores the handles in the GLWindow. Those handles are the record
 * of what exists: when a later step fails, teardown releases what it finds there in reverse order.
 */
#include "shell/Application.h"
#include "shell/FrameMemory.h"

namespace wd {

namespace {

constexpr const char* startupTitle = "ERROR";
constexpr const char* shutdownTitle = "SHUTDOWN ERROR";

// The result is false in every case, so a failed step can report and leave in one statement.
// Teardown runs before the message is shown. Pass false for release only while no class is
// registered, because killGLWindow unregisters the class whatever the handles hold.
bool fail(GLWindow& window, WindowSystem& system, const char* text, bool release = true) {
    if (release) killGLWindow(window, system);
    system.showMessage(startupTitle, text, MessageIcon::Exclamation);
    return false;
}

} // namespace

bool createGLWindow(GLWindow& window, WindowSystem& system) {
    keepFreedFrameMemory();     // before the driver takes its first buffers
    PixelFormatRequest request; // 32 colour bits, 16 depth bits, double-buffered RGBA

    if (!system.registerClass(request)) return fail(window, system, "Failed To Register The Window Class.", false);

    // On the display that holds the pointer, whose mode the scene then switches or whose whole area it covers.
    const DesktopRect display = system.displayUnderPointer().value_or(DesktopRect{});
    window.windowHandle = system.createWindow(window.title, display.x, display.y, window.width, window.height);
    if (!window.windowHandle) return fail(window, system, "Window Creation Error.");

    window.deviceContext = system.getDeviceContext(window.windowHandle);
    if (!window.deviceContext) return fail(window, system, "Can't Create A GL Device Context.");

    int format = system.choosePixelFormat(window.deviceContext, request);
    if (format == 0) return fail(window, system, "Can't Find A Suitable PixelFormat.");

    if (!system.setPixelFormat(window.deviceContext, format)) return fail(window, system, "Can't Set The PixelFormat.");

    window.renderingContext = system.createRenderingContext(window.deviceContext);
    if (!window.renderingContext) return fail(window, system, "Can't Create A GL Rendering Context.");

    if (!system.makeCurrent(window.deviceContext, window.renderingContext))
        return fail(window, system, "Can't Activate The GL Rendering Context.");

    system.showWindow(window.windowHandle);
    system.bringToFront(window.windowHandle);
    system.setFocus(window.windowHandle);
    // Comes after makeCurrent, so that the scene's initialization has a current context for its
    // OpenGL calls.
    if (window.application && window.application->scene) window.application->scene->initialize();
    return true;
}

void killGLWindow(GLWindow& window, WindowSystem& system) {
    if (window.renderingContext) {
        // The context is let go before it is deleted; a failure is reported and teardown still
        // goes on.
        if (!system.makeCurrent(nullptr, nullptr))
            system.showMessage(shutdownTitle, "Release Of DC And RC Failed.", MessageIcon::Information);
        if (!system.deleteRenderingContext(window.renderingContext))
            system.showMessage(shutdownTitle, "Release Rendering Context Failed.", MessageIcon::Information);
        window.renderingContext = nullptr;
    }
    if (window.deviceContext) {
        // Needs the window handle, so it has to run before the window is destroyed and that handle
        // cleared.
        if (!system.releaseDeviceContext(window.windowHandle, window.deviceContext))
            system.showMessage(shutdownTitle, "Release Device Context Failed.", MessageIcon::Information);
        window.deviceContext = nullptr;
    }
    if (window.windowHandle) {
        if (!system.destroyWindow(window.windowHandle))
            system.showMessage(shutdownTitle, "Could Not Release hWnd.", MessageIcon::Information);
        window.windowHandle = nullptr;
    }
    if (!system.unregisterClass())
        system.showMessage(shutdownTitle, "Could Not Unregister Class.", MessageIcon::Information);
}

} // namespace wd
