/*
 * Converts a decoder's GraphImage into an Image of 32-bit 0xAARRGGBB pixels in which black gets
 * alpha 0. ImageFromGraph first checks the buffer, size, pitch and each channel. It then tries the
 * fast paths for eight-bit red, green and blue at shifts 16, 8 and 0. Any other layout falls back
 * to extracting each channel by its mask, pixel by pixel. The output is written row after row with
 * no padding, whatever the source pitch.
 */
#include "platform/graphics/image_convert.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "platform/graphics/decoder_support.h"
#include "platform/graphics/pixel_blend.h"

namespace vardel::graphics {
namespace {

struct Channel {
  std::uint32_t mask;
  int shift;
  int bits;

  // Inside the pixel, at a shift below 32: extract shifts by it even for a
  // channel of no bits.
  bool valid() const { return shift >= 0 && shift < 32 && bits >= 0 && bits <= 32 - shift; }
  // True only for a whole byte at that position: isByte(8) needs mask 0xFF00, shift 8 and 8 bits.
  bool isByte(int byteShift) const { return mask == 0xFFu << byteShift && shift == byteShift && bits == 8; }

  // The channel scaled to 0..255.
  std::uint32_t extract(std::uint32_t pixel) const {
    std::uint32_t value = (pixel & mask) >> shift;
    // Wider channels keep their top eight bits: a 10-bit 0x3FF shifts right by 2 to 0xFF.
    if (bits >= 8) return (value >> (bits - 8)) & 0xFF;
    // Narrower channels are scaled so their maximum becomes 255: a 5-bit 31 gives 255 and 16 gives
    // 131.
    return bits == 0 ? 0 : value * 255 / ((1u << bits) - 1);
  }
};

bool ValidLayout(const GraphImage& graph) {
  const ColourFormat& format = graph.format;
  // The pitch is compared in 64 bits, so width times bytes cannot overflow, and each row must hold
  // width whole pixels.
  return graph.pixels && AcceptableSize(graph.width, graph.height) && format.bytesPerPixel >= 2 &&
         format.bytesPerPixel <= 4 && std::int64_t{graph.pitch} >= std::int64_t{graph.width} * format.bytesPerPixel;
}

std::uint32_t ReadPixel(const std::uint8_t* bytes, int size) {
  std::uint32_t pixel = 0;
  // Pixels are stored little-endian: bytes {0x11, 0x22, 0x33} read as 0x332211.
  for (int i = 0; i < size; ++i) pixel |= std::uint32_t(bytes[i]) << (8 * i);
  return pixel;
}

// Black is the transparent colour, so its alpha becomes 0 for drawing with transparency.
std::uint32_t KeyedPixel(std::uint32_t colour, std::uint32_t alpha) { return (colour == 0 ? 0 : alpha << 24) | colour; }

void ConvertAnyLayout(const GraphImage& graph, const Channel (&channels)[4], std::uint32_t* out) {
  const auto& [red, green, blue, alpha] = channels;
  const int size = graph.format.bytesPerPixel;
  for (int y = 0; y < graph.height; ++y) {
    // Each row starts at its pitch, so padding past width*size bytes is skipped.
    const std::uint8_t* row = static_cast<const std::uint8_t*>(graph.pixels) + std::size_t(y) * graph.pitch;
    for (int x = 0; x < graph.width; ++x, row += size) {
      std::uint32_t pixel = ReadPixel(row, size);
      std::uint32_t colour = red.extract(pixel) << 16 | green.extract(pixel) << 8 | blue.extract(pixel);
      *out++ = KeyedPixel(colour, alpha.bits ? alpha.extract(pixel) : 0xFF);
    }
  }
}

// The layouts of nearly every image file: eight bits a channel, red over
// green over blue, with or without alpha. They convert as ConvertAnyLayout
// would, without taking the channels apart.
void ConvertThreeByteRows(const GraphImage& graph, std::uint32_t* out) {
  const int width = graph.width;
  for (int y = 0; y < graph.height; ++y, out += width) {
    const std::uint8_t* from = static_cast<const std::uint8_t*>(graph.pixels) + std::size_t(y) * graph.pitch;
    // Three bytes read little-endian are already 0x00RRGGBB for this layout, so only keying
    // remains.
    for (int x = 0; x < width; ++x, from += 3) out[x] = KeyedPixel(ReadPixel(from, 3), 0xFF);
  }
}

void ConvertFourByteRows(const GraphImage& graph, bool withAlpha, std::uint32_t* out) {
  for (int y = 0; y < graph.height; ++y, out += graph.width) {
    // Rows go one at a time because the pitch may exceed the width's bytes; out advances by width
    // because the result has no padding.
    KeySpan(out, static_cast<const std::uint8_t*>(graph.pixels) + std::size_t(y) * graph.pitch, graph.width, withAlpha);
  }
}

// False for any other layout.
bool ConvertEightBitLayout(const GraphImage& graph, const Channel (&channels)[4], std::uint32_t* out) {
  const auto& [red, green, blue, alpha] = channels;
  if (!red.isByte(16) || !green.isByte(8) || !blue.isByte(0)) return false;
  // The four-byte path is taken only on little-endian machines; elsewhere four-byte pixels use the
  // general path.
  const bool fourBytes = graph.format.bytesPerPixel == 4 && std::endian::native == std::endian::little;
  if (graph.format.bytesPerPixel == 3 && alpha.bits == 0) {
    ConvertThreeByteRows(graph, out);
  } else if (fourBytes && (alpha.bits == 0 || alpha.isByte(24))) {
    ConvertFourByteRows(graph, alpha.bits != 0, out);
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::optional<Image> ImageFromGraph(const GraphImage& graph) {
  const ColourFormat& format = graph.format;
  const Channel channels[4] = {{format.redMask, format.redShift, format.redBits},
                               {format.greenMask, format.greenShift, format.greenBits},
                               {format.blueMask, format.blueShift, format.blueBits},
                               {format.alphaMask, format.alphaShift, format.alphaBits}};
  // Every channel must pass valid before any extract runs, since extract shifts by the channel's
  // shift.
  if (!ValidLayout(graph) || !std::ranges::all_of(channels, &Channel::valid)) return std::nullopt;
  // NewImage sizes the pixels to width*height, which the converters fill completely.
  Image image = NewImage(graph.width, graph.height);
  if (!ConvertEightBitLayout(graph, channels, image.pixels.data())) {
    ConvertAnyLayout(graph, channels, image.pixels.data());
  }
  return image;
}

}  // namespace vardel::graphics
