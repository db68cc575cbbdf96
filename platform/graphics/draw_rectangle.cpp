#include <algorithm>
#include <cstdint>

#include "platform/graphics/canvas.h"
#include "platform/graphics/pixel_blend.h"
#include "platform/platform.h"

namespace vardel::graphics {
namespace {

void FillBox(ScreenBox box, Colour colour, int alpha) {
  if (box.empty() || alpha == 0) return;
  for (int y = box.top; y < box.bottom; ++y) {
    std::uint32_t* row = TargetRow(y) + box.left;
    if (alpha == 255) {
      std::fill_n(row, box.width(), colour);
    } else {
      FillSpan(row, box.width(), colour, alpha);
    }
  }
}

// The four one-pixel sides, none drawn twice.
void OutlineBox(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, Colour colour,
                int alpha) {
  if (x1 >= x2 || y1 >= y2) return;
  FillBox(ClipToScreen(x1, y1, x2, y1 + 1), colour, alpha);
  if (y2 - 1 > y1) FillBox(ClipToScreen(x1, y2 - 1, x2, y2), colour, alpha);
  FillBox(ClipToScreen(x1, y1 + 1, x1 + 1, y2 - 1), colour, alpha);
  if (x2 - 1 > x1) FillBox(ClipToScreen(x2 - 1, y1 + 1, x2, y2 - 1), colour, alpha);
}

}  // namespace
}  // namespace vardel::graphics

int DrawRectangle(int x1, int y1, int x2, int y2, Colour colour, int filled) {
  using namespace vardel::graphics;
  colour &= 0x00FFFFFF;
  if (filled) {
    FillBox(ClipToScreen(x1, y1, x2, y2), colour, DrawAlpha());
  } else {
    OutlineBox(x1, y1, x2, y2, colour, DrawAlpha());
  }
  return 0;
}
