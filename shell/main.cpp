// Entry point of both editions; WAVEDEMO_ENGLISH chooses the language of the texts on screen.
#include "platform/SdlWindowSystem.h"
#include "platform/StandardStreams.h"
#include "scene/BlackScreen.h"
#include "shell/Application.h"
#include "shell/Arguments.h"
#include "shell/Log.h"
#include "shell/WindowIcon.h"
#include "widgets/TextTable.h"

#include <cstdlib>
#include <optional>

namespace {

// The window's class: the id of the edition's desktop entry, with which docks and task bars group the window.
#if WAVEDEMO_ENGLISH
constexpr const char* windowClass = "example.wavedemo.WaveDemo";
#else
constexpr const char* windowClass = "example.wavedemo.WaveDemo.ru";
#endif

} // namespace

int main(int argc, char** argv) {
    // Where a Windows program of the desktop has none, its starter's console, so that what follows is seen there.
    wd::connectStandardStreams();
    // --help and --version are answered, and any other argument refused, before there is a window or a log.
    if (const std::optional<int> answered = wd::answerCommandLine(argc, argv, WAVEDEMO_ENGLISH)) return *answered;

    // Never destroyed either, like the scene below: a carpet's saving thread may wake the main loop until the end.
    // The display's stored mode is restored at exit, as the window system's destructor would.
    static auto* const system =
        new wd::SdlWindowSystem({windowClass, wd::windowIconSize, wd::windowIconSize, wd::windowIconPixels});
    wd::SdlWindowSystem& platform = *system;
    wd::installWindowSystem(system);
    std::atexit([] { system->changeDisplayMode(0, 0); });

    wd::TextTable::instance().language = WAVEDEMO_ENGLISH;

    static std::unique_ptr<std::wostream> logStream = wd::startLog();

    // The scene, its application and its window live until the process ends, and are never destroyed: the
    // threads that save the carpets still wait for work while the process exits. Static pointers keep them
    // reachable, so that leak checkers do not count them.
    static auto* const scene = new wd::BlackScreen();

    static auto* const application = new wd::Application();
    application->scene = scene;

    static auto* const window = new wd::GLWindow();
    window->application = application;
    application->window = window;

    // The window and its context are gone after a start-up failure, so no frame can be drawn.
    if (!wd::createGLWindow(*window, platform)) return 1;
    const int status = wd::runMainLoop(*application, platform);
    // The main loop's end has stopped the calculation and asked for the last saves. The window leaves the display
    // before they are waited for (a few seconds at most where another program holds the carpet's lock), so that
    // closing does not wait for them. It is hidden, not destroyed: the display connection and the OpenGL driver
    // stay until the process ends, as the scene does.
    platform.hideWindow(window->windowHandle);
    scene->waitForSaves();
    return status;
}
