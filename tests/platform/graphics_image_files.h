// Small image files made in the tests: BMP, TGA and DDS byte by byte, PNG
// and JPEG through their libraries' writers.
#pragma once

#include <jpeglib.h>
#include <png.h>
#include <cstdio>  // jpeglib.h needs FILE first

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace vardel::test {

// Builds small image files as byte strings for tests, each from a layout struct whose defaults
// give a tiny image, so a test sets only the fields it cares about. BmpFile, TgaFile and DdsFile
// write their headers by hand with Put16 and Put32, which store numbers low byte first, then
// append pixel bytes the caller has already laid out, often made with Bgr or Bgra. PngFile and
// JpegFile hand the pixels to libpng and libjpeg, whose output goes into a string or a memory
// buffer instead of a file. After a test edits bytes inside a PngFile result, FixPngChunkCrc makes
// that chunk's checksum match again.
struct BmpLayout {
  int headerSize = 40;  // 12, 40, 108 or 124
  std::int32_t width = 1;
  std::int32_t height = 1;  // negative: top row first
  int bitCount = 24;
  // Written only after a header larger than 12 bytes, as is coloursUsed; the 12-byte header has no
  // place for either.
  std::uint32_t compression = 0;
  int planes = 1;
  std::vector<std::uint32_t> palette{};  // 0x00RRGGBB
  std::vector<std::uint32_t> masks{};    // written after a 40-byte header or inside a larger one
  std::uint32_t coloursUsed = 0;
};

struct TgaLayout {
  // TgaFile writes every field in header order; a nonzero mapLength also sets the
  // colour-map-present byte to 1.
  int imageType = 2;
  int width = 1;
  int height = 1;
  int depth = 24;
  int descriptor = 0;
  int mapFirst = 0;
  int mapEntryBits = 0;
  std::string map{};  // the colour map's stored entries
  int mapLength = 0;
  std::string id{};
};

// Whatever headerSize says, DdsFile always writes 124 bytes after the "DDS " magic; the field
// changes only the number stored.
struct DdsLayout {
  int width = 4;
  int height = 4;
  std::uint32_t formatFlags = 0x40;
  // Only the first four characters are written, so a shorter string makes the header shorter.
  std::string fourCc = std::string(4, '\0');
  int bitCount = 32;
  std::uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  std::uint32_t headerSize = 124;
};

// colourType and bitDepth as libpng names them; rows packed as PNG stores them.
struct PngLayout {
  int width = 1;
  int height = 1;
  int colourType = 2;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<std::uint32_t> palette{};  // 0x00RRGGBB
  // Written as the tRNS chunk, and only when palette is non-empty too, because SetPalette is
  // called only then.
  std::vector<std::uint8_t> paletteAlpha{};
};

// Keeps only the low 16 bits, low byte first: 0x1234 becomes 0x34, 0x12.
inline void Put16(std::string* out, std::uint32_t value) {
  out->push_back(char(value & 0xFF));
  out->push_back(char(value >> 8 & 0xFF));
}

// A negative int passed in keeps its two's-complement bits, so a height of -1 is written as FF FF
// FF FF.
inline void Put32(std::string* out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// Pixels 0xAARRGGBB as blue, green, red (and alpha) bytes.
inline std::string Bgr(const std::vector<std::uint32_t>& pixels) {
  std::string out;
  for (std::uint32_t pixel : pixels) {
    // Shifts 0, 8 and 16 give blue, green and red; the alpha byte is dropped.
    for (int shift : {0, 8, 16}) out.push_back(char(pixel >> shift & 0xFF));
  }
  return out;
}

inline std::string Bgra(const std::vector<std::uint32_t>& pixels) {
  std::string out;
  // Put32 writes low byte first, so each pixel becomes blue, green, red and alpha.
  for (std::uint32_t pixel : pixels) Put32(&out, pixel);
  return out;
}

inline std::string BmpFile(const BmpLayout& layout, const std::string& pixelRows) {
  std::string header;
  Put32(&header, layout.headerSize);
  // The 12-byte header stores width and height in 16 bits; every larger size uses the 40-byte
  // field set.
  if (layout.headerSize == 12) {
    Put16(&header, layout.width);
    Put16(&header, layout.height);
    Put16(&header, layout.planes);
    Put16(&header, layout.bitCount);
  } else {
    Put32(&header, layout.width);
    Put32(&header, layout.height);
    Put16(&header, layout.planes);
    Put16(&header, layout.bitCount);
    Put32(&header, layout.compression);
    Put32(&header, std::uint32_t(pixelRows.size()));
    Put32(&header, 2835);
    Put32(&header, 2835);
    Put32(&header, layout.coloursUsed);
    Put32(&header, 0);
  }
  // Masks go straight after the fields written so far, so with a 40-byte header they follow it and
  // grow it (three masks give 52 bytes), while with 108 or 124 they fill the start of the
  // extension.
  for (std::uint32_t mask : layout.masks) Put32(&header, mask);
  // Pads up to headerSize and never cuts, so a 108-byte header with three masks grows from 52 to
  // 108 bytes.
  header.resize(std::max<std::size_t>(header.size(), layout.headerSize), '\0');
  for (std::uint32_t colour : layout.palette) {
    header += Bgr({colour});
    // Palette entries take four bytes with a zero pad, except after a 12-byte header, where they
    // take three.
    if (layout.headerSize != 12) header.push_back('\0');
  }
  std::string file = "BM";
  // The 14-byte file header comes first: a 2 by 1 image at 24 bits with a 40-byte header has 8 row
  // bytes, so the size is 62 and the pixel offset 54.
  Put32(&file, std::uint32_t(14 + header.size() + pixelRows.size()));
  Put32(&file, 0);
  Put32(&file, std::uint32_t(14 + header.size()));
  return file + header + pixelRows;
}

inline std::string TgaFile(const TgaLayout& layout, const std::string& pixelData) {
  std::string file;
  file.push_back(char(layout.id.size()));
  file.push_back(char(layout.mapLength ? 1 : 0));
  file.push_back(char(layout.imageType));
  Put16(&file, layout.mapFirst);
  Put16(&file, layout.mapLength);
  file.push_back(char(layout.mapEntryBits));
  Put16(&file, 0);
  Put16(&file, 0);
  Put16(&file, layout.width);
  Put16(&file, layout.height);
  file.push_back(char(layout.depth));
  file.push_back(char(layout.descriptor));
  // The id, colour map and pixels follow the 18-byte header directly, with no footer.
  return file + layout.id + layout.map + pixelData;
}

inline std::string DdsFile(const DdsLayout& layout, const std::string& data) {
  std::string file = "DDS ";
  Put32(&file, layout.headerSize);
  Put32(&file, 0x1007);
  Put32(&file, layout.height);
  Put32(&file, layout.width);
  Put32(&file, 0);
  Put32(&file, 0);
  Put32(&file, 1);
  file.append(44, '\0');
  Put32(&file, 32);
  Put32(&file, layout.formatFlags);
  file.append(layout.fourCc, 0, 4);
  Put32(&file, layout.bitCount);
  for (std::uint32_t mask : layout.masks) Put32(&file, mask);
  Put32(&file, 0x1000);
  file.append(16, '\0');
  return file + data;
}

namespace detail {

inline void AppendPng(png_structp png, png_bytep data, png_size_t length) {
  // Called by libpng for each piece of output; the io pointer is the string that PngFile
  // registered.
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

inline void FlushPng(png_structp) {}

// Cuts each 0x00RRGGBB entry into red, green and blue bytes through png_byte truncation.
inline void SetPalette(png_structp png, png_infop info, const PngLayout& layout) {
  std::vector<png_color> colours;
  for (std::uint32_t colour : layout.palette) {
    colours.push_back({png_byte(colour >> 16), png_byte(colour >> 8), png_byte(colour)});
  }
  png_set_PLTE(png, info, colours.data(), int(colours.size()));
  if (!layout.paletteAlpha.empty()) {
    png_set_tRNS(png, info, layout.paletteAlpha.data(), int(layout.paletteAlpha.size()), nullptr);
  }
}

}  // namespace detail

inline std::string PngFile(const PngLayout& layout, const std::vector<std::string>& rows) {
  std::string file;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &file, detail::AppendPng, detail::FlushPng);
  png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colourType,
               layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!layout.palette.empty()) detail::SetPalette(png, info, layout);
  png_write_info(png, info);
  std::vector<png_bytep> pointers;
  // Rows must already be packed at the layout's depth, and each string must outlive
  // png_write_image.
  for (const std::string& row : rows) pointers.push_back(reinterpret_cast<png_bytep>(const_cast<char*>(row.data())));
  // libpng makes the Adam7 passes itself here when interlaced is set.
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return file;
}

// Components 1 (grey) or 3 (red, green, blue), at the best quality.
inline std::string JpegFile(int width, int height, int components, const std::string& samples) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = components;
  // The colour space has to be set before jpeg_set_defaults, which picks its settings from it.
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<char*>(samples.data())) +
                   std::size_t(info.next_scanline) * width * components;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  // The bytes are copied out before the buffer is released; jpeg_mem_dest allocated it with
  // malloc, so std::free releases it.
  std::string file(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return file;
}

// Makes the CRC of the chunk that starts there right again after a change.
inline void FixPngChunkCrc(std::string* png, std::size_t chunkStart) {
  auto byte = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>((*png)[i])); };
  // PNG stores the length big-endian in the chunk's first four bytes.
  std::uint32_t length =
      byte(chunkStart) << 24 | byte(chunkStart + 1) << 16 | byte(chunkStart + 2) << 8 | byte(chunkStart + 3);
  std::uint32_t crc = 0xFFFFFFFF;
  // The checksum covers the four type bytes and the data, not the length: for a chunk at 8 with
  // length 13 that is bytes 12 to 28.
  for (std::size_t i = chunkStart + 4; i < chunkStart + 8 + length; ++i) {
    crc ^= byte(i);
    for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (crc & 1 ? 0xEDB88320 : 0);
  }
  crc ^= 0xFFFFFFFF;
  // Written big-endian right after the data, at bytes 29 to 32 in that example.
  for (int i = 0; i < 4; ++i) (*png)[chunkStart + 8 + length + i] = char(crc >> (24 - 8 * i));
}

}  // namespace vardel::test
