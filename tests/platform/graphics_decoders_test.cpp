// The image decoders of the loader table, each on tiny files made here,
// and their refusals of damaged ones.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/memory.h"
#include "platform/graphics/decoder_support.h"
#include "platform/graphics/image_loader.h"
#include "tests/platform/graphics_image_files.h"
#include "tests/platform/graphics_memory_stream.h"

namespace vardel::test {
namespace {

// ARGB with alpha in the top byte, the layout every expected pixel list below uses.
constexpr std::uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF;
constexpr std::uint32_t K = 0;  // black: kept with alpha 0, the transparent colour

// The expected pixels run in top-down rows, left to right, whatever row order the file stores.
struct DecodeCase {
  const char* name;
  std::string file;
  int width, height;
  std::vector<std::uint32_t> pixels;
};

std::string Bytes(std::initializer_list<int> bytes) {
  // Each int is cut to one char, so byte lists can be written as plain numbers.
  std::string out;
  for (int byte : bytes) out.push_back(char(byte));
  return out;
}

std::string Le16s(std::initializer_list<std::uint32_t> values) {
  std::string out;
  // Each value goes through Put16, used here for 16-bit pixels and DXT colour ends.
  for (std::uint32_t value : values) Put16(&out, value);
  return out;
}

// One DXT colour block: two 5-6-5 ends and sixteen 2-bit indices.
std::string ColourBlock(std::uint16_t first, std::uint16_t second, std::uint32_t indices) {
  // The two ends come first, then the 32-bit index word; with 0xE4 (binary 11 10 01 00) pixels 0
  // to 3 take indices 0, 1, 2 and 3.
  std::string block = Le16s({first, second});
  Put32(&block, indices);
  return block;
}

std::vector<DecodeCase> BmpCases() {
  // In the first case the first stored row (B, W) is the bottom one and each 6-byte row is padded
  // by 2 bytes. In the 8-bit run case the bottom row is a run of 3 of index 1 (red) then an end of
  // line, black filling the rest; the top row is an absolute run of 3 (indices 2, 3, 1), a pad
  // byte and the end of the bitmap. In the 1-bit case 0xA1, 0x80 reads high bit first as W K W K K
  // K K W W.
  return {
      {"bmp 24-bit bottom-up with row padding",
       BmpFile({.width = 2, .height = 2}, Bgr({B, W}) + Bytes({0, 0}) + Bgr({R, G}) + Bytes({0, 0})),
       2,
       2,
       {R, G, B, W}},
      {"bmp 32-bit top-down keeps its alpha",
       BmpFile({.width = 1, .height = -2, .bitCount = 32}, Bgra({0x80112233, 0x40445566})),
       1,
       2,
       {0x80112233, 0x40445566}},
      {"bmp 32-bit with every alpha byte 0 is opaque",
       BmpFile({.width = 2, .bitCount = 32}, Bgra({0x00112233, 0})),
       2,
       1,
       {0xFF112233, K}},
      {"bmp 8-bit palette",
       BmpFile({.width = 3, .height = 2, .bitCount = 8, .palette = {0, 0xFF0000, 0x0000FF}},
               Bytes({2, 2, 1, 0, 1, 2, 0, 0})),
       3,
       2,
       {R, B, K, B, B, R}},
      {"bmp 1-bit across two bytes",
       BmpFile({.width = 9, .bitCount = 1, .palette = {0, 0xFFFFFF}}, Bytes({0xA1, 0x80, 0, 0})),
       9,
       1,
       {W, K, W, K, K, K, K, W, W}},
      {"bmp 4-bit with a short palette",
       BmpFile({.width = 3, .bitCount = 4, .palette = {0, 0xFF0000, 0x00FF00}, .coloursUsed = 3},
               Bytes({0x21, 0x00, 0, 0})),
       3,
       1,
       {G, R, K}},
      {"bmp 16-bit 5-5-5", BmpFile({.width = 2, .bitCount = 16}, Le16s({0x7C00, 0x001F})), 2, 1, {R, B}},
      {"bmp 16-bit bit fields 5-6-5",
       BmpFile({.width = 2, .bitCount = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F}},
               Le16s({0x07E0, 0xF800})),
       2,
       1,
       {G, R}},
      {"bmp core header with a 3-byte palette",
       BmpFile({.headerSize = 12, .width = 2, .bitCount = 8, .palette = {0xFF0000, 0x0000FF}}, Bytes({1, 0, 0, 0})),
       2,
       1,
       {B, R}},
      {"bmp 8-bit runs and an absolute run",
       BmpFile({.width = 4, .height = 2, .bitCount = 8, .compression = 1, .palette = {0, 0xFF0000, 0x00FF00, 0x0000FF}},
               Bytes({3, 1, 0, 0, 0, 3, 2, 3, 1, 0, 0, 1})),
       4,
       2,
       {G, B, R, K, R, R, R, K}},
      {"bmp 4-bit runs with a jump",
       BmpFile({.width = 4, .height = 2, .bitCount = 4, .compression = 2, .palette = {0, 0xFF0000, 0x00FF00}},
               Bytes({4, 0x12, 0, 0, 0, 2, 1, 0, 2, 0x22, 0, 1})),
       4,
       2,
       {K, G, G, K, R, G, R, G}},
      {"bmp version 5 header with an alpha mask",
       BmpFile({.headerSize = 124, .bitCount = 32, .compression = 3, .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
               Bgra({0x80FF0000})),
       1,
       1,
       {0x80FF0000}},
  };
}

std::vector<DecodeCase> TgaCases() {
  // Descriptor bit 0x20 marks top-down rows and 0x10 right-to-left ones, with the low bits giving
  // the alpha bit count. In the run case, 0x83 repeats red 4 times, crossing from the 3-pixel
  // first row into the second, and 0x01 is a raw packet of 2 pixels. In the 16-bit case 0xFC00 has
  // its alpha bit set and gives opaque red, while 0x001F has it clear and gives blue with alpha 0.
  return {
      {"tga true colour bottom-up", TgaFile({.width = 2, .height = 2}, Bgr({B, W}) + Bgr({R, G})), 2, 2, {R, G, B, W}},
      {"tga 32-bit top-down with alpha",
       TgaFile({.width = 2, .depth = 32, .descriptor = 0x28}, Bgra({0x80FF0000, 0})),
       2,
       1,
       {0x80FF0000, K}},
      {"tga runs that cross a row end",
       TgaFile({.imageType = 10, .width = 3, .height = 2, .descriptor = 0x20},
               Bytes({0x83}) + Bgr({R}) + Bytes({0x01}) + Bgr({G, B})),
       3,
       2,
       {R, R, R, R, G, B}},
      {"tga colour-mapped",
       TgaFile({.imageType = 1,
                .width = 2,
                .depth = 8,
                .descriptor = 0x20,
                .mapEntryBits = 24,
                .map = Bgr({R, B}),
                .mapLength = 2},
               Bytes({1, 0})),
       2,
       1,
       {B, R}},
      {"tga grey",
       TgaFile({.imageType = 3, .width = 2, .depth = 8, .descriptor = 0x20}, Bytes({0x80, 0})),
       2,
       1,
       {0xFF808080, K}},
      {"tga 16-bit with an alpha bit",
       TgaFile({.width = 2, .depth = 16, .descriptor = 0x21}, Le16s({0xFC00, 0x001F})),
       2,
       1,
       {R, 0x000000FF}},
      {"tga right to left after an id field",
       TgaFile({.width = 2, .descriptor = 0x30, .id = "hello"}, Bgr({R, G})),
       2,
       1,
       {G, R}},
  };
}

std::vector<DecodeCase> DdsCases() {
  // DXT3 holds one 4-bit alpha per pixel, low nibble first: 0x8F gives pixel 0 alpha 0xFF and
  // pixel 1 alpha 0x88, the rest 0.
  const std::string alphaRedLeft = Bytes({0x8F, 0, 0, 0, 0, 0, 0, 0});
  // DXT5 ends 255 and 0, then 3-bit indices read from 0x0E88: 0, 1, 2 and 7; index 2 is (6 * 255)
  // / 7 = 218 (0xDA) and index 7 is 255 / 7 = 36 (0x24).
  const std::string alphaRamp = Bytes({255, 0, 0x88, 0x0E, 0, 0, 0, 0});
  // In DXT1, first end above second gives four colours, index 2 being two thirds first plus one
  // third second (0xAA red, 0x55 blue); with the ends swapped the block has three colours, index 2
  // being their midpoint and index 3 transparent. The 5-wide case needs two blocks across, the
  // second all index 1, and only its first column shows.
  return {
      {"dds 32-bit masks with alpha",
       DdsFile({.width = 2, .height = 1, .formatFlags = 0x41}, Bgra({0x80FF0000, G})),
       2,
       1,
       {0x80FF0000, G}},
      {"dds 24-bit",
       DdsFile({.width = 1, .height = 1, .bitCount = 24, .masks = {0xFF0000, 0xFF00, 0xFF, 0}}, Bgr({B})),
       1,
       1,
       {B}},
      {"dds 16-bit 5-6-5",
       DdsFile({.width = 2, .height = 1, .bitCount = 16, .masks = {0xF800, 0x07E0, 0x001F, 0}},
               Le16s({0xF800, 0x07E0})),
       2,
       1,
       {R, G}},
      {"dds DXT1 four colours",
       DdsFile({.height = 1, .formatFlags = 4, .fourCc = "DXT1"}, ColourBlock(0xF800, 0x001F, 0xE4)),
       4,
       1,
       {R, B, 0xFFAA0055, 0xFF5500AA}},
      {"dds DXT1 three colours and transparent",
       DdsFile({.height = 1, .formatFlags = 4, .fourCc = "DXT1"}, ColourBlock(0x001F, 0xF800, 0xE4)),
       4,
       1,
       {B, R, 0xFF7F007F, K}},
      {"dds DXT3 explicit alpha",
       DdsFile({.height = 1, .formatFlags = 4, .fourCc = "DXT3"}, alphaRedLeft + ColourBlock(0xF800, 0x001F, 0)),
       4,
       1,
       {0xFFFF0000, 0x88FF0000, 0x00FF0000, 0x00FF0000}},
      {"dds DXT5 interpolated alpha",
       DdsFile({.height = 1, .formatFlags = 4, .fourCc = "DXT5"}, alphaRamp + ColourBlock(0xF800, 0x001F, 0)),
       4,
       1,
       {0xFFFF0000, 0x00FF0000, 0xDAFF0000, 0x24FF0000}},
      {"dds DXT1 not a multiple of four",
       DdsFile({.width = 5, .height = 2, .formatFlags = 4, .fourCc = "DXT1"},
               ColourBlock(0xF800, 0x001F, 0) + ColourBlock(0xF800, 0x001F, 0x55555555)),
       5,
       2,
       {R, R, R, R, B, R, R, R, R, B}},
  };
}

std::vector<DecodeCase> PngCases() {
  // Pixel (x, y) of the 3 by 3 image is (100x, 100y, 7); rows and the expected list are built from
  // the same loop, so the interlaced decode must put every pass back in place.
  std::vector<std::string> rows;
  std::vector<std::uint32_t> interlaced;
  for (int y = 0; y < 3; ++y) {
    rows.emplace_back();
    for (int x = 0; x < 3; ++x) {
      rows.back() += Bytes({x * 100, y * 100, 7});
      interlaced.push_back(0xFF000000 | std::uint32_t(x * 100) << 16 | std::uint32_t(y * 100) << 8 | 7);
    }
  }
  // The 16-bit case keeps the high byte of each sample (0xFFFF, 0x8000, 0x0000 give FF, 80, 00);
  // the palette case gives alpha only to entry 0, leaving entry 1 opaque; the 1-bit byte 0xA5
  // reads high bit first.
  return {
      {"png rgba",
       PngFile({.width = 2, .colourType = 6}, {Bytes({255, 0, 0, 0x80, 0, 0, 0, 255})}),
       2,
       1,
       {0x80FF0000, K}},
      {"png 16-bit rgb", PngFile({.bitDepth = 16}, {Bytes({255, 255, 0x80, 0, 0, 0})}), 1, 1, {0xFFFF8000}},
      {"png palette with transparency",
       PngFile({.width = 2, .colourType = 3, .palette = {0xFF0000, 0x0000FF}, .paletteAlpha = {0x40}}, {Bytes({0, 1})}),
       2,
       1,
       {0x40FF0000, B}},
      {"png 1-bit grey",
       PngFile({.width = 8, .colourType = 0, .bitDepth = 1}, {Bytes({0xA5})}),
       8,
       1,
       {W, K, W, K, K, W, K, W}},
      {"png interlaced", PngFile({.width = 3, .height = 3, .interlaced = true}, rows), 3, 3, interlaced},
  };
}

std::vector<DecodeCase> AllCases() {
  std::vector<DecodeCase> cases;
  for (auto part : {BmpCases(), TgaCases(), DdsCases(), PngCases()}) {
    cases.insert(cases.end(), part.begin(), part.end());
  }
  return cases;
}

TEST(ImageDecoders, EachFormatDecodesToTheSamePixels) {
  for (const DecodeCase& c : AllCases()) {
    // The first failing ASSERT ends the whole test, so later cases are not reported.
    std::optional<graphics::Image> image = DecodeBytes(c.file);
    ASSERT_TRUE(image) << c.name;
    EXPECT_EQ(image->width, c.width) << c.name;
    EXPECT_EQ(image->height, c.height) << c.name;
    EXPECT_EQ(image->pixels, c.pixels) << c.name;
  }
}

void ExpectAllNear(const graphics::Image& image, std::uint32_t colour, int tolerance) {
  for (std::uint32_t pixel : image.pixels) {
    // Alpha must match exactly, while colour channels get a tolerance for JPEG's loss.
    EXPECT_EQ(pixel >> 24, colour >> 24);
    for (int shift : {16, 8, 0}) EXPECT_NEAR(int(pixel >> shift & 0xFF), int(colour >> shift & 0xFF), tolerance);
  }
}

TEST(ImageDecoders, JpegDecodesColourAndGrey) {
  std::string colourSamples;
  for (int i = 0; i < 16 * 16; ++i) colourSamples += Bytes({200, 100, 50});
  std::optional<graphics::Image> colour = DecodeBytes(JpegFile(16, 16, 3, colourSamples));
  ASSERT_TRUE(colour);
  EXPECT_EQ(colour->width, 16);
  // 0xFFC86432 is the opaque form of the samples 200, 100, 50.
  ExpectAllNear(*colour, 0xFFC86432, 3);
  std::optional<graphics::Image> grey = DecodeBytes(JpegFile(8, 4, 1, std::string(32, char(128))));
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->height, 4);
  ExpectAllNear(*grey, 0xFF808080, 2);
}

std::string Without(std::string file, std::size_t count) {
  // The file arrives by value, so the caller's copy keeps its bytes.
  file.resize(file.size() - count);
  return file;
}

std::string PngWithChangedByte(std::size_t chunkOffset, const char* chunk, char value, bool fixCrc) {
  std::string png = PngFile({.width = 3, .height = 3}, std::vector<std::string>(3, std::string(9, '\x33')));
  // The chunk is found by its type name; 4 bytes before it starts the length field, and 8 bytes on
  // from there starts the data.
  std::size_t start = png.find(chunk) - 4;
  png[start + 8 + chunkOffset] = value;
  // Recomputing the CRC leaves only the compressed data damaged, so the decoder must catch that
  // rather than a checksum mismatch.
  if (fixCrc) FixPngChunkCrc(&png, start);
  return png;
}

std::string PngClaimingWidth(std::uint32_t width) {
  std::string png = PngFile({}, {Bytes({1, 2, 3})});
  // After the 8-byte signature and the IHDR length and type, the width sits at bytes 16 to 19,
  // highest byte first; the IHDR chunk starts at 8, which is where its CRC is recomputed.
  for (int i = 0; i < 4; ++i) png[16 + i] = char(width >> (24 - 8 * i));
  FixPngChunkCrc(&png, 8);
  return png;
}

std::vector<std::pair<const char*, std::string>> DamagedFiles() {
  // The bases are a 24-bit BMP, a true-colour TGA, the four-colour DXT1 and the interlaced PNG.
  const std::string bmp = BmpCases()[0].file;
  const std::string tga = TgaCases()[0].file;
  const std::string dxt = DdsCases()[3].file;
  const std::string png = PngCases()[4].file;
  const std::string jpeg = JpegFile(16, 16, 3, std::string(16 * 16 * 3, '\x40'));
  const std::string block = ColourBlock(0xF800, 0x001F, 0);
  // Dropping 12 bytes from the PNG removes its zero-length end chunk (length, type and CRC); 65536
  // by 65536 is 2^32 pixels.
  return {
      {"empty file", ""},
      {"one byte", "B"},
      {"text", "hello, this is not an image at all"},
      {"bmp cut short", Without(bmp, 1)},
      {"bmp without its rows", BmpFile({.width = 2, .height = 2}, "")},
      {"bmp with two planes", BmpFile({.planes = 2}, Bgr({R}) + Bytes({0}))},
      {"bmp of 2 bits a pixel", BmpFile({.bitCount = 2, .palette = {0, 0, 0, 0}}, Bytes({0, 0, 0, 0}))},
      {"bmp 0 pixels wide", BmpFile({.width = 0}, "")},
      {"bmp 100000 pixels square", BmpFile({.width = 100000, .height = 100000}, Bgr({R}))},
      {"bmp whose pixel count overflows 32 bits", BmpFile({.width = 65536, .height = -65536}, Bgr({R}))},
      {"bmp with a palette of 1000 colours", BmpFile({.bitCount = 8, .coloursUsed = 1000}, Bytes({0, 0, 0, 0}))},
      {"bmp with a 500-byte header", BmpFile({.headerSize = 500}, Bgr({R}) + Bytes({0}))},
      {"bmp with a split bit field",
       BmpFile({.bitCount = 16, .compression = 3, .masks = {0xF00F, 0x0F00, 0x00F0}}, Bytes({0, 0, 0, 0}))},
      {"bmp run-length top-down",
       BmpFile({.height = -1, .bitCount = 8, .compression = 1, .palette = {0}}, Bytes({1, 0, 0, 1}))},
      {"bmp runs without their end mark",
       BmpFile({.width = 4, .height = 2, .bitCount = 8, .compression = 1, .palette = {0, 0xFF0000}},
               Bytes({3, 1, 0, 0}))},
      {"bmp runs jumping past the image",
       BmpFile({.bitCount = 8, .compression = 1, .palette = {0}}, Bytes({0, 2, 0, 5, 0, 1}))},
      {"tga cut short", Without(tga, 1)},
      {"tga run past the image", TgaFile({.imageType = 10}, Bytes({0x81}) + Bgr({R}))},
      {"tga runs ending early", TgaFile({.imageType = 10, .width = 3}, Bytes({0x80}) + Bgr({R}))},
      {"tga colour map past 256 entries", TgaFile({.imageType = 1,
                                                   .depth = 8,
                                                   .mapFirst = 250,
                                                   .mapEntryBits = 24,
                                                   .map = std::string(30, '\1'),
                                                   .mapLength = 10},
                                                  Bytes({250}))},
      {"tga colour map cut short",
       TgaFile({.imageType = 1, .depth = 8, .mapEntryBits = 24, .map = Bgr({R}), .mapLength = 4}, "")},
      {"tga 0 pixels wide", TgaFile({.width = 0}, "")},
      {"tga of an unknown type", TgaFile({.imageType = 4}, Bgr({R}))},
      {"dds cut short", Without(dxt, 1)},
      {"dds with a wrong header size", DdsFile({.formatFlags = 4, .fourCc = "DXT1", .headerSize = 100}, block)},
      {"dds with an extended header", DdsFile({.formatFlags = 4, .fourCc = "DX10"}, block)},
      {"dds 20000 pixels wide", DdsFile({.width = 20000, .formatFlags = 4, .fourCc = "DXT1"}, block)},
      {"dds of 8 bits a pixel", DdsFile({.width = 1, .height = 1, .bitCount = 8}, Bytes({0}))},
      {"dds with a split mask", DdsFile({.width = 1, .height = 1, .masks = {0xF0F00000, 0xFF00, 0xFF, 0}}, Bgra({R}))},
      {"png cut in its data", png.substr(0, png.size() / 2)},
      {"png without its end chunk", Without(png, 12)},
      {"png with a bad checksum", PngWithChangedByte(0, "IDAT", '\x12', false)},
      {"png with a broken compressed stream", PngWithChangedByte(0, "IDAT", '\xFF', true)},
      {"png claiming a width of 2^31-1", PngClaimingWidth(0x7FFFFFFF)},
      {"png claiming a width of 0", PngClaimingWidth(0)},
      {"jpeg cut short", jpeg.substr(0, jpeg.size() / 2)},
      {"jpeg start marker then noise", Bytes({0xFF, 0xD8}) + "noise, not a JPEG stream at all"},
  };
}

TEST(ImageDecoders, DamagedFilesAreRefusedAndLeaveTheImageUntouched) {
  for (const auto& [name, file] : DamagedFiles()) {
    MemoryFile memory{file};
    LoaderStream stream = memory.stream();
    GraphImage image;
    // Filling the struct with 0x5A first lets the memcmp catch any byte a refusing loader writes.
    std::memset(&image, 0x5A, sizeof image);
    GraphImage before = image;
    EXPECT_EQ(LoadImageFromStream(&stream, &image), -1) << name;
    EXPECT_EQ(std::memcmp(&image, &before, sizeof image), 0) << name;
  }
}

TEST(ImageDecoders, AFailedAllocationIsARefusalNeverACrash) {
  std::vector<DecodeCase> cases = AllCases();
  for (const DecodeCase& c : cases) {
    for (int allowed = 0; allowed < 3; ++allowed) {
      // With 0, 1 or 2 allocations allowed, a decode either fails or yields exactly the right
      // pixels, never a partial image; -1 lifts the limit again before any check.
      FailAllocationsAfter(allowed);
      std::optional<graphics::Image> image = DecodeBytes(c.file);
      FailAllocationsAfter(-1);
      if (image) {
        EXPECT_EQ(image->pixels, c.pixels) << c.name;
      }
    }
    // With no allocation allowed every case must fail, so each successful decode here needs at
    // least one allocation.
    FailAllocationsAfter(0);
    EXPECT_FALSE(DecodeBytes(c.file)) << c.name;
    FailAllocationsAfter(-1);
  }
}

// A decoder in the raw BGRA slot: it notes where the stream stood and wins.
std::int64_t positionSeen = -1;
int NotingDecoder(LoaderStream* stream, GraphImage* image) {
  // Records where the stream stood when this slot was reached, then returns a 1 by 1 opaque blue
  // ARGB image as a success.
  positionSeen = stream->tell(stream->file);
  void* pixels = AllocateMemory(4, __FILE__, __LINE__);
  std::uint32_t blue = 0xFF0000FF;
  std::memcpy(pixels, &blue, 4);
  *image = GraphImage{pixels, 1, 1, 4, {}};
  graphics::SetArgbFormat(&image->format);
  return 0;
}

TEST(ImageDecoders, DecodersRunInOrderEachOnTheRewoundStream) {
  // Slot 3 is put back before any ASSERT can return, so the table stays unchanged for later tests.
  ImageDecoder rawSlot = ImageLoaderTable[3];
  ImageLoaderTable[3] = NotingDecoder;
  std::optional<graphics::Image> fromTga = DecodeBytes(TgaCases()[0].file);
  std::optional<graphics::Image> fromPng = DecodeBytes(PngCases()[0].file);
  ImageLoaderTable[3] = rawSlot;
  ASSERT_TRUE(fromTga);
  EXPECT_EQ(fromTga->pixels, std::vector<std::uint32_t>{B}) << "the slot before TGA wins";
  // Position 0 shows the stream was rewound after the decoders in earlier slots read and refused
  // the TGA file.
  EXPECT_EQ(positionSeen, 0) << "BMP, JPEG and PNG read before it";
  ASSERT_TRUE(fromPng);
  // The PNG still decodes to its real pixels, so an earlier slot accepted it and the search
  // stopped there.
  EXPECT_EQ(fromPng->pixels, PngCases()[0].pixels) << "the first decoder that succeeds wins";
}

TEST(ImageDecoders, TrueColourFormatIsTwentyFourBitRgb) {
  GraphImage image{};
  // Packed 3-byte RGB with no alpha channel, red in the top byte.
  EXPECT_EQ(SetTrueColourFormat(&image), 0);
  const ColourFormat& f = image.format;
  EXPECT_EQ(f.bitsPerPixel, 24);
  EXPECT_EQ(f.bytesPerPixel, 3);
  EXPECT_EQ(f.redMask, 0xFF0000u);
  EXPECT_EQ(f.redShift, 16);
  EXPECT_EQ(f.greenMask, 0xFF00u);
  EXPECT_EQ(f.greenShift, 8);
  EXPECT_EQ(f.blueMask, 0xFFu);
  EXPECT_EQ(f.blueBits, 8);
  EXPECT_EQ(f.alphaMask, 0u);
  EXPECT_EQ(f.alphaBits, 0);
}

}  // namespace
}  // namespace vardel::test
