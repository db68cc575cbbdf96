// Keyboard, mouse buttons and pointer, as the backend reads them now.
#include <algorithm>
#include <cstring>

#include "platform/backend.h"
#include "platform/core/key_codes.h"
#include "platform/platform.h"

namespace {

// Copies the backend's state under the platform lock, so each function works on one consistent
// snapshot, though two calls may see different states.
vardel::InputState LiveInput() {
  std::lock_guard guard(vardel::PlatformLock());
  return vardel::CurrentBackend().input();
}

bool AnyKeyDown(const vardel::InputState& input) {
  // Code 0 is not a key and is skipped.
  for (int code = 1; code < 256; ++code) {
    if (code == vardel::kKeyCapsLock || code == vardel::kKeyKana || code == vardel::kKeyKanji) continue;
    if (input.keys[code] != 0) return true;
  }
  return false;
}

}  // namespace

int ReadAllKeys(char keys[256]) {
  const vardel::InputState input = LiveInput();
  // Copies the whole key array, so the caller's buffer must hold 256 bytes.
  std::memcpy(keys, input.keys.data(), input.keys.size());
  return 0;
}

int IsKeyDown(int code) {
  // A code outside 0..255 reports the key as up instead of indexing outside the array.
  if (code < 0 || code > 255) return 0;
  return LiveInput().keys[code] != 0 ? 1 : 0;
}

int ReadMouseButtons() { return LiveInput().mouseButtons; }

int ReadPointerPosition(int* x, int* y) {
  const vardel::InputState input = LiveInput();
  if (x != nullptr) *x = input.pointerX;
  if (y != nullptr) *y = input.pointerY;
  return 0;
}

int MovePointerTo(int x, int y) {
  std::lock_guard guard(vardel::PlatformLock());
  // The clamp is inclusive, so kScreenWidth and kScreenHeight themselves are allowed; x = -5
  // becomes 0.
  vardel::CurrentBackend().movePointer(std::clamp(x, 0, kScreenWidth), std::clamp(y, 0, kScreenHeight));
  return 0;
}

// Game pads are not read, so kInputPads never finds anything down.
int AnyInputActive(int kinds) {
  const vardel::InputState input = LiveInput();
  int active = 0;
  // Only the kinds asked for are tested. With kinds = kInputKeys | kInputMouse and only a button
  // held, the result is kInputMouse.
  if ((kinds & kInputKeys) != 0 && AnyKeyDown(input)) active |= kInputKeys;
  if ((kinds & kInputMouse) != 0 && input.mouseButtons != 0) active |= kInputMouse;
  return active;
}
