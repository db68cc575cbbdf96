/*
 * Paints a 32 x 32 ARGB surface pixel by pixel through IconPixel for resource 101 only; any other
 * number gives no surface.
 */
#include "platform/sdl/window_icon.h"

#include <cstdint>

namespace vardel {
namespace {

constexpr int kIconSize = 32;

bool Inside(int x, int y, int left, int top, int right, int bottom) {
  return x >= left && x < right && y >= top && y < bottom;
}

// An open book on a deep blue tile: two white pages with grey lines of text.
std::uint32_t IconPixel(int x, int y) {
  constexpr std::uint32_t kTile = 0xFF1E2A5Au, kPage = 0xFFF4F1E8u, kLine = 0xFF8A8FA8u, kSpine = 0xFFC9A227u;
  // 2 x 2 squares at the four corners stay fully transparent.
  const bool corner = (x < 2 || x > 29) && (y < 2 || y > 29);
  if (corner) return 0;
  // The spine, columns 15 and 16 over rows 6 to 26, fills the gap between the pages and reaches a
  // row beyond each.
  if (Inside(x, y, 15, 6, 17, 27)) return kSpine;
  const bool leftPage = Inside(x, y, 4, 7, 15, 26), rightPage = Inside(x, y, 17, 7, 28, 26);
  if (!leftPage && !rightPage) return kTile;
  // Every third row from 10 to 22, rows 10, 13, 16, 19 and 22, is a line of text.
  const bool lineRow = y >= 10 && y <= 22 && (y - 10) % 3 == 0;
  const bool lineColumn = leftPage ? Inside(x, y, 6, 0, 13, 32) : Inside(x, y, 19, 0, 26, 32);
  return lineRow && lineColumn ? kLine : kPage;
}

}  // namespace

SurfacePointer MakeWindowIcon(int resourceId) {
  if (resourceId != kPlayerIconResource) return nullptr;
  SurfacePointer icon(SDL_CreateRGBSurfaceWithFormat(0, kIconSize, kIconSize, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!icon) return nullptr;
  for (int y = 0; y < kIconSize; ++y) {
    // Rows are reached through pitch, which may be more than 32 x 4 bytes.
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(icon->pixels) + y * icon->pitch);
    for (int x = 0; x < kIconSize; ++x) row[x] = IconPixel(x, y);
  }
  return icon;
}

}  // namespace vardel
