/*
 * Checks DecodeBgraImage on files made of a "BGRA" signature, three 32-bit little-endian fields
 * and the pixel bytes. Every file is placed loose, in a stored archive and in a compressed
 * archive, and then read through the archive-aware file functions. Decoded images must come out as
 * 32-bit pixels with an 8-bit alpha in the top byte. Refused files must leave the target image
 * byte for byte as it was. Failed allocations must leave no pixel buffer behind.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "archive/bgra_image.h"
#include "archive/file_functions.h"
#include "platform/base/memory.h"
#include "platform/graphics/image_loader.h"
#include "tests/archive/archive_fixture.h"

namespace {

using namespace archive_test;
using archive_test::PrintTo;

// Each field is written lowest byte first, so the header is 16 bytes. For example, width 2 gives
// 02 00 00 00.
Bytes Bgra(std::uint32_t depth, std::int32_t width, std::int32_t height, const Bytes& pixels) {
  Bytes file = BytesOf("BGRA");
  for (std::uint32_t field : {depth, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)}) {
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(field >> (8 * i)));
  }
  file.insert(file.end(), pixels.begin(), pixels.end());
  return file;
}

constexpr std::uint32_t k8 = 0x08080808;
constexpr std::uint32_t k16 = 0x10101010;

// Decodes through the archive-aware file operations, as the platform's
// image loader does; tell and seek are left out to show they are not used.
int Decode(const char* path, GraphImage* image) {
  // FileOpen answers 0 when the path cannot be opened.
  const FileHandle file = FileOpen(path, 0, 1, 0);
  EXPECT_NE(file, 0u) << path;
  LoaderStream stream{file, nullptr, nullptr, FileRead, FileAtEnd, FileIdle, FileClose};
  const int result = DecodeBgraImage(&stream, image);
  // The decoder does not close the stream, so the handle is closed here.
  FileClose(file);
  return result;
}

Bytes PixelsOf(const GraphImage& image) {
  const auto* pixels = static_cast<const std::uint8_t*>(image.pixels);
  // Copies pitch times height bytes, which includes any row padding the decoder reports.
  return Bytes(pixels, pixels + static_cast<std::size_t>(image.pitch) * image.height);
}

class BgraImage : public ArchiveTest {
 protected:
  // A pixel buffer left by the last decode is freed before the base fixture tears down the folder.
  void TearDown() override {
    if (image_.pixels != nullptr) FreeMemory(image_.pixels);
    ArchiveTest::TearDown();
  }
  // Each file both loose and inside an archive, stored and compressed.
  void writeEverywhere(const char* name, const Bytes& file) {
    folder_.write(name, file);
    PackEntry stored = PackFile(name, file);
    stored.compression = vardel::pack::PackCompression::Never;
    PackEntry compressed = PackFile(name, file);
    compressed.compression = vardel::pack::PackCompression::Always;
    folder_.writeArchive("stored.dxa", PackFolder("", {stored}));
    folder_.writeArchive("packed.dxa", PackFolder("", {compressed}));
  }
  static std::vector<std::string> everywhere(const char* name) {
    return {name, std::string("stored/") + name, std::string("packed/") + name};
  }

  GraphImage image_{};
};

struct DecodedCase {
  const char* label;
  Bytes file;
  int width, height;
  Bytes pixels;
};

class DecodedImages : public BgraImage, public ::testing::WithParamInterface<DecodedCase> {};

TEST_P(DecodedImages, FillTheImageAsThirtyTwoBitPixelsWithAlpha) {
  const DecodedCase& c = GetParam();
  writeEverywhere("image.bgra", c.file);
  for (const std::string& path : everywhere("image.bgra")) {
    // Each path decodes into a fresh image, and the previous path's pixels are freed first.
    if (image_.pixels != nullptr) FreeMemory(image_.pixels);
    image_ = GraphImage{};
    ASSERT_EQ(Decode(path.c_str(), &image_), 0) << path;
    EXPECT_EQ(image_.width, c.width);
    EXPECT_EQ(image_.height, c.height);
    EXPECT_EQ(image_.pitch, c.width * 4);
    EXPECT_EQ(PixelsOf(image_), c.pixels) << path;
    const ColourFormat& f = image_.format;
    EXPECT_EQ(f.bitsPerPixel, 32);
    EXPECT_EQ(f.bytesPerPixel, 4);
    EXPECT_EQ(f.redMask, 0x00FF0000u);
    EXPECT_EQ(f.greenMask, 0x0000FF00u);
    EXPECT_EQ(f.blueMask, 0x000000FFu);
    EXPECT_EQ(f.alphaBits, 8);
    EXPECT_EQ(f.alphaShift, 24);
    EXPECT_EQ(f.alphaMask, 0xFF000000u);
  }
}

// Eight-bit bytes pass through four per pixel. Sixteen-bit samples are little-endian pairs of
// which only the high byte is kept, so 0x34, 0x12 gives 0x12. Rows are stored top first, and bytes
// past the last row are ignored.
INSTANTIATE_TEST_SUITE_P(
    Files, DecodedImages,
    ::testing::Values(DecodedCase{"eight_bit",
                                  Bgra(k8, 2, 1, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80}),
                                  2,
                                  1,
                                  {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80}},
                      DecodedCase{"sixteen_bit_keeps_high_bytes",
                                  Bgra(k16, 1, 1, {0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A, 0xF0, 0xDE}),
                                  1,
                                  1,
                                  {0x12, 0x56, 0x9A, 0xDE}},
                      DecodedCase{"first_row_is_the_top",
                                  Bgra(k16, 1, 2, {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8}),
                                  1,
                                  2,
                                  {1, 2, 3, 4, 5, 6, 7, 8}},
                      DecodedCase{"extra_bytes_ignored", Bgra(k8, 1, 1, {1, 2, 3, 4, 9, 9, 9}), 1, 1, {1, 2, 3, 4}}),
    ::testing::PrintToStringParamName());

struct RefusedCase {
  const char* label;
  Bytes file;
};

class RefusedImages : public BgraImage, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedImages, LeaveTheImageUntouched) {
  writeEverywhere("image.bgra", GetParam().file);
  for (const std::string& path : everywhere("image.bgra")) {
    // The image is filled with 0x5A and compared as raw bytes, so any field the decoder writes
    // before failing shows up.
    GraphImage image;
    std::memset(&image, 0x5A, sizeof image);
    const GraphImage before = image;
    EXPECT_EQ(Decode(path.c_str(), &image), -1) << path;
    EXPECT_EQ(std::memcmp(&image, &before, sizeof image), 0) << path;
  }
}

// Drops the last bytes of a file.
Bytes Cut(Bytes file, std::size_t bytes) {
  file.erase(file.end() - static_cast<long>(bytes), file.end());
  return file;
}

Bytes WithByte(Bytes file, std::size_t at, std::uint8_t value) {
  file[at] = value;
  return file;
}

// The header needs 16 bytes, so 15 is refused, and every byte of the four-byte signature and depth
// code is checked. An 8-bit 2x2 image needs 16 pixel bytes, so 15 is refused. 65536 x 65536 pixels
// at 4 bytes is 2^34 bytes, which does not fit 32 bits. A 16-bit row of 0x20000000 pixels at 8
// bytes each is 2^32 bytes, although its 2^31-byte pixel buffer would fit.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedImages,
    ::testing::Values(RefusedCase{"fifteen_bytes", Cut(Bgra(k8, 1, 1, {}), 1)},
                      RefusedCase{"signature", WithByte(Bgra(k8, 1, 1, {1, 2, 3, 4}), 3, 'B')},
                      RefusedCase{"depth_code", WithByte(Bgra(k8, 1, 1, {1, 2, 3, 4}), 5, 0x09)},
                      RefusedCase{"eight_bit_one_byte_short", Cut(Bgra(k8, 2, 2, Bytes(16, 7)), 1)},
                      RefusedCase{"sixteen_bit_last_row_one_byte_short", Cut(Bgra(k16, 2, 2, Bytes(32, 7)), 1)},
                      RefusedCase{"zero_width", Bgra(k8, 0, 5, {})},
                      RefusedCase{"negative_height", Bgra(k8, 5, -1, Bytes(20, 7))},
                      RefusedCase{"pixel_buffer_beyond_32_bits", Bgra(k8, 0x10000, 0x10000, {})},
                      RefusedCase{"row_buffer_beyond_32_bits", Bgra(k16, 0x20000000, 1, {})}),
    ::testing::PrintToStringParamName());

// Unlike Decode, this stream supplies tell and seek and goes through the platform loader's own
// table.
TEST_F(BgraImage, PlatformLoaderTriesItFourth) {
  EXPECT_EQ(ImageLoaderTable[3], &DecodeBgraImage);
  writeEverywhere("image.bgra", Bgra(k8, 1, 1, {1, 2, 3, 4}));
  const FileHandle file = FileOpen("packed/image.bgra", 0, 1, 0);
  LoaderStream stream{file, FileTell, FileSeek, FileRead, FileAtEnd, FileIdle, FileClose};
  ASSERT_EQ(LoadImageFromStream(&stream, &image_), 0);
  EXPECT_EQ(PixelsOf(image_), (Bytes{1, 2, 3, 4}));
  FileClose(file);
}

// Either failure must free what was already allocated and leave the image's pixels null.
TEST_F(BgraImage, FailedAllocationsFreeWhatWasAllocated) {
  folder_.write("deep.bgra", Bgra(k16, 2, 2, Bytes(32, 7)));
  for (int allowed : {1, 2}) {  // after the file record: the pixels, then the row buffer
    GraphImage image{};
    vardel::FailAllocationsAfter(allowed);
    EXPECT_EQ(Decode("deep.bgra", &image), -1) << allowed;
    vardel::FailAllocationsAfter(-1);
    EXPECT_EQ(image.pixels, nullptr);
  }
}

}  // namespace
