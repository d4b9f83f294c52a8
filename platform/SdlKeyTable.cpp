/*
 * Translates SDL key codes to the program's virtual-key codes without any state: runs of digits
 * and letters by their distance from the first, single keys through a switch.
 */
#include "platform/SdlKeyTable.h"

#include "platform/KeyCodes.h"

namespace wd {

std::uint32_t virtualKeyOf(SDL_Keycode key) {
    if (key >= SDLK_0 && key <= SDLK_9) return vk::Digit0 + static_cast<std::uint32_t>(key - SDLK_0);
    // SDL places keypad 0 after keypad 9, so the run starts at 1 and 0 has its own case: SDLK_KP_3
    // gives Keypad0 + 1 + 2.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return vk::Keypad0 + 1 + static_cast<std::uint32_t>(key - SDLK_KP_1);
    if (key >= SDLK_a && key <= SDLK_z) return vk::LetterA + static_cast<std::uint32_t>(key - SDLK_a);
    switch (key) {
    case SDLK_KP_0:
        return vk::Keypad0;
    case SDLK_KP_PERIOD:
        return vk::KeypadDecimal;
    case SDLK_PERIOD:
        return vk::FullStop;
    case SDLK_MINUS:
        return vk::Minus;
    case SDLK_DELETE:
        return vk::Delete;
    case SDLK_BACKSPACE:
        return vk::Backspace;
    case SDLK_RETURN:
    // Both Enter keys share one code, so callers cannot tell them apart.
    case SDLK_KP_ENTER:
        return vk::Enter;
    case SDLK_LEFT:
        return vk::Left;
    case SDLK_RIGHT:
        return vk::Right;
    case SDLK_UP:
        return vk::Up;
    case SDLK_DOWN:
        return vk::Down;
    case SDLK_ESCAPE:
        return vk::Escape;
    case SDLK_SPACE:
        return vk::Space;
    case SDLK_TAB:
        return vk::Tab;
    default:
        return 0;
    }
}

} // namespace wd
