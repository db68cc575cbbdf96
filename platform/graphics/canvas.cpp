#include "platform/graphics/canvas.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "platform/backend.h"
#include "platform/platform.h"

namespace vardel::graphics {
namespace {

constexpr int kScreenPixels = kScreenWidth * kScreenHeight;

std::array<std::uint32_t, kScreenPixels> firstScreen{};
std::array<std::uint32_t, kScreenPixels> secondScreen{};
// Presenting swaps the two, so that the presented pixels are never copied
// between them.
std::uint32_t* backScreen = firstScreen.data();
std::uint32_t* frontScreen = secondScreen.data();
bool drawingOnFront = false;
int drawAlpha = 255;
std::atomic<bool> frontChanged{false};

// What the back screen stands for while its pixels are not written yet: one
// colour after ClearFrame (black) or a fill of the whole screen, the front
// screen's pixels after PresentFrame. The first drawing that needs them
// writes them; a drawing that covers the whole screen never needs them.
enum class PendingBack { kNone, kFill, kFront };
PendingBack pendingBack = PendingBack::kNone;
std::uint32_t pendingFill = 0;

void SettleBack() {
  switch (pendingBack) {
    case PendingBack::kNone: return;
    case PendingBack::kFill: std::fill_n(backScreen, kScreenPixels, pendingFill); break;
    case PendingBack::kFront: std::copy_n(frontScreen, kScreenPixels, backScreen); break;
  }
  pendingBack = PendingBack::kNone;
}

bool IsWholeScreen(ScreenBox box) {
  return box.left == 0 && box.top == 0 && box.right == kScreenWidth && box.bottom == kScreenHeight;
}

}  // namespace

ScreenBox ClipToScreen(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
  auto clamp = [](std::int64_t value, int limit) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, limit));
  };
  return {clamp(left, kScreenWidth), clamp(top, kScreenHeight), clamp(right, kScreenWidth),
          clamp(bottom, kScreenHeight)};
}

std::uint32_t* TargetPixels() {
  if (!drawingOnFront) {
    SettleBack();
    return backScreen;
  }
  // The back screen may still stand for what the front screen is about to lose.
  if (pendingBack == PendingBack::kFront) SettleBack();
  frontChanged = true;
  return frontScreen;
}

void WillCoverTarget(ScreenBox box) {
  if (!drawingOnFront && IsWholeScreen(box)) pendingBack = PendingBack::kNone;
}

bool FillWholeTarget(ScreenBox box, std::uint32_t colour) {
  if (!IsWholeScreen(box)) return false;
  if (drawingOnFront) {
    std::fill_n(TargetPixels(), kScreenPixels, colour);
  } else {
    pendingBack = PendingBack::kFill;
    pendingFill = colour;
  }
  return true;
}

const std::uint32_t* BackPixels() {
  SettleBack();
  return backScreen;
}

int DrawAlpha() { return drawAlpha; }

void ResetCanvas() {
  firstScreen.fill(0);
  secondScreen.fill(0);
  pendingBack = PendingBack::kNone;
  drawingOnFront = false;
  drawAlpha = 255;
  frontChanged = true;
}

}  // namespace vardel::graphics

namespace vardel {

const std::uint32_t* FrontPixels() { return graphics::frontScreen; }

bool TakeFrontChanged() { return graphics::frontChanged.exchange(false); }

}  // namespace vardel

using namespace vardel::graphics;

int SelectDrawTarget(int target) {
  if (target != kBackScreen && target != kFrontScreen) return -1;
  drawingOnFront = target == kFrontScreen;
  return 0;
}

int ClearFrame() {
  FillWholeTarget({0, 0, kScreenWidth, kScreenHeight}, 0);
  return 0;
}

// Nothing drawn on either screen since the last present leaves the front
// screen showing the back screen's pixels already.
int PresentFrame() {
  if (pendingBack != PendingBack::kFront) {
    SettleBack();
    std::swap(backScreen, frontScreen);
    pendingBack = PendingBack::kFront;
  }
  frontChanged = false;
  vardel::ShowFrameAndWait(frontScreen);
  return 0;
}

int SetBlend(int mode, int param) {
  if (mode != 0 && mode != 1) return -1;
  drawAlpha = mode == 0 ? 255 : std::clamp(param, 0, 255);
  return 0;
}

Colour MakeColour(int red, int green, int blue) {
  return static_cast<Colour>((red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF));
}
