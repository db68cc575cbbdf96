/*
 * Saves one screen of 0x00RRGGBB pixels as an 8-bit RGB PNG through libpng's simplified write API.
 */
#include "platform/headless/screenshot.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "platform/platform.h"

namespace vardel {

bool WriteScreenPng(const std::filesystem::path& path, const std::uint32_t* pixels) {
  constexpr int kCount = kScreenWidth * kScreenHeight;
  std::vector<png_byte> rgb(kCount * 3);
  for (int i = 0; i < kCount; ++i) {
    // Splits each pixel into red, green and blue bytes and drops the top byte: 0x00FF8000 gives
    // 255, 128, 0.
    rgb[i * 3] = static_cast<png_byte>(pixels[i] >> 16);
    rgb[i * 3 + 1] = static_cast<png_byte>(pixels[i] >> 8);
    rgb[i * 3 + 2] = static_cast<png_byte>(pixels[i]);
  }
  png_image image;
  // The simplified API expects a zeroed png_image with only version, size and format set; the row
  // stride of 0 below means rows are packed at width times three bytes.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.format = PNG_FORMAT_RGB;
  const bool written = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return written;
}

}  // namespace vardel
