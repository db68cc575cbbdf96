// Helpers of the graphics tests: fresh screens, pixels of the screens and
// images made from pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/backend.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/decoder_support.h"
#include "platform/graphics/image_convert.h"
#include "platform/graphics/image_table.h"
#include "platform/platform.h"

namespace vardel::test {

inline void FreshScreens() {
  graphics::ResetCanvas();
  TakeFrontChanged();
}

inline std::uint32_t BackPixel(int x, int y) { return graphics::BackPixels()[y * kScreenWidth + x]; }
inline std::uint32_t FrontPixel(int x, int y) { return FrontPixels()[y * kScreenWidth + x]; }

// An image of 0xAARRGGBB pixels, made the way a decoded image is.
inline int AddArgbImage(int width, int height, std::vector<std::uint32_t> argb) {
  GraphImage graph{argb.data(), width, height, width * 4, {}};
  graphics::SetArgbFormat(&graph.format);
  std::optional<graphics::Image> image = graphics::ImageFromGraph(graph);
  return image ? graphics::AddImage(std::move(*image)) : -1;
}

// A colour channel of a screen pixel: 16 red, 8 green, 0 blue.
inline int Channel(std::uint32_t pixel, int shift) { return int(pixel >> shift) & 0xFF; }

}  // namespace vardel::test
