// The two screens, the draw target and the blend: what every drawing
// operation of the platform draws through.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace vardel::graphics {

// A part of the screen: left <= x < right, top <= y < bottom.
struct ScreenBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return left >= right || top >= bottom; }
  int width() const { return right - left; }
};

// The part of the rectangle that lies on the screen (empty when none does).
ScreenBox ClipToScreen(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);

// The pixels of the current draw target, row after row; drawing on the
// front screen through them marks it changed. One call serves a drawing.
std::uint32_t* TargetPixels();
// Where pixel (x, y) of a screen lies in its pixels.
constexpr std::size_t PixelIndex(int x, int y) { return std::size_t(y) * kScreenWidth + std::size_t(x); }
// Told by a drawing that is about to write every pixel of the box without
// reading any: when the box is the whole back screen, whatever the screen
// stood for before (black after ClearFrame) need not be written first.
void WillCoverTarget(ScreenBox box);
// When the box is the whole screen, fills the target with the colour (on the
// back screen, when a drawing first needs it) and says so; false otherwise.
bool FillWholeTarget(ScreenBox box, std::uint32_t colour);

// The back screen, for reading.
const std::uint32_t* BackPixels();

// The alpha that all drawing uses now: 255 while blending is off.
int DrawAlpha();

// Back to the start: both screens black, the back screen selected, blending off.
void ResetCanvas();

}  // namespace vardel::graphics
