/*
 * Gives the image decoders what they share: reading a LoaderStream through its tell, seek and read
 * callbacks, decoding little-endian integers, allocating pixel blocks that free themselves, and
 * building ColourFormat values from channel masks. Seeks pass origin 0 with absolute offsets, 1
 * with relative counts and 2 to reach the end. BytesLeft seeks to the end and then back, so the
 * read position is unchanged. DeliverImage ends a successful decode by moving the buffer's
 * ownership into the GraphImage.
 */
#include "platform/graphics/decoder_support.h"

#include <algorithm>
#include <bit>

namespace vardel::graphics {
namespace {

// Fills one channel's mask, shift and bit count, and reports whether the set bits form one run.
// Mask 0x00FF0000 gives shift 16 and bits 8, and 0xFF & 0x100 is 0, so true. Mask 0x0F0F gives
// 0x0F0F & 0x0F10 = 0x0F00, so false. Mask 0 gives shift 0 and bits 0 and is accepted, which is
// how a channel with no bits is described.
bool SetChannel(std::uint32_t mask, int* bits, int* shift, std::uint32_t* field) {
  *field = mask;
  *shift = mask ? std::countr_zero(mask) : 0;
  *bits = std::popcount(mask);
  return ((mask >> *shift) & ((mask >> *shift) + 1)) == 0;  // one run of ones
}

// The bytes from the current position to the end, or -1 when unknown.
std::int64_t BytesLeft(LoaderStream* stream) {
  // The position is kept so the probe of the end can be undone; a failing tell or seek makes the
  // length unknown.
  std::int64_t here = stream->tell(stream->file);
  if (here < 0 || stream->seek(stream->file, 0, 2) != 0) return -1;
  std::int64_t end = stream->tell(stream->file);
  if (stream->seek(stream->file, here, 0) != 0 || end < here) return -1;
  return end - here;
}

}  // namespace

bool ReadExactly(LoaderStream* stream, void* buffer, std::size_t size) {
  // A zero size succeeds without calling read; otherwise one item of size bytes is asked for, so a
  // short read fails.
  return size == 0 || stream->read(buffer, size, 1, stream->file) == 1;
}

std::size_t ReadUpTo(LoaderStream* stream, void* buffer, std::size_t size) {
  // Asked for size items of one byte, read returns the bytes that came; a negative count becomes
  // 0.
  std::int64_t count = stream->read(buffer, 1, size, stream->file);
  return count > 0 ? std::size_t(count) : 0;
}

std::vector<std::uint8_t> ReadRest(LoaderStream* stream, std::size_t limit) {
  // Reading in 64 KiB chunks makes the vector grow with the data actually present instead of being
  // sized to limit up front. Each pass grows the vector, reads into the new tail and shrinks it
  // back; a short read ends the loop.
  constexpr std::size_t kChunk = 1 << 16;
  std::vector<std::uint8_t> bytes;
  while (bytes.size() < limit) {
    std::size_t wanted = std::min(kChunk, limit - bytes.size());
    std::size_t start = bytes.size();
    bytes.resize(start + wanted);
    std::size_t got = ReadUpTo(stream, bytes.data() + start, wanted);
    bytes.resize(start + got);
    if (got < wanted) break;
  }
  return bytes;
}

bool SkipBytes(LoaderStream* stream, std::int64_t count) {
  // A negative count is refused without seeking.
  return count >= 0 && stream->seek(stream->file, count, 1) == 0;
}

bool SeekTo(LoaderStream* stream, std::int64_t offset) {
  return offset >= 0 && stream->seek(stream->file, offset, 0) == 0;
}

bool MayHoldBytes(LoaderStream* stream, std::int64_t count) {
  std::int64_t left = BytesLeft(stream);
  // With 100 bytes left, a count of 100 passes and 101 fails.
  return left < 0 || left >= count;
}

// Byte 0 is the low byte: {0x34, 0x12} gives 0x1234.
std::uint16_t Le16(const std::uint8_t* bytes) { return std::uint16_t(bytes[0] | bytes[1] << 8); }

std::uint32_t Le32(const std::uint8_t* bytes) {
  return std::uint32_t(Le16(bytes)) | std::uint32_t(Le16(bytes + 2)) << 16;
}

PixelBuffer AllocatePixels(std::size_t size) {
  return PixelBuffer(static_cast<std::uint8_t*>(AllocateMemory(size, __FILE__, __LINE__)));
}

void SetArgbFormat(ColourFormat* format) { SetMaskFormat(format, 4, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000); }

bool SetMaskFormat(ColourFormat* format, int bytesPerPixel, std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                   std::uint32_t alpha) {
  // Built in a local so that a rejected mask leaves *format untouched.
  ColourFormat made{};
  made.bitsPerPixel = bytesPerPixel * 8;
  made.bytesPerPixel = bytesPerPixel;
  bool valid = SetChannel(red, &made.redBits, &made.redShift, &made.redMask) &&
               SetChannel(green, &made.greenBits, &made.greenShift, &made.greenMask) &&
               SetChannel(blue, &made.blueBits, &made.blueShift, &made.blueMask) &&
               SetChannel(alpha, &made.alphaBits, &made.alphaShift, &made.alphaMask);
  if (valid) *format = made;
  return valid;
}

void DeliverImage(GraphImage* image, PixelBuffer pixels, int width, int height, int pitch, const ColourFormat& format) {
  // release() drops ownership so the block is not freed when pixels goes out of scope.
  image->pixels = pixels.release();
  image->width = width;
  image->height = height;
  image->pitch = pitch;
  image->format = format;
}

}  // namespace vardel::graphics
