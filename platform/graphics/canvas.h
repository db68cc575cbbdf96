// The two screens, the draw target and the blend: what every drawing
// operation of the platform draws through.
#pragma once

#include <cstdint>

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
// front screen through them marks it changed.
std::uint32_t* TargetPixels();
std::uint32_t* TargetRow(int y);
// Told by a drawing that is about to write every pixel of the box without
// reading any: when the box is the whole back screen, whatever the screen
// stood for before (black after ClearFrame) need not be written first.
void WillCoverTarget(ScreenBox box);

// The back screen, for reading.
const std::uint32_t* BackPixels();

// The alpha that all drawing uses now: 255 while blending is off.
int DrawAlpha();

// Back to the start: both screens black, the back screen selected, blending off.
void ResetCanvas();

}  // namespace vardel::graphics
