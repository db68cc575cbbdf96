/*
 * Maps uppercase ASCII letters and ASCII digits to their key codes through a table and an offset;
 * every other character, lowercase included, yields 0.
 */
#include "platform/core/key_codes.h"

#include <array>

namespace vardel {

int LetterKeyCode(char letter) {
  // Letters follow the rows of the keyboard, not the alphabet.
  static constexpr std::array<int, 26> kCodes = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                                 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                                 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  if (letter < 'A' || letter > 'Z') return 0;
  return kCodes[letter - 'A'];
}

int DigitKeyCode(char digit) {
  if (digit < '0' || digit > '9') return 0;
  // '1' to '9' run upward from 0x02, so '9' gives 0x0A; '0' comes after them at 0x0B.
  return digit == '0' ? 0x0B : 0x02 + (digit - '1');
}

}  // namespace vardel
