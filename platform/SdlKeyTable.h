// The virtual-key code of each key SDL reports, as the widgets read released keys.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>

namespace wd {

// The key's virtual-key code (platform/KeyCodes.h): the keypad's digits and full stop keep codes of their own;
// 0 for a key the program does not know.
std::uint32_t virtualKeyOf(SDL_Keycode key);

} // namespace wd
