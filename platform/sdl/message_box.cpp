/*
 * Shows a Windows-style message box through SDL with no parent window: the low four bits of style
 * pick the buttons, the next four the icon. Any box other than Yes/No answers IDOK whatever
 * happens; a Yes/No box answers IDYES only when Yes was pressed.
 */
#include "platform/sdl/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <vector>

#include "platform/platform.h"

namespace vardel {
namespace {

constexpr unsigned kButtonsMask = 0x0F;
constexpr unsigned kIconMask = 0xF0;
constexpr unsigned kIconError = 0x10;
constexpr unsigned kIconWarning = 0x30;

// 0x20 (MB_ICONQUESTION) and 0x40 (MB_ICONINFORMATION) both fall to the information icon.
Uint32 IconFlags(unsigned style) {
  switch (style & kIconMask) {
    case 0: return 0;
    case kIconError: return SDL_MESSAGEBOX_ERROR;
    case kIconWarning: return SDL_MESSAGEBOX_WARNING;
    default: return SDL_MESSAGEBOX_INFORMATION;
  }
}

std::vector<SDL_MessageBoxButtonData> Buttons(bool yesNo) {
  if (!yesNo) {
    return {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"}};
  }
  return {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "はい(Y)"},
          {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "いいえ(N)"}};
}

}  // namespace

int ShowMessageBox(const std::string& text, const std::string& caption, unsigned style) {
  // Only exactly MB_YESNO gives two buttons; any other button value shows a lone OK.
  const bool yesNo = (style & kButtonsMask) == MB_YESNO;
  const std::vector<SDL_MessageBoxButtonData> buttons = Buttons(yesNo);
  const SDL_MessageBoxData box{
      IconFlags(style), nullptr, caption.c_str(), text.c_str(), static_cast<int>(buttons.size()),
      buttons.data(),   nullptr};
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) {
    std::fprintf(stderr, "vardel: cannot show the message box \"%s\" (%s)\n", text.c_str(), SDL_GetError());
  }
  if (!yesNo) return IDOK;
  return pressed == IDYES ? IDYES : IDNO;
}

}  // namespace vardel
