// Virtual-key codes of released keys, as the platform layer delivers them and the widgets read them.
#pragma once

#include <cstdint>

namespace wd::vk {

constexpr std::uint32_t Backspace = 8;
constexpr std::uint32_t Tab = 9;
constexpr std::uint32_t Enter = 13; // both Enter keys
constexpr std::uint32_t Escape = 27;
constexpr std::uint32_t Space = 32;
constexpr std::uint32_t Left = 37;
constexpr std::uint32_t Up = 38;
constexpr std::uint32_t Right = 39;
constexpr std::uint32_t Down = 40;
constexpr std::uint32_t Delete = 46;
constexpr std::uint32_t Digit0 = 48; // main keyboard; Digit0 + d for digit d
constexpr std::uint32_t Digit9 = 57;
constexpr std::uint32_t LetterA = 65; // LetterA + i for the i-th letter
constexpr std::uint32_t Keypad0 = 96; // numeric keypad; Keypad0 + d for digit d
constexpr std::uint32_t Keypad9 = 105;
constexpr std::uint32_t KeypadDecimal = 110;
constexpr std::uint32_t Minus = 189;
constexpr std::uint32_t FullStop = 190; // main keyboard

} // namespace wd::vk
