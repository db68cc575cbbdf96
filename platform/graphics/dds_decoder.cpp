/*
 * Decodes a DDS file's header, then either reads uncompressed rows described by its pixel-format
 * masks or decodes DXT1, DXT3 or DXT5 blocks of 4 × 4 texels into 32-bit ARGB. Compressed blocks
 * are read into memory whole, and each one is expanded to 16 pixels. Only the pixels that fall
 * inside the image are copied into place. Any other format, or a short read, gives -1.
 */
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/graphics/decoder_support.h"
#include "platform/graphics/decoders.h"

namespace vardel::graphics {
namespace {

constexpr int kHeaderSize = 124;
constexpr int kPixelFormatSize = 32;
// Pixel-format flag bits: alpha mask present, four-character code present, uncompressed RGB.
constexpr std::uint32_t kAlphaPixels = 0x1;
constexpr std::uint32_t kFourCc = 0x4;
constexpr std::uint32_t kRgb = 0x40;

// Packs the four characters little-endian, the order in which the header stores its code, so 'D'
// of "DXT1" lands in the low byte.
constexpr std::uint32_t FourCc(const char (&code)[5]) {
  return std::uint32_t(std::uint8_t(code[0])) | std::uint32_t(std::uint8_t(code[1])) << 8 |
         std::uint32_t(std::uint8_t(code[2])) << 16 | std::uint32_t(std::uint8_t(code[3])) << 24;
}

struct DdsHeader {
  int width, height;
  std::uint32_t formatFlags, fourCc;
  int bitCount;
  std::uint32_t masks[4];  // red, green, blue, alpha
};

bool ParseHeader(const std::uint8_t* bytes, DdsHeader* header) {
  // The header-size and pixel-format-size fields must hold their fixed values; offsets count from
  // just after the four magic bytes.
  if (Le32(bytes) != kHeaderSize || Le32(bytes + 72) != kPixelFormatSize) return false;
  // The header stores the height before the width.
  std::int64_t height = Le32(bytes + 8);
  std::int64_t width = Le32(bytes + 12);
  if (!AcceptableSize(width, height)) return false;
  *header = {int(width),
             int(height),
             Le32(bytes + 76),
             Le32(bytes + 80),
             int(Le32(bytes + 84)),
             {Le32(bytes + 88), Le32(bytes + 92), Le32(bytes + 96), Le32(bytes + 100)}};
  return true;
}

// Uncompressed rows of 2, 3 or 4 bytes a pixel, described by the file's masks.
int DecodeRgb(LoaderStream* stream, const DdsHeader& header, GraphImage* image) {
  if (header.bitCount != 16 && header.bitCount != 24 && header.bitCount != 32) return -1;
  int pixelBytes = header.bitCount / 8;
  // The alpha mask counts only when the alpha flag is set; otherwise no alpha is taken from the
  // pixels.
  std::uint32_t alphaMask = header.formatFlags & kAlphaPixels ? header.masks[3] : 0;
  ColourFormat format;
  if (!SetMaskFormat(&format, pixelBytes, header.masks[0], header.masks[1], header.masks[2], alphaMask)) {
    return -1;
  }
  // Rows are read without padding: width × bytes per pixel each.
  std::size_t size = std::size_t(header.width) * header.height * pixelBytes;
  if (!MayHoldBytes(stream, size)) return -1;
  PixelBuffer pixels = AllocatePixels(size);
  if (!pixels || !ReadExactly(stream, pixels.get(), size)) return -1;
  DeliverImage(image, std::move(pixels), header.width, header.height, header.width * pixelBytes, format);
  return 0;
}

std::uint32_t Expand565(std::uint16_t colour) {
  std::uint32_t red = (colour >> 11) & 31, green = (colour >> 5) & 63, blue = colour & 31;
  // Widens each channel by repeating its top bits: 5-bit 31 becomes 248 | 7 = 255, and 6-bit 32
  // becomes 128 | 2 = 130.
  return 0xFF000000 | ((red << 3) | (red >> 2)) << 16 | ((green << 2) | (green >> 4)) << 8 |
         ((blue << 3) | (blue >> 2));
}

std::uint32_t Between(std::uint32_t a, std::uint32_t b, int weightA, int weightB) {
  std::uint32_t mixed = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    // A weighted mean of each byte, alpha included: Between(a, b, 2, 1) gives (2a + b) / 3 for
    // each channel.
    std::uint32_t channel = (((a >> shift) & 0xFF) * weightA + ((b >> shift) & 0xFF) * weightB) / (weightA + weightB);
    mixed |= channel << shift;
  }
  return mixed;
}

// The colour half of a block: two 5-6-5 ends and a 2-bit index a pixel. In
// three-colour mode (first end not above the second) index 3 is transparent.
std::array<std::uint32_t, 16> ColourBlock(const std::uint8_t* block, bool threeColourMode) {
  std::uint16_t first = Le16(block);
  std::uint16_t second = Le16(block + 2);
  std::uint32_t ends[2] = {Expand565(first), Expand565(second)};
  // Both ends, then the colours a third and two thirds of the way between them.
  std::uint32_t palette[4] = {ends[0], ends[1], Between(ends[0], ends[1], 2, 1), Between(ends[0], ends[1], 1, 2)};
  // Only DXT1 blocks pass true here; the colour halves of DXT3 and DXT5 always use four colours.
  if (threeColourMode && first <= second) {
    palette[2] = Between(ends[0], ends[1], 1, 1);
    palette[3] = 0;
  }
  std::array<std::uint32_t, 16> pixels;
  std::uint32_t indices = Le32(block + 4);
  // The index of pixel i sits at bits 2i and 2i + 1, with the first row in the lowest byte.
  for (int i = 0; i < 16; ++i) pixels[i] = palette[(indices >> (2 * i)) & 3];
  return pixels;
}

// Explicit 4-bit alphas.
std::array<std::uint8_t, 16> ExplicitAlpha(const std::uint8_t* block) {
  std::array<std::uint8_t, 16> alphas;
  // Two alphas to a byte, low nibble first; multiplying by 17 maps 15 to 255.
  for (int i = 0; i < 16; ++i) alphas[i] = ((block[i / 2] >> (4 * (i % 2))) & 0xF) * 17;
  return alphas;
}

// Two alpha ends and a 3-bit index a pixel into eight alphas between them
// (six and 0 and 255 when the first end is not above the second).
std::array<std::uint8_t, 16> InterpolatedAlpha(const std::uint8_t* block) {
  int first = block[0], second = block[1];
  std::uint8_t palette[8] = {std::uint8_t(first), std::uint8_t(second)};
  int steps = first > second ? 7 : 5;
  // Ends of 200 and 100 give 7 steps, and palette[2] = (6 * 200 + 100) / 7 = 185.
  for (int i = 1; i < steps; ++i) palette[i + 1] = std::uint8_t(((steps - i) * first + i * second) / steps);
  if (steps == 5) {
    palette[6] = 0;
    palette[7] = 255;
  }
  std::uint64_t indices = 0;
  // Sixteen 3-bit indices fill the 48 bits of bytes 2 to 7.
  for (int i = 0; i < 6; ++i) indices |= std::uint64_t(block[2 + i]) << (8 * i);
  std::array<std::uint8_t, 16> alphas;
  for (int i = 0; i < 16; ++i) alphas[i] = palette[(indices >> (3 * i)) & 7];
  return alphas;
}

enum class Compression { Dxt1, Dxt3, Dxt5 };

std::array<std::uint32_t, 16> DecodeBlock(const std::uint8_t* block, Compression compression) {
  if (compression == Compression::Dxt1) return ColourBlock(block, true);
  // DXT3 and DXT5 blocks put 8 alpha bytes first and the colour half after them.
  std::array<std::uint32_t, 16> pixels = ColourBlock(block + 8, false);
  std::array<std::uint8_t, 16> alphas =
      compression == Compression::Dxt3 ? ExplicitAlpha(block) : InterpolatedAlpha(block);
  // The colour half's own alpha is replaced by the block's alpha.
  for (int i = 0; i < 16; ++i) pixels[i] = (pixels[i] & 0x00FFFFFF) | std::uint32_t(alphas[i]) << 24;
  return pixels;
}

int DecodeCompressed(LoaderStream* stream, const DdsHeader& header, Compression compression, GraphImage* image) {
  int blockBytes = compression == Compression::Dxt1 ? 8 : 16;
  // Blocks round up: a width of 10 pixels needs 3 blocks across.
  int blocksAcross = (header.width + 3) / 4;
  int blocksDown = (header.height + 3) / 4;
  std::size_t size = std::size_t(blocksAcross) * blocksDown * blockBytes;
  if (!MayHoldBytes(stream, size)) return -1;
  std::vector<std::uint8_t> blocks(size);
  PixelBuffer pixels = AllocatePixels(std::size_t(header.width) * header.height * 4);
  if (!pixels || !ReadExactly(stream, blocks.data(), size)) return -1;
  auto* out = reinterpret_cast<std::uint32_t*>(pixels.get());
  for (int by = 0; by < blocksDown; ++by) {
    for (int bx = 0; bx < blocksAcross; ++bx) {
      auto texels = DecodeBlock(blocks.data() + (std::size_t(by) * blocksAcross + bx) * blockBytes, compression);
      for (int i = 0; i < 16; ++i) {
        int x = bx * 4 + i % 4, y = by * 4 + i / 4;
        // Texels of edge blocks that lie past the image are dropped.
        if (x < header.width && y < header.height) out[std::size_t(y) * header.width + x] = texels[i];
      }
    }
  }
  ColourFormat format;
  SetArgbFormat(&format);
  DeliverImage(image, std::move(pixels), header.width, header.height, header.width * 4, format);
  return 0;
}

}  // namespace

// The top level of the first surface; mipmaps and further faces are not read.
int DecodeDdsImage(LoaderStream* stream, GraphImage* image) {
  std::uint8_t bytes[4 + kHeaderSize];
  DdsHeader header;
  if (!ReadExactly(stream, bytes, sizeof bytes) || std::memcmp(bytes, "DDS ", 4) != 0 ||
      !ParseHeader(bytes + 4, &header)) {
    return -1;
  }
  // A four-character code is checked before the RGB flag and takes its place.
  if (header.formatFlags & kFourCc) {
    switch (header.fourCc) {
      case FourCc("DXT1"): return DecodeCompressed(stream, header, Compression::Dxt1, image);
      case FourCc("DXT3"): return DecodeCompressed(stream, header, Compression::Dxt3, image);
      case FourCc("DXT5"): return DecodeCompressed(stream, header, Compression::Dxt5, image);
      default: return -1;
    }
  }
  return header.formatFlags & kRgb ? DecodeRgb(stream, header, image) : -1;
}

}  // namespace vardel::graphics
