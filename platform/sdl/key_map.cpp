/*
 * Fills a 256-entry array, indexed by DirectInput key code, from SDL's live scancode state: the
 * table below covers keys other than letters and digits, and loops cover A to Z and 0 to 9 through
 * LetterKeyCode and DigitKeyCode. The array is cleared on each call, so a key with no mapping
 * always reads as up, and where two scancodes share one code, as Return and keypad Enter do, the
 * code is 1 when either is down.
 */
#include "platform/sdl/key_map.h"

#include <SDL.h>

#include "platform/core/key_codes.h"

namespace vardel {
namespace {

// One scancode and the key code it sets; code indexes the 256-entry array, so it must stay below
// 256.
struct KeyPair {
  SDL_Scancode scancode;
  int code;
};

// Keys other than letters and digits.
constexpr KeyPair kKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_KP_ENTER, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_INTERNATIONAL2, 0x70},
    {SDL_SCANCODE_INTERNATIONAL1, 0x73},
    {SDL_SCANCODE_INTERNATIONAL4, 0x79},
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D},
    {SDL_SCANCODE_RCTRL, 0x9D},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7},
    {SDL_SCANCODE_RALT, 0xB8},
    {SDL_SCANCODE_PAUSE, 0xC5},
    {SDL_SCANCODE_HOME, 0xC7},
    {SDL_SCANCODE_UP, 0xC8},
    {SDL_SCANCODE_PAGEUP, 0xC9},
    {SDL_SCANCODE_LEFT, 0xCB},
    {SDL_SCANCODE_RIGHT, 0xCD},
    {SDL_SCANCODE_END, 0xCF},
    {SDL_SCANCODE_DOWN, 0xD0},
    {SDL_SCANCODE_PAGEDOWN, 0xD1},
    {SDL_SCANCODE_INSERT, 0xD2},
    {SDL_SCANCODE_DELETE, 0xD3},
    {SDL_SCANCODE_LGUI, 0xDB},
    {SDL_SCANCODE_RGUI, 0xDC},
    {SDL_SCANCODE_APPLICATION, 0xDD},
    {SDL_SCANCODE_LANG5, 0x94},
};

}  // namespace

void ReadKeyboard(std::array<std::uint8_t, 256>& keys) {
  int count = 0;
  const Uint8* down = SDL_GetKeyboardState(&count);
  // SDL's array holds count entries; a scancode past its end reads as up instead of reading beyond
  // it.
  const auto isDown = [&](int scancode) { return scancode < count && down[scancode] != 0; };
  // Clearing first is what lets the loops below only ever set 1s.
  keys.fill(0);
  for (const KeyPair& key : kKeys) {
    if (isDown(key.scancode)) keys[key.code] = 1;
  }
  // Relies on SDL_SCANCODE_A to Z being consecutive: 'C' checks SDL_SCANCODE_A + 2.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (isDown(SDL_SCANCODE_A + (letter - 'A'))) keys[LetterKeyCode(letter)] = 1;
  }
  // SDL numbers the digit keys 1 to 9, then 0.
  for (char digit = '1'; digit <= '9'; ++digit) {
    // '1' checks SDL_SCANCODE_1 and '9' checks SDL_SCANCODE_1 + 8.
    if (isDown(SDL_SCANCODE_1 + (digit - '1'))) keys[DigitKeyCode(digit)] = 1;
  }
  // '0' still goes through DigitKeyCode, so its code follows the same rule as the other digits.
  if (isDown(SDL_SCANCODE_0)) keys[DigitKeyCode('0')] = 1;
}

}  // namespace vardel
