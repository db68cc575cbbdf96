// An image of 32-bit pixels 0xAARRGGBB, row after row from the top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vardel {

struct ArgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  ArgbImage() = default;
  // Opaque black unless told otherwise.
  ArgbImage(int w, int h, std::uint32_t fill = 0xFF000000u)
      : width(w), height(h), pixels(std::size_t(w) * std::size_t(h), fill) {}
  std::uint32_t& at(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
  std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

}  // namespace vardel
