/*
 * Decodes an uncompressed or run-length TGA of colour-mapped, true-colour or grey pixels into
 * 0xAARRGGBB and hands it to DeliverImage. DecodeTgaImage reads the 18-byte header and checks
 * every field with Valid. It then skips the image ID, reads any colour map, and reads or expands
 * the stored pixels into one buffer at the stored depth. A last pass converts each stored pixel
 * through PixelColour and places it by the descriptor's row and column order, so the output always
 * runs top-down and left to right.
 */
#include <cstdint>
#include <vector>

#include "platform/graphics/decoder_support.h"
#include "platform/graphics/decoders.h"

namespace vardel::graphics {
namespace {

// In the image type, the low two bits give the kind and bit 8 adds run-length packing, so type 10
// is run-length true colour.
enum TgaType { kMapped = 1, kTrueColour = 2, kGrey = 3, kRunLength = 8 };

struct TgaHeader {
  int idLength, mapType, imageType, mapFirst, mapLength, mapEntryBits;
  int width, height, depth, descriptor;

  int kind() const { return imageType & ~kRunLength; }
  bool runLength() const { return (imageType & kRunLength) != 0; }
  // The low four descriptor bits count the alpha bits; any nonzero count makes the stored alpha
  // count.
  bool withAlpha() const { return (descriptor & 0x0F) != 0; }
  bool topDown() const { return (descriptor & 0x20) != 0; }
  bool rightToLeft() const { return (descriptor & 0x10) != 0; }
  // Bytes a stored pixel: 15 and 16 bits both take 2.
  int pixelBytes() const { return (depth + 7) / 8; }
};

// Bytes 8 to 11, the image origin, are not read.
TgaHeader ParseHeader(const std::uint8_t* bytes) {
  return {bytes[0], bytes[1],         bytes[2],         Le16(bytes + 3), Le16(bytes + 5),
          bytes[7], Le16(bytes + 12), Le16(bytes + 14), bytes[16],       bytes[17]};
}

bool TrueColourDepth(int depth) { return depth == 15 || depth == 16 || depth == 24 || depth == 32; }

// There is no signature: every field must make sense.
bool Valid(const TgaHeader& header) {
  // Type bits beyond the kind and bit 8 are refused, as are kind 0 and the two top descriptor
  // bits.
  if (header.mapType > 1 || (header.imageType & ~(kRunLength | 3)) != 0 || header.kind() == 0 ||
      (header.descriptor & 0xC0) != 0 || !AcceptableSize(header.width, header.height)) {
    return false;
  }
  if (header.mapType == 1 && (!TrueColourDepth(header.mapEntryBits) || header.mapLength == 0)) {
    return false;
  }
  switch (header.kind()) {
    // A mapped pixel is one index byte, so the map must fit indices 0 to 255. For example,
    // mapFirst 200 with mapLength 60 is refused.
    case kMapped: return header.mapType == 1 && header.depth == 8 && header.mapFirst + header.mapLength <= 256;
    case kTrueColour: return TrueColourDepth(header.depth);
    // Grey is one byte a pixel.
    default: return header.depth == 8;
  }
}

// Widens 5 bits to 8 by repeating the top bits: 31 gives 255, 16 gives 132.
std::uint32_t Scale5(std::uint32_t value) { return (value << 3) | (value >> 2); }

// A stored colour of 15, 16, 24 or 32 bits as 0xAARRGGBB.
std::uint32_t TrueColour(const std::uint8_t* bytes, int depth, bool withAlpha) {
  if (depth <= 16) {
    std::uint32_t value = Le16(bytes);
    // Only 16-bit colour with alpha carries an alpha bit, the top one; a clear bit means
    // transparent, and anything else is opaque.
    std::uint32_t alpha = depth == 16 && withAlpha && !(value & 0x8000) ? 0 : 0xFF;
    return alpha << 24 | Scale5((value >> 10) & 31) << 16 | Scale5((value >> 5) & 31) << 8 | Scale5(value & 31);
  }
  // 24-bit colour, and 32-bit colour without alpha, come out opaque.
  std::uint32_t alpha = depth == 32 && withAlpha ? bytes[3] : 0xFF;
  return alpha << 24 | std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[1]) << 8 | bytes[0];
}

bool ReadColourMap(LoaderStream* stream, const TgaHeader& header, std::vector<std::uint32_t>* map) {
  int entryBytes = (header.mapEntryBits + 7) / 8;
  std::vector<std::uint8_t> bytes(std::size_t(header.mapLength) * entryBytes);
  if (!ReadExactly(stream, bytes.data(), bytes.size())) return false;
  // A map in a true-colour or grey image is read only to get past it.
  if (header.kind() != kMapped) return true;
  // Indices outside the map's range stay opaque black.
  map->assign(256, 0xFF000000);
  for (int i = 0; i < header.mapLength; ++i) {
    (*map)[header.mapFirst + i] = TrueColour(bytes.data() + i * entryBytes, header.mapEntryBits, header.withAlpha());
  }
  return true;
}

// Packets: a count byte, then one pixel repeated (top bit set) or that many
// pixels as they are. A packet that runs past the image is damage.
bool ExpandRuns(const std::vector<std::uint8_t>& packed, std::vector<std::uint8_t>* pixels, int pixelBytes) {
  std::size_t in = 0;
  std::size_t out = 0;
  while (out < pixels->size()) {
    if (in >= packed.size()) return false;
    std::uint8_t packet = packed[in++];
    std::size_t count = (packet & 0x7F) + 1u;
    std::size_t runBytes = count * pixelBytes;
    // Packet 0x83 repeats the next pixel 4 times and consumes one pixel of input; 0x02 copies the
    // next 3 pixels as they are.
    std::size_t readBytes = packet & 0x80 ? pixelBytes : runBytes;
    // Both ends are checked before copying, so a run that overfills the image or a literal packet
    // cut short fails.
    if (runBytes > pixels->size() - out || readBytes > packed.size() - in) return false;
    for (std::size_t i = 0; i < runBytes; ++i) {
      (*pixels)[out + i] = packed[in + (packet & 0x80 ? i % pixelBytes : i)];
    }
    in += readBytes;
    out += runBytes;
  }
  return true;
}

bool ReadPixelData(LoaderStream* stream, const TgaHeader& header, std::vector<std::uint8_t>* pixels) {
  std::size_t size = std::size_t(header.width) * header.height * header.pixelBytes();
  // For unpacked data, the stream is asked whether it can hold the size before the buffer is
  // sized.
  if (!header.runLength() && !MayHoldBytes(stream, size)) return false;
  pixels->resize(size);
  if (!header.runLength()) return ReadExactly(stream, pixels->data(), size);
  // At worst every pixel is a packet of its own.
  return ExpandRuns(ReadRest(stream, size + size / header.pixelBytes()), pixels, header.pixelBytes());
}

std::uint32_t PixelColour(const std::uint8_t* bytes, const TgaHeader& header, const std::vector<std::uint32_t>& map) {
  switch (header.kind()) {
    case kMapped: return map[bytes[0]];
    case kTrueColour: return TrueColour(bytes, header.depth, header.withAlpha());
    // Grey is repeated into red, green and blue: 0x80 gives 0xFF808080.
    default: return 0xFF000000 | bytes[0] * 0x010101u;
  }
}

}  // namespace

int DecodeTgaImage(LoaderStream* stream, GraphImage* image) {
  std::uint8_t bytes[18];
  if (!ReadExactly(stream, bytes, sizeof bytes)) return -1;
  TgaHeader header = ParseHeader(bytes);
  std::vector<std::uint32_t> map;
  std::vector<std::uint8_t> stored;
  // Checks run in stream order (header, image ID, colour map, pixels), and any failure returns -1.
  if (!Valid(header) || !SkipBytes(stream, header.idLength) ||
      (header.mapType == 1 && !ReadColourMap(stream, header, &map)) || !ReadPixelData(stream, header, &stored)) {
    return -1;
  }
  PixelBuffer pixels = AllocatePixels(std::size_t(header.width) * header.height * 4);
  if (!pixels) return -1;
  auto* out = reinterpret_cast<std::uint32_t*>(pixels.get());
  const std::uint8_t* in = stored.data();
  for (int row = 0; row < header.height; ++row) {
    // Rows are stored bottom-up unless descriptor bit 0x20 is set; the first stored row of a
    // bottom-up image goes to the last output row.
    int y = header.topDown() ? row : header.height - 1 - row;
    for (int column = 0; column < header.width; ++column, in += header.pixelBytes()) {
      // Descriptor bit 0x10 marks rows stored right to left.
      int x = header.rightToLeft() ? header.width - 1 - column : column;
      out[std::size_t(y) * header.width + x] = PixelColour(in, header, map);
    }
  }
  ColourFormat format;
  SetArgbFormat(&format);
  DeliverImage(image, std::move(pixels), header.width, header.height, header.width * 4, format);
  return 0;
}

}  // namespace vardel::graphics
