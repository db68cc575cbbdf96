#include "platform/graphics/image_convert.h"

#include <cstdint>

#include "platform/graphics/decoder_support.h"

namespace vardel::graphics {
namespace {

struct Channel {
  std::uint32_t mask;
  int shift;
  int bits;

  bool valid() const { return bits >= 0 && bits <= 32 && shift >= 0 && shift + bits <= 32; }

  // The channel scaled to 0..255.
  std::uint32_t extract(std::uint32_t pixel) const {
    std::uint32_t value = (pixel & mask) >> shift;
    if (bits >= 8) return (value >> (bits - 8)) & 0xFF;
    return bits == 0 ? 0 : value * 255 / ((1u << bits) - 1);
  }
};

bool ValidLayout(const GraphImage& graph) {
  const ColourFormat& format = graph.format;
  return graph.pixels && AcceptableSize(graph.width, graph.height) && format.bytesPerPixel >= 2 &&
         format.bytesPerPixel <= 4 && std::int64_t{graph.pitch} >= std::int64_t{graph.width} * format.bytesPerPixel;
}

std::uint32_t ReadPixel(const std::uint8_t* bytes, int size) {
  std::uint32_t pixel = 0;
  for (int i = 0; i < size; ++i) pixel |= std::uint32_t(bytes[i]) << (8 * i);
  return pixel;
}

// Black is the transparent colour, so its alpha becomes 0 for drawing with transparency.
std::uint32_t KeyedPixel(std::uint32_t colour, std::uint32_t alpha) { return (colour == 0 ? 0 : alpha << 24) | colour; }

}  // namespace

std::optional<Image> ImageFromGraph(const GraphImage& graph) {
  const ColourFormat& format = graph.format;
  Channel red{format.redMask, format.redShift, format.redBits};
  Channel green{format.greenMask, format.greenShift, format.greenBits};
  Channel blue{format.blueMask, format.blueShift, format.blueBits};
  Channel alpha{format.alphaMask, format.alphaShift, format.alphaBits};
  if (!ValidLayout(graph) || !red.valid() || !green.valid() || !blue.valid() || !alpha.valid()) {
    return std::nullopt;
  }
  Image image(graph.width, graph.height, 0);
  std::uint32_t* out = image.pixels.data();
  for (int y = 0; y < graph.height; ++y) {
    const std::uint8_t* row = static_cast<const std::uint8_t*>(graph.pixels) + std::size_t(y) * graph.pitch;
    for (int x = 0; x < graph.width; ++x, row += format.bytesPerPixel) {
      std::uint32_t pixel = ReadPixel(row, format.bytesPerPixel);
      std::uint32_t colour = red.extract(pixel) << 16 | green.extract(pixel) << 8 | blue.extract(pixel);
      *out++ = KeyedPixel(colour, alpha.bits ? alpha.extract(pixel) : 0xFF);
    }
  }
  return image;
}

}  // namespace vardel::graphics
