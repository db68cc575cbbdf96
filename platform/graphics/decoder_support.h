// What the image decoders share: reading through the LoaderStream, the size
// limits, the pixel buffer and the formats they describe their pixels in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/base.h"

namespace vardel::graphics {

// The whole block, or false.
bool ReadExactly(LoaderStream* stream, void* buffer, std::size_t size);
// As many bytes as there are, up to size.
std::size_t ReadUpTo(LoaderStream* stream, void* buffer, std::size_t size);
// The bytes up to the end, at most limit of them.
std::vector<std::uint8_t> ReadRest(LoaderStream* stream, std::size_t limit);
bool SkipBytes(LoaderStream* stream, std::int64_t count);
bool SeekTo(LoaderStream* stream, std::int64_t offset);
// False only when the stream is known to end before that many more bytes.
bool MayHoldBytes(LoaderStream* stream, std::int64_t count);

std::uint16_t Le16(const std::uint8_t* bytes);
std::uint32_t Le32(const std::uint8_t* bytes);

// A block from AllocateMemory, freed unless handed to a GraphImage.
struct MemoryRelease {
  void operator()(void* block) const { FreeMemory(block); }
};
using PixelBuffer = std::unique_ptr<std::uint8_t[], MemoryRelease>;
PixelBuffer AllocatePixels(std::size_t size);

// 32-bit pixels 0xAARRGGBB.
void SetArgbFormat(ColourFormat* format);
// Pixels of 2, 3 or 4 bytes described by contiguous channel masks (alpha
// mask 0: opaque); false for masks that cannot describe a channel.
bool SetMaskFormat(ColourFormat* format, int bytesPerPixel, std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                   std::uint32_t alpha);

// Fills the image: the buffer becomes the caller's.
void DeliverImage(GraphImage* image, PixelBuffer pixels, int width, int height, int pitch, const ColourFormat& format);

}  // namespace vardel::graphics
