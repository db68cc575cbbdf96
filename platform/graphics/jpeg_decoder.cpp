/*
 * Decodes a JPEG from a loader stream with libjpeg into four bytes a pixel and hands the buffer to
 * DeliverImage. DecodeJpegImage checks the start marker and rewinds, then ReadJpegPixels feeds
 * libjpeg through a source manager that reads the stream in 4096-byte blocks. Every libjpeg error,
 * every short read and every refused header becomes a longjmp back to ReadJpegPixels's setjmp,
 * which frees what was allocated and returns nullptr.
 */
#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>

#include <csetjmp>
#include <cstdint>

#include "platform/graphics/decoder_support.h"
#include "platform/graphics/decoders.h"

namespace vardel::graphics {
namespace {

// The manager must stay the first member: info->src points at it, and SourceOf casts that pointer
// back to the whole source.
struct JpegSource {
  jpeg_source_mgr manager;
  LoaderStream* stream;
  JOCTET buffer[4096];
};

// The manager comes first for the same reason: OnJpegError casts info->err back to reach the jump
// buffer.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf exit;
};

[[noreturn]] void OnJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->exit, 1); }
[[noreturn]] void Fail(j_decompress_ptr info) { OnJpegError(reinterpret_cast<j_common_ptr>(info)); }
// Warnings and trace messages are dropped rather than printed.
void OnJpegMessage(j_common_ptr) {}

JpegSource* SourceOf(j_decompress_ptr info) { return reinterpret_cast<JpegSource*>(info->src); }

void StartSource(j_decompress_ptr) {}
void EndSource(j_decompress_ptr) {}

// The end of the data before the end of the image is damage, not something
// to paper over with grey.
boolean FillSource(j_decompress_ptr info) {
  JpegSource* source = SourceOf(info);
  std::size_t count = ReadUpTo(source->stream, source->buffer, sizeof source->buffer);
  if (count == 0) Fail(info);
  source->manager.next_input_byte = source->buffer;
  source->manager.bytes_in_buffer = count;
  return TRUE;
}

// Within the buffer a skip only advances the buffer; past it, the buffer is emptied and the rest
// is skipped on the stream. For example, 5000 bytes with 1000 buffered skips 4000 there.
void SkipSource(j_decompress_ptr info, long count) {
  JpegSource* source = SourceOf(info);
  if (count <= 0) return;
  std::size_t buffered = source->manager.bytes_in_buffer;
  if (std::size_t(count) <= buffered) {
    source->manager.next_input_byte += count;
    source->manager.bytes_in_buffer -= count;
    return;
  }
  source->manager.bytes_in_buffer = 0;
  if (!SkipBytes(source->stream, count - std::int64_t(buffered))) Fail(info);
}

void ConnectSource(jpeg_decompress_struct* info, JpegSource* source, LoaderStream* stream) {
  source->stream = stream;
  // An empty buffer makes libjpeg's first read call FillSource.
  source->manager.next_input_byte = nullptr;
  source->manager.bytes_in_buffer = 0;
  source->manager.init_source = StartSource;
  source->manager.fill_input_buffer = FillSource;
  source->manager.skip_input_data = SkipSource;
  source->manager.resync_to_restart = jpeg_resync_to_restart;
  source->manager.term_source = EndSource;
  info->src = &source->manager;
}

bool AcceptableJpeg(const jpeg_decompress_struct& info) {
  return AcceptableSize(info.image_width, info.image_height) && info.jpeg_color_space != JCS_CMYK &&
         info.jpeg_color_space != JCS_YCCK;
}

constexpr int kPixelBytes = 4;

// libjpeg leaves by longjmp on any error, so nothing in here may have a
// destructor; what it allocated it frees itself. Pixels come out as blue,
// green, red bytes and a filler byte, the layout an image keeps.
std::uint8_t* ReadJpegPixels(LoaderStream* stream, int* width, int* height) {
  jpeg_decompress_struct info;
  JpegErrors errors;
  JpegSource source;
  // volatile, so that a value set after setjmp is still read correctly once longjmp lands there.
  std::uint8_t* volatile pixels = nullptr;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = OnJpegError;
  errors.manager.output_message = OnJpegMessage;
  // Armed before jpeg_create_decompress, since any later libjpeg call may jump back here.
  if (setjmp(errors.exit)) {
    if (pixels) FreeMemory(pixels);
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  jpeg_create_decompress(&info);
  ConnectSource(&info, &source, stream);
  jpeg_read_header(&info, TRUE);
  if (!AcceptableJpeg(info)) Fail(&info);
  info.out_color_space = JCS_EXT_BGRX;
  jpeg_start_decompress(&info);
  // The pitch is worked out in size_t so that the buffer size of a large image does not overflow
  // int.
  std::size_t pitch = std::size_t(info.output_width) * kPixelBytes;
  pixels = static_cast<std::uint8_t*>(AllocateMemory(pitch * info.output_height, __FILE__, __LINE__));
  if (!pixels) Fail(&info);
  while (info.output_scanline < info.output_height) {
    // output_scanline counts the rows already finished, so each call fills the next row.
    JSAMPROW row = pixels + info.output_scanline * pitch;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  *width = int(info.output_width);
  *height = int(info.output_height);
  jpeg_destroy_decompress(&info);
  return pixels;
}

}  // namespace

int DecodeJpegImage(LoaderStream* stream, GraphImage* image) {
  std::uint8_t marker[2];
  // FF D8 opens every JPEG; the stream is then rewound so that libjpeg reads the marker again
  // itself.
  if (!ReadExactly(stream, marker, sizeof marker) || marker[0] != 0xFF || marker[1] != 0xD8 || !SeekTo(stream, 0)) {
    return -1;
  }
  int width = 0, height = 0;
  PixelBuffer pixels(ReadJpegPixels(stream, &width, &height));
  if (!pixels) return -1;
  ColourFormat format;
  // The masks take blue, green and red as the low three bytes of a little-endian 32-bit word, with
  // an alpha mask of 0 for the filler byte.
  SetMaskFormat(&format, kPixelBytes, 0xFF0000, 0xFF00, 0xFF, 0);
  DeliverImage(image, std::move(pixels), width, height, width * kPixelBytes, format);
  return 0;
}

}  // namespace vardel::graphics
