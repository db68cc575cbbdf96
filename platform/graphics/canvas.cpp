#include "platform/graphics/canvas.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "platform/backend.h"
#include "platform/platform.h"

namespace vardel::graphics {
namespace {

constexpr int kScreenPixels = kScreenWidth * kScreenHeight;

std::array<std::uint32_t, kScreenPixels> backScreen{};
std::array<std::uint32_t, kScreenPixels> frontScreen{};
bool drawingOnFront = false;
int drawAlpha = 255;
std::atomic<bool> frontChanged{false};

}  // namespace

ScreenBox ClipToScreen(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
  auto clamp = [](std::int64_t value, int limit) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, limit));
  };
  return {clamp(left, kScreenWidth), clamp(top, kScreenHeight), clamp(right, kScreenWidth),
          clamp(bottom, kScreenHeight)};
}

std::uint32_t* TargetPixels() {
  if (!drawingOnFront) return backScreen.data();
  frontChanged = true;
  return frontScreen.data();
}

std::uint32_t* TargetRow(int y) { return TargetPixels() + y * kScreenWidth; }

const std::uint32_t* BackPixels() { return backScreen.data(); }

int DrawAlpha() { return drawAlpha; }

void ResetCanvas() {
  backScreen.fill(0);
  frontScreen.fill(0);
  drawingOnFront = false;
  drawAlpha = 255;
  frontChanged = true;
}

}  // namespace vardel::graphics

namespace vardel {

const std::uint32_t* FrontPixels() { return graphics::frontScreen.data(); }

bool TakeFrontChanged() { return graphics::frontChanged.exchange(false); }

}  // namespace vardel

using namespace vardel::graphics;

int SelectDrawTarget(int target) {
  if (target != kBackScreen && target != kFrontScreen) return -1;
  drawingOnFront = target == kFrontScreen;
  return 0;
}

int ClearFrame() {
  std::fill_n(TargetPixels(), kScreenPixels, 0u);
  return 0;
}

int PresentFrame() {
  frontScreen = backScreen;
  frontChanged = false;
  vardel::ShowFrameAndWait(frontScreen.data());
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
