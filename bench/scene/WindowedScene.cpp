#include "bench/scene/WindowedScene.h"

#include "optics/WorkerThread.h"
#include "scene/TalbotCarpetScreen.h"
#include "scene/TalbotEffectScreen.h"
#include "tests/support/ScreenViews.h"

#include <GL/gl.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace wd::bench {

namespace fs = std::filesystem;

void CountedFrames::click(int x, int y) {
    WindowMessage release;
    release.kind = WindowMessage::Kind::LeftButtonReleased;
    release.x = static_cast<std::uint16_t>(x);
    release.y = static_cast<std::uint16_t>(y);
    clicks.push_back(release);
}

bool CountedFrames::peekMessage(WindowMessage& message) {
    if (!clicks.empty()) {
        message = clicks.front();
        clicks.pop_front();
        return true;
    }
    return real.peekMessage(message);
}

void CountedFrames::swapBuffers(NativeHandle deviceContext) {
    real.swapBuffers(deviceContext);
    if (--framesLeft == 0) real.postQuit(0);
}

WindowedScene::WindowedScene() {
    // A private copy of the run folder: the scene reads its fonts, pictures and carpets there and may write.
    folder = fs::temp_directory_path() / ("wavedemo-bench-" + std::to_string(::getpid()));
    std::error_code failed;
    fs::remove_all(folder, failed);
    fs::copy(WAVEDEMO_RUN_DIR, folder, fs::copy_options::recursive, failed);
    fs::remove(folder / "talbot_carpet.dat", failed);
    previous = fs::current_path();
    fs::current_path(folder, failed);
    if (failed) return;

    installWindowSystem(&system);
    blackScreen = new BlackScreen(); // lives until the process ends, as in the program
    application.scene = blackScreen;
    application.window = &window;
    window.application = &application;
    opened = createGLWindow(window, system);
}

WindowedScene::~WindowedScene() {
    if (opened) {
        blackScreen->calculator().stop();
        killGLWindow(window, system);
    }
    std::error_code ignored;
    fs::current_path(previous, ignored);
    fs::remove_all(folder, ignored);
}

const char* WindowedScene::renderer() const {
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "unknown";
}

void WindowedScene::runFrames(long frames) {
    system.endAfter(frames);
    // Measured frames follow each other as fast as they are drawn: no pacing, and no rest for a screen
    // that does not change by itself.
    runMainLoop(application, system, nullptr);
}

void WindowedScene::click(Control& control) {
    // The middle of the control, from the design space to where the scene shows it in the window.
    const Rect r = control.bounds();
    const BlackScreen& s = *blackScreen;
    const DesignView& view = s.view();
    const double across = view.width / s.designWidth();
    const double up = view.height / s.designHeight();
    const double top = static_cast<double>(view.windowHeight) - view.y - view.height;
    system.click(static_cast<int>(view.x + (r.x + r.width / 2) * across),
                 static_cast<int>(top + (s.designHeight() - (r.y + r.height / 2)) * up));
    runFrames(1);
}

bool WindowedScene::settle(std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    BlackScreen& s = *blackScreen;
    auto busy = [&] {
        return dynamic_cast<WorkerThread&>(s.calculator()).running() ||
               test::viewOf<TalbotEffectScreen>(s).shadowWanted;
    };
    while (busy()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        runFrames(1);
    }
    return true;
}

} // namespace wd::bench
