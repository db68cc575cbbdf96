/*
 * Fills clipped screen boxes with a colour at the current draw alpha, which is what DrawRectangle
 * draws.
 */
#include <algorithm>
#include <cstdint>

#include "platform/graphics/canvas.h"
#include "platform/graphics/pixel_blend.h"
#include "platform/platform.h"

namespace vardel::graphics {
namespace {

void FillBox(ScreenBox box, Colour colour, int alpha) {
  if (box.empty() || alpha == 0) return;
  // Opaque fills may be done whole by FillWholeTarget; when it returns false the rows are filled
  // here.
  if (alpha == 255 && FillWholeTarget(box, colour)) return;
  std::uint32_t* target = TargetPixels();
  for (int y = box.top; y < box.bottom; ++y) {
    std::uint32_t* row = target + PixelIndex(box.left, y);
    if (alpha == 255) {
      std::fill_n(row, box.width(), colour);
    } else {
      // Partial alpha mixes the colour into what is already there.
      FillSpan(row, box.width(), colour, alpha);
    }
  }
}

}  // namespace
}  // namespace vardel::graphics

// Filled boxes only: an outline (filled 0) is refused and nothing is drawn.
int DrawRectangle(int x1, int y1, int x2, int y2, Colour colour, int filled) {
  using namespace vardel::graphics;
  if (filled == 0) return -1;
  // The colour's top byte is cleared before filling.
  FillBox(ClipToScreen(x1, y1, x2, y2), colour & 0x00FFFFFF, DrawAlpha());
  return 0;
}
