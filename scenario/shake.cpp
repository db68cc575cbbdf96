// "@sh,n": character slot n shown at x, x+15, x, x+15, x, 100 ms each.
#include <climits>
#include <cstring>

#include "platform/platform.h"
#include "scenario/scenario.h"

namespace {

constexpr int kShakeFrames = 5;
constexpr int kShakeDistance = 15;
constexpr int kShakeFrameMilliseconds = 100;
constexpr size_t kShakeArgumentOffset = 4;  // after "@sh,"

// A number that names no slot shakes nothing, but its frames are shown.
ActorSlot* ShakenSlot(const char* line) {
  if (std::strlen(line) < kShakeArgumentOffset) return nullptr;
  int number = ParseDecimal(line + kShakeArgumentOffset);
  return number >= 1 && number <= kActors ? &gActors[number - 1] : nullptr;
}

// Off to the right by the shake's distance; a slot at the far right of the
// int range stays where it is.
int ShakenX(int x) { return x > INT_MAX - kShakeDistance ? x : x + kShakeDistance; }

}  // namespace

void ShakeActor(const char* line) {
  ActorSlot* slot = ShakenSlot(line);
  int savedX = slot != nullptr ? slot->x : 0;
  for (int frame = 0; frame < kShakeFrames; ++frame) {
    ClearFrame();
    DrawCurrentScene();
    DrawGameMessageWindow();
    PresentFrame();
    if (slot != nullptr) slot->x = frame % 2 == 0 ? ShakenX(savedX) : savedX;
    WaitMilliseconds(kShakeFrameMilliseconds);
  }
  if (slot != nullptr) slot->x = savedX;
}
