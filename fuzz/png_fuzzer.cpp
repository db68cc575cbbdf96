// The PNG decoder over the input with the check sum of every whole chunk
// made right first: the decoder refuses a wrong one at once, so that
// without this nearly every change would stop there.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "platform/graphics/decoders.h"
#include "tests/platform/graphics_image_files.h"

namespace {

constexpr std::size_t kSignatureBytes = 8;
constexpr std::size_t kChunkFrameBytes = 12;  // length, type, check sum

std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

void FixEveryChunkCheckSum(std::string& png) {
  for (std::size_t at = kSignatureBytes; at + kChunkFrameBytes <= png.size();) {
    const std::uint64_t length = BigEndian32(png, at);
    if (at + kChunkFrameBytes + length > png.size()) return;
    vardel::test::FixPngChunkCrc(&png, at);
    at += kChunkFrameBytes + length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string png(reinterpret_cast<const char*>(data), size);
  FixEveryChunkCheckSum(png);
  vardel::fuzz::DecodeImage(vardel::graphics::DecodePngImage, png);
  return 0;
}
