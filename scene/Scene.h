// What the shell drives: the one scene's lifecycle, frames and input.
#pragma once

#include <cstdint>
#include <string>

namespace wd {

class Scene {
public:
    virtual void initialize() = 0;
    virtual void drawFrame() = 0;
    // The program ends: the display is restored, the calculation stopped and the last saves of what must be kept
    // asked for; none is asked for after them.
    virtual void shutdown() = 0;
    // After shutdown, once the window has left the display: returns when the saves shutdown asked for are made or,
    // after a bounded wait for another program's save, given up.
    virtual void waitForSaves() {}
    virtual void resize(std::uint32_t width, std::uint32_t height) = 0;
    // x, y in window pixels, origin at the top left, y downward.
    virtual void mouseReleased(int button, std::uint32_t x, std::uint32_t y) = 0;
    virtual void keyReleased(int pressed, std::uint32_t keyCode) = 0;
    // Characters the keyboard produced as a key went down, in the order typed.
    virtual void textTyped(const std::wstring& text) = 0;
    // Whether the picture can change while no message arrives. Where the main loop paces its frames, a picture
    // that cannot is drawn again only after a message; a scene whose calculation wakes the main loop
    // (WindowSystem::wakeMainLoop) whenever it changes the picture cannot.
    virtual bool changesWithoutInput() { return true; }

protected:
    ~Scene() = default;
};

} // namespace wd
