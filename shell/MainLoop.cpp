#include "shell/Application.h"
#include "shell/FramePacer.h"

namespace wd {

void windowProcedure(GLWindow& window, WindowSystem& system, const WindowMessage& message) {
    Scene* scene = window.application ? window.application->scene : nullptr;
    switch (message.kind) {
    case WindowMessage::Kind::SizeChanged:
        if (scene) scene->resize(message.width, message.height);
        break;
    case WindowMessage::Kind::CloseRequest:
        system.postQuit(0);
        break;
    case WindowMessage::Kind::KeyReleased:
        if (scene) scene->keyReleased(0, message.keyCode);
        break;
    case WindowMessage::Kind::TextTyped:
        if (scene) scene->textTyped(message.text);
        break;
    case WindowMessage::Kind::LeftButtonReleased:
        if (scene) scene->mouseReleased(1, message.x, message.y);
        break;
    default:
        break;
    }
}

int runMainLoop(Application& application, WindowSystem& system) {
    FramePacer pacer(system.refreshPeriod());
    return runMainLoop(application, system, &pacer);
}

int runMainLoop(Application& application, WindowSystem& system, FramePacer* pacer) {
    int exitCode = 0;
    // The frame on screen is still the picture: no message since, and the scene does not change by itself.
    bool shownIsCurrent = false;
    // Frames still to draw whatever the scene: a driver may take a new window size only at the swap after the
    // size change, so the frame drawn first after it can land in the buffer of the old size.
    int framesOwed = 0;
    for (;;) {
        WindowMessage message;
        // A frame that is still the picture is followed by a wait for the next message: input, or the wake a
        // calculation sends after each row and progress step. Where the window system cannot wait, the loop
        // looks again after one period.
        const bool resting = pacer && shownIsCurrent;
        if (system.peekMessage(message) || (resting && system.waitMessage(message))) {
            if (message.kind == WindowMessage::Kind::Quit) {
                exitCode = message.exitCode;
                break;
            }
            if (application.window) windowProcedure(*application.window, system, message);
            // Any other message, an uncovered window and a wake too, may change what is shown.
            if (message.kind != WindowMessage::Kind::Unanswered) shownIsCurrent = false;
            if (message.kind == WindowMessage::Kind::SizeChanged) framesOwed = 2;
            continue;
        }
        if (resting) {
            pacer->rest();
            continue;
        }
        if (application.scene) application.scene->drawFrame();
        if (application.window) system.swapBuffers(application.window->deviceContext);
        if (framesOwed > 0) --framesOwed;
        if (pacer) {
            pacer->frameShown();
            shownIsCurrent = framesOwed == 0 && application.scene && !application.scene->changesWithoutInput();
        }
    }
    if (application.scene) application.scene->shutdown();
    return exitCode;
}

} // namespace wd
