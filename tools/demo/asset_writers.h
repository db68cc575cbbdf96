// Pictures and sounds made in memory and written in the formats the player
// reads: PNG, BMP and JPEG images, WAV effects and Ogg Vorbis music. Used by
// the demo generator and by the whole-game tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/graphics/argb_image.h"

namespace vardel::assets {

using Picture = ArgbImage;

constexpr std::uint32_t Rgb(int red, int green, int blue, int alpha = 255) {
  return std::uint32_t(alpha) << 24 | std::uint32_t(red) << 16 | std::uint32_t(green) << 8 | std::uint32_t(blue);
}

// Mono 16-bit samples.
struct Sound {
  int rate = 22050;
  std::vector<std::int16_t> samples;
};

// Each returns false when the file could not be written whole.
bool WritePng(const std::filesystem::path& path, const Picture& picture);  // with alpha
bool WriteBmp(const std::filesystem::path& path, const Picture& picture);  // 24 bits, no alpha
bool WriteJpeg(const std::filesystem::path& path, const Picture& picture, int quality = 92);
bool WriteWav(const std::filesystem::path& path, const Sound& sound);
bool WriteOggVorbis(const std::filesystem::path& path, const Sound& sound);

}  // namespace vardel::assets
