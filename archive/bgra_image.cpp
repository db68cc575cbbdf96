/*
 * Decodes a raw BGRA image from a loader stream into a GraphImage. ReadHeader checks the magic,
 * the depth code and the size limit. DecodeBgraImage then allocates the whole 32-bit pixel buffer
 * and either reads 8-bit data straight into it or converts 16-bit rows one at a time through a
 * scratch row. FillImage runs only once every pixel is in place, so a failed decode frees what it
 * allocated and leaves the image untouched.
 */
#include "archive/bgra_image.h"

#include <cstdint>
#include <cstring>

#include "archive/little_endian.h"

namespace {

constexpr std::size_t kHeaderSize = 16;
constexpr std::uint32_t kEightBitDepth = 0x08080808;
constexpr std::uint32_t kSixteenBitDepth = 0x10101010;
constexpr std::size_t kSixteenBitPixelBytes = 8;

struct BgraHeader {
  std::uint32_t depth;
  std::int32_t width;
  std::int32_t height;
};

// True only when the read reports one whole item of `size` bytes, so a short read fails the block.
bool ReadBlock(LoaderStream* stream, void* buffer, std::size_t size) {
  return stream->read(buffer, size, 1, stream->file) == 1;
}

int ReadHeader(LoaderStream* stream, BgraHeader* header) {
  std::uint8_t bytes[kHeaderSize];
  if (!ReadBlock(stream, bytes, sizeof bytes) || std::memcmp(bytes, "BGRA", 4) != 0) return -1;
  *header = {LoadU32(bytes + 4), static_cast<std::int32_t>(LoadU32(bytes + 8)),
             static_cast<std::int32_t>(LoadU32(bytes + 12))};
  if (header->depth != kEightBitDepth && header->depth != kSixteenBitDepth) return -1;
  // No larger image is kept, so none is decoded: the pixels are allocated
  // before the data is read, and a few bytes must not claim gigabytes.
  return vardel::AcceptableSize(header->width, header->height) ? 0 : -1;
}

// Keeps the high byte of each 16-bit channel: blue, green, red, alpha.
int ReadSixteenBitRows(LoaderStream* stream, const BgraHeader& header, std::uint8_t* pixels) {
  // The file holds eight bytes per pixel, four 16-bit channels. One scratch row is reused for
  // every row, so the extra memory is a single row.
  const std::size_t rowBytes = static_cast<std::size_t>(header.width) * kSixteenBitPixelBytes;
  auto* row = static_cast<std::uint8_t*>(AllocateMemory(rowBytes, __FILE__, __LINE__));
  if (row == nullptr) return -1;
  int result = 0;
  for (std::int32_t y = 0; y < header.height; ++y) {
    if (!ReadBlock(stream, row, rowBytes)) {
      result = -1;
      break;
    }
    for (std::int32_t x = 0; x < header.width; ++x) {
      // Channel c of pixel x starts at x*8 + 2c, and the +1 picks its high byte because the values
      // are little-endian. For example, red (c=2) of pixel 3 comes from byte 29 of the row.
      for (int channel = 0; channel < 4; ++channel) *pixels++ = row[x * kSixteenBitPixelBytes + channel * 2 + 1];
    }
  }
  FreeMemory(row);
  return result;
}

void FillImage(GraphImage* image, const BgraHeader& header, void* pixels) {
  image->pixels = pixels;
  image->width = header.width;
  image->height = header.height;
  // The decoded pixels are packed four bytes each with no row padding.
  image->pitch = header.width * 4;
  SetTrueColourFormat(image);
  image->format.bitsPerPixel = 32;
  image->format.bytesPerPixel = 4;
  image->format.alphaBits = 8;
  image->format.alphaShift = 24;
  image->format.alphaMask = 0xFF000000;
}

}  // namespace

int DecodeBgraImage(LoaderStream* stream, GraphImage* image) {
  BgraHeader header;
  if (ReadHeader(stream, &header) != 0) return -1;
  const std::size_t pixelBytes = static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height) * 4;
  auto* pixels = static_cast<std::uint8_t*>(AllocateMemory(pixelBytes, __FILE__, __LINE__));
  if (pixels == nullptr) return -1;
  // The 8-bit file layout is already the decoded layout, so the pixels are read in a single block.
  const bool read = header.depth == kEightBitDepth ? ReadBlock(stream, pixels, pixelBytes)
                                                   : ReadSixteenBitRows(stream, header, pixels) == 0;
  if (!read) {
    FreeMemory(pixels);
    return -1;
  }
  FillImage(image, header, pixels);
  return 0;
}
