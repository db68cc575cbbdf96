// The page-wait icon: four frames on a cycle of nine seconds that runs for
// the whole program.
#include "platform/platform.h"
#include "scenario/scenario.h"

namespace {

constexpr int kCycleMilliseconds = 9000;
// The frame of each second of the cycle.
constexpr int kFrameOfSecond[kCycleMilliseconds / 1000] = {0, 1, 2, 3, 1, 1, 2, 3, 1};

bool gCycleStarted = false;
int gCycleStart = 0;

}  // namespace

// Drawn in the blend that the caller's last drawing left.
void DrawPageIcon(const int (&frames)[4]) {
  int now = CurrentMilliseconds(0);
  if (!gCycleStarted) {
    gCycleStart = now;
    gCycleStarted = true;
  }
  int elapsed = now - gCycleStart;
  int frame = 0;
  if (elapsed >= kCycleMilliseconds || elapsed < 0) {
    gCycleStart = now;  // also when the clock has gone back
  } else {
    frame = kFrameOfSecond[elapsed / 1000];
  }
  DrawImageStretched(562, 396, 600, 460, frames[frame], 1);
}
