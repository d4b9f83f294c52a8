// The process-wide records of the shell: the application and its one OpenGL window.
#pragma once

#include "platform/WindowSystem.h"
#include "scene/Scene.h"

#include <cstdint>
#include <string>

namespace wd {

struct GLWindow;

struct Application {
    GLWindow* window = nullptr;
    Scene* scene = nullptr;
};

struct GLWindow {
    NativeHandle windowHandle = nullptr;
    NativeHandle deviceContext = nullptr;
    NativeHandle renderingContext = nullptr;
    Application* application = nullptr;
    std::int32_t width = 1024;
    std::int32_t height = 768;
    std::wstring title = L"Physics demonstration";
};

// Opens the window, makes its rendering context current and initialises the scene.
// A failing step shows its message after releasing what was obtained, and the result is false.
bool createGLWindow(GLWindow& window, WindowSystem& system);

// Releases whatever createGLWindow obtained, reporting each release that fails.
void killGLWindow(GLWindow& window, WindowSystem& system);

// Hands one message to the scene, as the window's procedure.
void windowProcedure(GLWindow& window, WindowSystem& system, const WindowMessage& message);

class FramePacer;

// Dispatches messages and draws a frame whenever none waits; returns the quit message's exit code.
// Frames are paced to the refresh period the window system reports (see FramePacer), and a scene
// that does not change by itself is drawn again only after a message, twice after a size change: in
// between the loop waits in waitMessage, until input or a wake (WindowSystem::wakeMainLoop) arrives.
int runMainLoop(Application& application, WindowSystem& system);
// The same with the given pacer, or none: without one every pass that finds no message draws a
// frame, as fast as the swap allows (for benchmarks of the frame rate).
int runMainLoop(Application& application, WindowSystem& system, FramePacer* pacer);

} // namespace wd
