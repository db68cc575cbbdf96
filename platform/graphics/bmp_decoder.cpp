/*
 * Decodes a BMP file. The file header and the info header are read and checked, a palette is read
 * for images of 8 bits or fewer, and the stream is moved to the pixel offset. Paletted pixels,
 * plain or run-length packed, are expanded to 32-bit ARGB with the top row first. Rows of 16, 24
 * and 32 bits are read as stored, turned so the top row comes first, and handed over with a mask
 * format that describes them. A short read or an unsupported header gives -1.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/graphics/bmp_run_length.h"
#include "platform/graphics/decoder_support.h"
#include "platform/graphics/decoders.h"

namespace vardel::graphics {
namespace {

// Compression codes as the info header stores them.
constexpr std::uint32_t kPlainPixels = 0;
constexpr std::uint32_t kRunLength8 = 1;
constexpr std::uint32_t kRunLength4 = 2;
constexpr std::uint32_t kBitFields = 3;
// The file header's size and the sizes of the two header kinds that ReadInfoHeader tells apart by
// their first four bytes.
constexpr int kFileHeaderSize = 14;
constexpr int kCoreHeaderSize = 12;
constexpr int kInfoHeaderSize = 40;

struct BmpHeader {
  std::int64_t pixelOffset = 0;
  std::uint32_t headerSize = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative: the top row comes first
  int bitCount = 0;
  std::uint32_t compression = kPlainPixels;
  std::uint32_t coloursUsed = 0;
  std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha
  bool hasMasks = false;

  std::int64_t rows() const { return height < 0 ? -height : height; }
  bool bottomUp() const { return height > 0; }
  // Rows are padded to a multiple of 4 bytes: a 10-pixel row at 24 bits holds 240 bits, and (240 +
  // 31) / 32 * 4 = 32 bytes.
  std::int64_t stride() const { return (width * bitCount + 31) / 32 * 4; }
  bool paletted() const { return bitCount <= 8; }
  bool runLength() const { return compression == kRunLength8 || compression == kRunLength4; }
  // The 12-byte core header stores each palette entry in 3 bytes, and every other header in 4.
  int paletteEntrySize() const { return headerSize == kCoreHeaderSize ? 3 : 4; }
};

bool ReadInfoHeader(LoaderStream* stream, BmpHeader* header) {
  // Room for the largest header accepted, 124 bytes.
  std::uint8_t bytes[124] = {};
  if (!ReadExactly(stream, bytes, 4)) return false;
  header->headerSize = Le32(bytes);
  if (header->headerSize == kCoreHeaderSize) {
    if (!ReadExactly(stream, bytes + 4, 8)) return false;
    header->width = Le16(bytes + 4);
    header->height = Le16(bytes + 6);
    header->bitCount = Le16(bytes + 10);
    // The planes field must be 1.
    return Le16(bytes + 8) == 1;
  }
  // Any size from 40 to 124 is read in full, so fields past the masks are consumed and the stream
  // ends up right after the header.
  if (header->headerSize < kInfoHeaderSize || header->headerSize > sizeof bytes) return false;
  if (!ReadExactly(stream, bytes + 4, header->headerSize - 4)) return false;
  // Read as signed 32 bits, so that a top-down image keeps its negative height.
  header->width = std::int32_t(Le32(bytes + 4));
  header->height = std::int32_t(Le32(bytes + 8));
  header->bitCount = Le16(bytes + 14);
  header->compression = Le32(bytes + 16);
  header->coloursUsed = Le32(bytes + 32);
  // A 56-byte header carries 16 mask bytes (red, green, blue and alpha), while a 40-byte header
  // carries none.
  std::size_t maskBytes = header->headerSize > kInfoHeaderSize ? header->headerSize - kInfoHeaderSize : 0;
  if (header->compression == kBitFields && maskBytes < 12) {
    // The masks follow a plain info header.
    if (!ReadExactly(stream, bytes + kInfoHeaderSize, 12)) return false;
    maskBytes = 12;
  }
  // Only the masks the header actually holds are taken, and the rest stay 0.
  for (std::size_t i = 0; i < 4 && 4 * i + 4 <= maskBytes; ++i) {
    header->masks[i] = Le32(bytes + kInfoHeaderSize + 4 * i);
  }
  // The masks are used only under bit-fields compression, even when a larger header carries them.
  header->hasMasks = header->compression == kBitFields;
  return Le16(bytes + 12) == 1;
}

bool Supported(const BmpHeader& header) {
  bool plain = header.compression == kPlainPixels;
  switch (header.bitCount) {
    case 1:
    case 24: return plain;
    // Run-length data is unpacked bottom-up only, so a top-down image that uses it is refused.
    case 4: return plain || (header.compression == kRunLength4 && header.bottomUp());
    case 8: return plain || (header.compression == kRunLength8 && header.bottomUp());
    case 16:
    case 32: return plain || header.compression == kBitFields;
    default: return false;
  }
}

// Bits 16 and 32 without masks: 5-5-5 and 8-8-8 with the top byte as alpha
// (the alpha is left out when every pixel has 0 there, as many writers do).
bool DirectFormat(const BmpHeader& header, const std::uint8_t* pixels, std::size_t size, ColourFormat* format) {
  // 24-bit pixels are stored blue, green, red, which reads as 0xRRGGBB in little-endian order.
  if (header.bitCount == 24) return SetMaskFormat(format, 3, 0xFF0000, 0xFF00, 0xFF, 0);
  if (header.hasMasks) {
    const auto& m = header.masks;
    return SetMaskFormat(format, header.bitCount / 8, m[0], m[1], m[2], m[3]);
  }
  if (header.bitCount == 16) return SetMaskFormat(format, 2, 0x7C00, 0x03E0, 0x001F, 0);
  bool anyAlpha = false;
  // This reads the fourth byte of each 32-bit pixel. At 32 bits a row has no padding, so every
  // step lands on a pixel.
  for (std::size_t i = 3; i < size; i += 4) anyAlpha |= pixels[i] != 0;
  return SetMaskFormat(format, 4, 0xFF0000, 0xFF00, 0xFF, anyAlpha ? 0xFF000000 : 0);
}

// The rows as stored, turned so that the top row comes first.
PixelBuffer ReadRows(LoaderStream* stream, const BmpHeader& header) {
  std::int64_t stride = header.stride();
  // Refuses the image before allocating when the stream cannot hold stride × rows bytes.
  if (!MayHoldBytes(stream, stride * header.rows())) return nullptr;
  PixelBuffer rows = AllocatePixels(stride * header.rows());
  for (int i = 0; rows && i < header.rows(); ++i) {
    // In a bottom-up file, stored row i goes to row rows - 1 - i: in a 3-row file, the first
    // stored row becomes row 2.
    std::int64_t row = header.bottomUp() ? header.rows() - 1 - i : i;
    // A short read drops the buffer, and that also ends the loop through its condition.
    if (!ReadExactly(stream, rows.get() + row * stride, stride)) rows.reset();
  }
  return rows;
}

// As many entries as the header says, or as fit before the pixels when
// that is fewer.
std::vector<std::uint32_t> ReadPalette(LoaderStream* stream, const BmpHeader& header) {
  if (header.coloursUsed > 256) return {};
  // A count of 0 means the full 2^bitCount entries: 256 at 8 bits, 2 at 1 bit.
  std::int64_t count = header.coloursUsed ? header.coloursUsed : std::int64_t{1} << header.bitCount;
  std::int64_t here = stream->tell(stream->file);
  // When the pixel offset leaves room for fewer entries, only those are read: 40 bytes before the
  // pixels with 4-byte entries allow at most 10.
  if (here >= 0 && header.pixelOffset > here) {
    count = std::min(count, (header.pixelOffset - here) / header.paletteEntrySize());
  }
  std::vector<std::uint8_t> bytes(count * header.paletteEntrySize());
  if (!ReadExactly(stream, bytes.data(), bytes.size())) return {};
  // The table always has 256 entries, with opaque black past the ones read, so any 8-bit index
  // stays inside it.
  std::vector<std::uint32_t> palette(256, 0xFF000000);
  for (std::int64_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = bytes.data() + i * header.paletteEntrySize();
    // Entries are stored blue, green, red, and full alpha is added.
    palette[i] = 0xFF000000 | std::uint32_t(entry[2]) << 16 | entry[1] << 8 | entry[0];
  }
  return palette;
}

// Indices of 1, 4 or 8 bits in rows of `stride` bytes, top row first, the
// leftmost pixel in the high bits of a byte.
PixelBuffer ExpandIndices(const std::uint8_t* rows, std::int64_t stride, int bits, const BmpHeader& header,
                          const std::vector<std::uint32_t>& palette) {
  int width = int(header.width);
  PixelBuffer pixels = AllocatePixels(std::size_t(width) * header.rows() * 4);
  if (!pixels) return nullptr;
  auto* out = reinterpret_cast<std::uint32_t*>(pixels.get());
  int mask = (1 << bits) - 1;
  for (int y = 0; y < header.rows(); ++y) {
    const std::uint8_t* row = rows + y * stride;
    for (int x = 0; x < width; ++x) {
      // At 4 bits, x = 3 is bit 12: byte 1, shifted right by 8 - 4 - 4 = 0, which gives its low
      // nibble.
      int bit = x * bits;
      *out++ = palette[(row[bit / 8] >> (8 - bits - bit % 8)) & mask];
    }
  }
  return pixels;
}

PixelBuffer PalettedPixels(LoaderStream* stream, const BmpHeader& header, const std::vector<std::uint32_t>& palette) {
  if (!header.runLength()) {
    PixelBuffer rows = ReadRows(stream, header);
    return rows ? ExpandIndices(rows.get(), header.stride(), header.bitCount, header, palette) : nullptr;
  }
  // Even a run of one pixel at a time with a jump on every row fits in this.
  std::size_t mostPacked = std::size_t(header.width * header.rows() * 2 + header.rows() * 6 + 2);
  std::vector<std::uint8_t> indices;
  if (!ExpandBmpRuns(ReadRest(stream, mostPacked), header.bitCount, int(header.width), int(header.rows()), &indices)) {
    return nullptr;
  }
  // The unpacked indices take one byte each, so the stride is the width and they are expanded as
  // 8-bit indices.
  return ExpandIndices(indices.data(), header.width, 8, header, palette);
}

}  // namespace

int DecodeBmpImage(LoaderStream* stream, GraphImage* image) {
  std::uint8_t fileHeader[kFileHeaderSize];
  BmpHeader header;
  if (!ReadExactly(stream, fileHeader, sizeof fileHeader) || fileHeader[0] != 'B' || fileHeader[1] != 'M' ||
      !ReadInfoHeader(stream, &header) || !Supported(header) || !AcceptableSize(header.width, header.rows())) {
    return -1;
  }
  // Set before ReadPalette, which uses it to limit how many entries it reads.
  header.pixelOffset = Le32(fileHeader + 10);
  std::vector<std::uint32_t> palette;
  if (header.paletted() && (palette = ReadPalette(stream, header)).empty()) return -1;
  // Skips any gap between the header or palette and the pixels.
  if (!SeekTo(stream, header.pixelOffset)) return -1;
  ColourFormat format;
  int width = int(header.width);
  if (header.paletted()) {
    PixelBuffer pixels = PalettedPixels(stream, header, palette);
    if (!pixels) return -1;
    SetArgbFormat(&format);
    // Expanded pixels take 4 bytes each, so the stride is width * 4.
    DeliverImage(image, std::move(pixels), width, int(header.rows()), width * 4, format);
    return 0;
  }
  PixelBuffer rows = ReadRows(stream, header);
  if (!rows) return -1;
  std::size_t size = header.stride() * header.rows();
  if (!DirectFormat(header, rows.get(), size, &format)) return -1;
  // The rows are handed over as stored, padding included, with the padded stride and the format
  // DirectFormat chose.
  DeliverImage(image, std::move(rows), width, int(header.rows()), int(header.stride()), format);
  return 0;
}

}  // namespace vardel::graphics
