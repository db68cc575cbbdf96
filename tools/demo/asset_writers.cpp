/*
 * Encodes in-memory pictures and mono sounds into image and audio files. PNG and JPEG go through
 * libpng and libjpeg, which write to a C FILE held by a unique_ptr that closes it on every return
 * path. BMP and WAV files are built byte by byte in a vector and written in one go. Ogg Vorbis
 * output runs through a VorbisEncoder: the three headers are flushed as their own pages first,
 * then samples are fed in chunks, and each finished block is analysed, packetised and paged out to
 * the file. Each writer reports the outcome as a bool.
 */
#include "tools/demo/asset_writers.h"

#include <jpeglib.h>
#include <png.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>

namespace vardel::assets {
namespace {

// Deleter that closes the stream when a File goes out of scope; unique_ptr never calls it for a
// null pointer, so a failed fopen needs no special case.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Returns an empty File when fopen fails, which callers test with !file.
File OpenForWriting(const std::filesystem::path& path) { return File(std::fopen(path.c_str(), "wb")); }

// Keeps the low 8 bits after the shift, so on a 0xAARRGGBB pixel shift 16 gives red, 8 green, 0
// blue and 24 alpha.
std::uint8_t Channel(std::uint32_t pixel, int shift) { return static_cast<std::uint8_t>(pixel >> shift); }

// Packs row y at three bytes per pixel and drops alpha. With bgr true, first is 0, so the order is
// blue, green, red as BMP stores it; with bgr false it is red, green, blue for JPEG.
std::vector<std::uint8_t> RgbRow(const Picture& picture, int y, bool bgr) {
  std::vector<std::uint8_t> row;
  row.reserve(std::size_t(picture.width) * 3);
  for (int x = 0; x < picture.width; ++x) {
    std::uint32_t pixel = picture.at(x, y);
    int first = bgr ? 0 : 16;
    row.push_back(Channel(pixel, first));
    row.push_back(Channel(pixel, 8));
    row.push_back(Channel(pixel, 16 - first));
  }
  return row;
}

// Appends the low `size` bytes of value, least significant first: value 0x12345678 with size 2
// pushes 0x78, then 0x34.
void PutLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

bool WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The stream state after the write is the result, so a failed open or a failed write both give
  // false.
  return static_cast<bool>(out);
}

// One Ogg page out to the file.
bool WritePage(std::FILE* file, const ogg_page& page) {
  return std::fwrite(page.header, 1, page.header_len, file) == std::size_t(page.header_len) &&
         std::fwrite(page.body, 1, page.body_len, file) == std::size_t(page.body_len);
}

// Owns the libvorbis and libogg states of one encode and clears them in its destructor in the
// reverse of their setup order; copying is deleted so each state is cleared by one owner.
struct VorbisEncoder {
  // Zeroed, so that clearing a part that was never set up does nothing.
  vorbis_info info{};
  vorbis_comment comment{};
  vorbis_dsp_state dsp{};
  vorbis_block block{};
  ogg_stream_state stream{};

  // Only info and comment are initialised here; dsp, block and stream are set up by WriteOggVorbis
  // after vorbis_encode_init_vbr succeeds, so an early return leaves them zeroed.
  VorbisEncoder() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~VorbisEncoder() {
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
  VorbisEncoder(const VorbisEncoder&) = delete;
  VorbisEncoder& operator=(const VorbisEncoder&) = delete;
};

// Queues the three Vorbis header packets and flushes with ogg_stream_flush until no page is left,
// so the headers end on pages of their own before any audio page.
bool WriteHeaders(VorbisEncoder& encoder, std::FILE* file) {
  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&encoder.dsp, &encoder.comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&encoder.stream, &header);
  ogg_stream_packetin(&encoder.stream, &commentHeader);
  ogg_stream_packetin(&encoder.stream, &codeHeader);
  ogg_page page;
  while (ogg_stream_flush(&encoder.stream, &page) != 0) {
    if (!WritePage(file, page)) return false;
  }
  return true;
}

// Takes each block the analysis has ready, encodes it through the bitrate manager and queues every
// packet it releases. A page is written only when ogg_stream_pageout reports a full one, so some
// audio can stay buffered until the final drain.
bool DrainBlocks(VorbisEncoder& encoder, std::FILE* file) {
  ogg_packet packet;
  ogg_page page;
  while (vorbis_analysis_blockout(&encoder.dsp, &encoder.block) == 1) {
    vorbis_analysis(&encoder.block, nullptr);
    vorbis_bitrate_addblock(&encoder.block);
    while (vorbis_bitrate_flushpacket(&encoder.dsp, &packet) != 0) {
      ogg_stream_packetin(&encoder.stream, &packet);
      while (ogg_stream_pageout(&encoder.stream, &page) != 0) {
        if (!WritePage(file, page)) return false;
      }
    }
  }
  return true;
}

bool SubmitSamples(VorbisEncoder& encoder, const Sound& sound, std::FILE* file) {
  constexpr std::size_t kChunk = 4096;
  // Samples go in chunks of at most 4096; 10000 samples are sent as 4096, 4096 and 1808.
  for (std::size_t start = 0; start < sound.samples.size(); start += kChunk) {
    std::size_t count = std::min(kChunk, sound.samples.size() - start);
    float** buffer = vorbis_analysis_buffer(&encoder.dsp, static_cast<int>(count));
    // Only channel 0 is filled, as the encoder is set up for one channel; dividing by 32768 maps
    // -32768 to -1.0 and 16384 to 0.5.
    for (std::size_t i = 0; i < count; ++i) buffer[0][i] = sound.samples[start + i] / 32768.0f;
    vorbis_analysis_wrote(&encoder.dsp, static_cast<int>(count));
    if (!DrainBlocks(encoder, file)) return false;
  }
  // Writing zero samples marks the end of the stream, so the last drain releases the final blocks
  // and the end-of-stream page; for an empty sound the loop never runs and only this marker is
  // sent.
  vorbis_analysis_wrote(&encoder.dsp, 0);
  return DrainBlocks(encoder, file);
}

}  // namespace

bool WritePng(const std::filesystem::path& path, const Picture& picture) {
  File file = OpenForWriting(path);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by longjmp back to this setjmp, which frees both structures and returns
  // false; a failed create leaves info null and takes the same path.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<std::uint8_t> row(std::size_t(picture.width) * 4);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      std::uint32_t pixel = picture.at(x, y);
      // PNG wants bytes in R, G, B, A order, so each 0xAARRGGBB pixel is unpacked with alpha last.
      std::uint8_t* out = &row[std::size_t(x) * 4];
      out[0] = Channel(pixel, 16);
      out[1] = Channel(pixel, 8);
      out[2] = Channel(pixel, 0);
      out[3] = Channel(pixel, 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // The flush decides the result; the File closes the stream on return.
  return std::fflush(file.get()) == 0;
}

bool WriteBmp(const std::filesystem::path& path, const Picture& picture) {
  // Each BMP row is padded to a multiple of 4 bytes: width 5 needs 15 bytes, rounded up to 16.
  const std::uint32_t rowBytes = (std::uint32_t(picture.width) * 3 + 3) & ~3u;
  const std::uint32_t imageBytes = rowBytes * std::uint32_t(picture.height);
  std::vector<std::uint8_t> bytes = {'B', 'M'};
  // The file size counts the 14-byte file header and the 40-byte info header (54) plus the pixel
  // data; the 54 after the reserved zero is the offset to that data.
  PutLittleEndian(bytes, 54 + imageBytes, 4);
  PutLittleEndian(bytes, 0, 4);
  PutLittleEndian(bytes, 54, 4);
  PutLittleEndian(bytes, 40, 4);
  PutLittleEndian(bytes, std::uint32_t(picture.width), 4);
  PutLittleEndian(bytes, std::uint32_t(picture.height), 4);  // bottom-up
  PutLittleEndian(bytes, 1, 2);
  PutLittleEndian(bytes, 24, 2);
  // Six zero fields: compression, image size, the two resolutions, colours used and important
  // colours.
  for (int i = 0; i < 6; ++i) PutLittleEndian(bytes, 0, 4);
  // A positive height means bottom-up storage, so rows go from the last picture row to the first.
  for (int y = picture.height - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row = RgbRow(picture, y, true);
    row.resize(rowBytes, 0);
    bytes.insert(bytes.end(), row.begin(), row.end());
  }
  return WriteBytes(path, bytes);
}

bool WriteJpeg(const std::filesystem::path& path, const Picture& picture, int quality) {
  File file = OpenForWriting(path);
  if (!file) return false;
  jpeg_compress_struct jpeg;
  jpeg_error_mgr errors;
  // With jpeg_std_error's default handler, a fatal libjpeg error ends the process instead of
  // returning here.
  jpeg.err = jpeg_std_error(&errors);
  jpeg_create_compress(&jpeg);
  jpeg_stdio_dest(&jpeg, file.get());
  jpeg.image_width = static_cast<JDIMENSION>(picture.width);
  jpeg.image_height = static_cast<JDIMENSION>(picture.height);
  jpeg.input_components = 3;
  jpeg.in_color_space = JCS_RGB;
  // input_components and in_color_space are set first because jpeg_set_defaults reads the input
  // colour space.
  jpeg_set_defaults(&jpeg);
  jpeg_set_quality(&jpeg, quality, TRUE);
  jpeg_start_compress(&jpeg, TRUE);
  for (int y = 0; y < picture.height; ++y) {
    // Each scanline is rebuilt as RGB with alpha dropped and handed over as a one-row array.
    std::vector<std::uint8_t> row = RgbRow(picture, y, false);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&jpeg, rows, 1);
  }
  jpeg_finish_compress(&jpeg);
  jpeg_destroy_compress(&jpeg);
  return std::fflush(file.get()) == 0;
}

bool WriteWav(const std::filesystem::path& path, const Sound& sound) {
  // Two bytes per mono 16-bit sample.
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
  std::vector<std::uint8_t> bytes = {'R', 'I', 'F', 'F'};
  // The RIFF size counts everything after its own 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8
  // for the data chunk header, hence 36 plus the data.
  PutLittleEndian(bytes, 36 + dataBytes, 4);
  for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}) bytes.push_back(static_cast<std::uint8_t>(c));
  PutLittleEndian(bytes, 16, 4);
  PutLittleEndian(bytes, 1, 2);  // PCM
  PutLittleEndian(bytes, 1, 2);  // mono
  PutLittleEndian(bytes, std::uint32_t(sound.rate), 4);
  // Byte rate is rate times 2 bytes per mono frame: 22050 gives 44100. Block align 2 and 16 bits
  // per sample follow.
  PutLittleEndian(bytes, std::uint32_t(sound.rate) * 2, 4);
  PutLittleEndian(bytes, 2, 2);
  PutLittleEndian(bytes, 16, 2);
  for (char c : {'d', 'a', 't', 'a'}) bytes.push_back(static_cast<std::uint8_t>(c));
  PutLittleEndian(bytes, dataBytes, 4);
  // The cast to uint16_t keeps the two's-complement bit pattern, so -1 is written as FF FF.
  for (std::int16_t sample : sound.samples) PutLittleEndian(bytes, static_cast<std::uint16_t>(sample), 2);
  return WriteBytes(path, bytes);
}

// A fixed stream serial number keeps the output the same from run to run.
bool WriteOggVorbis(const std::filesystem::path& path, const Sound& sound) {
  File file = OpenForWriting(path);
  if (!file) return false;
  VorbisEncoder encoder;
  // One channel at the sound's rate, variable bitrate at quality 0.3; if this fails, the encoder's
  // destructor clears only what was set up.
  if (vorbis_encode_init_vbr(&encoder.info, 1, sound.rate, 0.3f) != 0) return false;
  vorbis_analysis_init(&encoder.dsp, &encoder.info);
  vorbis_block_init(&encoder.dsp, &encoder.block);
  ogg_stream_init(&encoder.stream, 0x76617264);
  // The && chain stops at the first failed step, so the flush runs only after every page is
  // written.
  return WriteHeaders(encoder, file.get()) && SubmitSamples(encoder, sound, file.get()) && std::fflush(file.get()) == 0;
}

}  // namespace vardel::assets
