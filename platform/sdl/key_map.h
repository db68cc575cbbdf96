// The keyboard as the player reads it: SDL's live key state by DirectInput
// key code.
#pragma once

#include <array>
#include <cstdint>

namespace vardel {

// 1 for each key down now. Return and keypad Enter both give 28.
void ReadKeyboard(std::array<std::uint8_t, 256>& keys);

}  // namespace vardel
