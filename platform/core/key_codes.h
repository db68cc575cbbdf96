// DirectInput key codes beyond the ones platform.h names: the numbering in
// which the player reads the keyboard, whatever device the keys come from.
#pragma once

namespace vardel {

constexpr int kKeyEscape = 0x01;
// Lock and mode keys that stay "down" as a state; they do not count as input.
constexpr int kKeyCapsLock = 0x3A;
constexpr int kKeyKana = 0x70;
constexpr int kKeyKanji = 0x94;

// The code of 'A'..'Z' and of '0'..'9'; 0 for any other character.
int LetterKeyCode(char letter);
int DigitKeyCode(char digit);

}  // namespace vardel
