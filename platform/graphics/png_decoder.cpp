/*
 * Decodes a PNG with libpng into rows of 8-bit blue, green, red and alpha, and hands them to
 * DeliverImage. DecodePngImage checks the signature itself and creates libpng's structures, then
 * destroys them whatever ReadPngPixels returns. ReadPngPixels reads through the stream callback
 * and asks libpng for the four-byte layout. On any error it lands at its setjmp, frees its blocks
 * and returns nullptr.
 */
#include <png.h>

#include <csetjmp>
#include <cstdint>

#include "platform/graphics/decoder_support.h"
#include "platform/graphics/decoders.h"

namespace vardel::graphics {
namespace {

// png_set_sig_bytes tells libpng that these bytes were already read.
constexpr int kSignatureSize = 8;

[[noreturn]] void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// A short read is an error, so libpng never decodes past the end of the data.
void ReadFromStream(png_structp png, png_bytep data, png_size_t length) {
  if (!ReadExactly(static_cast<LoaderStream*>(png_get_io_ptr(png)), data, length)) {
    png_error(png, "truncated");
  }
}

void FreeBlock(void* block) {
  if (block) FreeMemory(block);
}

// Every PNG as 8-bit blue, green, red, alpha.
void RequestBgra(png_structp png) {
  // Palettes, low-depth grey and transparency chunks expand to 8-bit channels, 16-bit channels
  // scale down and grey becomes RGB. Images without alpha gain an opaque one.
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  // Lets png_read_image merge the passes of an interlaced image.
  png_set_interlace_handling(png);
}

// libpng leaves by longjmp on any error, so nothing in here may have a
// destructor; what it allocated it frees itself.
std::uint8_t* ReadPngPixels(png_structp png, png_infop info, LoaderStream* stream, int* width, int* height) {
  std::uint8_t* volatile pixels = nullptr;
  png_bytep* volatile rows = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    FreeBlock(pixels);
    FreeBlock(rows);
    return nullptr;
  }
  png_set_read_fn(png, stream, ReadFromStream);
  png_set_sig_bytes(png, kSignatureSize);
  // libpng refuses larger sides while it reads the header.
  png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
  png_read_info(png, info);
  png_uint_32 w = png_get_image_width(png, info);
  png_uint_32 h = png_get_image_height(png, info);
  if (!AcceptableSize(w, h)) png_error(png, "too large");
  RequestBgra(png);
  png_read_update_info(png, info);
  // Confirms that the transforms gave exactly four bytes a pixel before the buffer is sized on
  // that.
  if (png_get_rowbytes(png, info) != std::size_t(w) * 4) png_error(png, "unexpected layout");
  pixels = static_cast<std::uint8_t*>(AllocateMemory(std::size_t(w) * h * 4, __FILE__, __LINE__));
  rows = static_cast<png_bytep*>(AllocateMemory(h * sizeof(png_bytep), __FILE__, __LINE__));
  if (!pixels || !rows) png_error(png, "out of memory");
  // Row y starts at y * w * 4 in the one contiguous buffer.
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels + std::size_t(y) * w * 4;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  FreeBlock(rows);
  *width = int(w);
  *height = int(h);
  return pixels;
}

}  // namespace

int DecodePngImage(LoaderStream* stream, GraphImage* image) {
  png_byte signature[kSignatureSize];
  if (!ReadExactly(stream, signature, sizeof signature) || png_sig_cmp(signature, 0, sizeof signature)) {
    return -1;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  int width = 0, height = 0;
  PixelBuffer pixels(info ? ReadPngPixels(png, info, stream, &width, &height) : nullptr);
  // info is passed only when it was created.
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  if (!pixels) return -1;
  ColourFormat format;
  SetArgbFormat(&format);
  DeliverImage(image, std::move(pixels), width, height, width * 4, format);
  return 0;
}

}  // namespace vardel::graphics
