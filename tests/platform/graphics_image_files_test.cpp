// Images loaded by path through the file layer, and cut into tiles.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/base/base.h"
#include "tests/platform/files_test_folder.h"
#include "tests/platform/graphics_image_files.h"
#include "tests/platform/graphics_test_support.h"

namespace vardel::test {
namespace {

// The colour of each 32-row band from the top; tile row i should show kBands[i].
constexpr std::uint32_t kBands[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};

// A 24-bit BMP, top row first, of 0x00RRGGBB pixels; widths of a multiple of 4.
std::string TopDownBmp(int width, int height, const std::vector<std::uint32_t>& pixels) {
  std::string rows;
  for (int y = 0; y < height; ++y) {
    rows += Bgr({pixels.begin() + y * width, pixels.begin() + (y + 1) * width});
    // Pads each row to four bytes: width 19 gives 57 bytes plus 3, width 2 gives 6 plus 2.
    rows.append((4 - width * 3 % 4) % 4, '\0');
  }
  return BmpFile({.width = width, .height = -height}, rows);
}

// Four bands of 32 rows, one colour each, like the page icon's frames.
std::string BandedBmp(int width) {
  std::vector<std::uint32_t> pixels;
  // Each band is width * 32 copies of its colour, so 4 bands make the 128 rows.
  for (std::uint32_t band : kBands) pixels.insert(pixels.end(), std::size_t(width) * 32, band);
  return TopDownBmp(width, 128, pixels);
}

class ImageFiles : public testing::Test {
 protected:
  void SetUp() override {
    FreshScreens();
    // Blend is set to 0, 0 before every test, so images draw as they are.
    SetBlend(0, 0);
  }
  // The image's top-left pixel as drawn on a black screen.
  static std::uint32_t DrawnColour(int image) {
    ClearFrame();
    DrawImageAt(0, 0, image, 0);
    return BackPixel(0, 0);
  }
  TestFolder folder_;
};

TEST_F(ImageFiles, AFileIsDecodedByItsContentWhateverItsName) {
  // A BMP under a .dat name and a TGA under a .png name, so only the content can tell the loader
  // the format.
  folder_.write("system/01.dat", TopDownBmp(2, 1, {0x123456, 0xABCDEF}));
  folder_.write("system/pic.png", TgaFile({}, Bgr({0x00FF00})));
  int bmp = LoadImageFile("system/01.dat", 0);
  int tga = LoadImageFile("system/pic.png", 0);
  ASSERT_GT(bmp, 0);
  ASSERT_GT(tga, 0);
  EXPECT_NE(bmp, tga);
  DrawImageAt(10, 10, bmp, 0);
  // The second pixel of the 2 by 1 image drawn at (10, 10) lands at (11, 10).
  EXPECT_EQ(BackPixel(11, 10), 0xABCDEFu);
  EXPECT_EQ(DrawnColour(tga), 0x00FF00u);
}

TEST_F(ImageFiles, MissingOrDamagedFilesGiveMinusOneWithoutAWord) {
  // Begins with the BMP magic, but the rest is not a header.
  folder_.write("bad.dat", "BM this is not a bitmap");
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadImageFile("missing.png", 0), -1);
  EXPECT_EQ(LoadImageFile("bad.dat", 0), -1);
  EXPECT_EQ(LoadImageFile("", 0), -1);
  EXPECT_EQ(LoadImageFile(nullptr, 0), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The plain file operations, counted.
struct FileCounts {
  int opens = 0, closes = 0;
  std::array<int, 3> lastFlags{};
};
// CountingOpen and CountingClose are plain functions put in the table, so they reach the counts
// only through this global.
FileCounts counts;

FileHandle CountingOpen(const char* path, int cacheFlag, int blockRead, int asyncFlag) {
  ++counts.opens;
  counts.lastFlags = {cacheFlag, blockRead, asyncFlag};
  return PlainFileFunctions().open(path, cacheFlag, blockRead, asyncFlag);
}

int CountingClose(FileHandle file) {
  ++counts.closes;
  return PlainFileFunctions().close(file);
}

TEST_F(ImageFiles, EveryLoadOpensThroughTheActiveFileOperationsAndClosesWhatItOpened) {
  folder_.write("good.dat", BandedBmp(4));
  folder_.write("bad.dat", "BM this is not a bitmap");
  FileFunctionTable counting = PlainFileFunctions();
  counting.open = CountingOpen;
  counting.close = CountingClose;
  InstallFileFunctions(counting);
  int handles[4];
  for (const char* path : {"good.dat", "bad.dat", "missing.dat"}) {
    counts = {};
    LoadImageFile(path, 0);
    LoadImageTiles(path, 4, 1, 4, 4, 32, handles, 0);
    // One open for LoadImageFile and one for LoadImageTiles, even when the file is missing.
    EXPECT_EQ(counts.opens, 2) << path;
    // A missing file opens nothing, so nothing is closed.
    EXPECT_EQ(counts.closes, path == std::string("missing.dat") ? 0 : 2) << path;
    EXPECT_EQ(counts.lastFlags, (std::array{0, 1, 0})) << path;
  }
  // Puts the plain operations back so later tests are not counted.
  InstallFileFunctions(PlainFileFunctions());
}

TEST_F(ImageFiles, TilesAreTakenRowByRowEachItsOwnImage) {
  folder_.write("system/book.png", BandedBmp(19));
  int frames[4];
  // A 19 by 128 image cut 1 across and 4 down into tiles of 19 by 32, one per band.
  ASSERT_EQ(LoadImageTiles("system/book.png", 4, 1, 4, 19, 32, frames, 0), 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(DrawnColour(frames[i]), kBands[i]) << i;
    ClearFrame();
    DrawImageAt(0, 0, frames[i], 0);
    EXPECT_EQ(BackPixel(18, 31), kBands[i]) << i;
    EXPECT_EQ(BackPixel(19, 31), 0u) << "each frame is 19 wide";
    EXPECT_EQ(BackPixel(18, 32), 0u) << "and 32 high";
  }
  ReleaseImage(frames[0], 0);
  EXPECT_EQ(DrawnColour(frames[1]), kBands[1]) << "releasing one tile leaves the others";

  folder_.write("grid.dat", BandedBmp(4));
  int grid[3];
  // Tiles of 2 by 64 from a 4-wide image: grid[0] is x 0 to 1 and grid[1] is x 2 to 3, both in
  // rows 0 to 63 (band 0); grid[2] starts at row 64, in band 2.
  ASSERT_EQ(LoadImageTiles("grid.dat", 3, 2, 2, 2, 64, grid, 0), 0);
  EXPECT_EQ(DrawnColour(grid[0]), kBands[0]);
  EXPECT_EQ(DrawnColour(grid[1]), kBands[0]) << "the second tile of the first row";
  EXPECT_EQ(DrawnColour(grid[2]), kBands[2]) << "the first tile of the second row";
}

TEST_F(ImageFiles, AFailedTileLoadFillsEveryHandleWithMinusOne) {
  folder_.write("small.dat", BandedBmp(19));
  struct Case {
    const char* path;
    int count, across, down, width, height;
  };
  // In turn: no file; tiles wider than 19; 5 by 32 rows beyond 128; 3 rows giving fewer than 4
  // tiles; zero width; negative down.
  const Case cases[] = {
      {"missing.dat", 4, 1, 4, 19, 32}, {"small.dat", 4, 1, 4, 20, 32}, {"small.dat", 4, 1, 5, 19, 32},
      {"small.dat", 4, 1, 3, 19, 32},   {"small.dat", 4, 1, 4, 0, 32},  {"small.dat", 4, 1, -4, 19, 32},
  };
  for (const Case& c : cases) {
    // Filled with 7 so any handle left unwritten shows.
    int handles[4] = {7, 7, 7, 7};
    EXPECT_EQ(LoadImageTiles(c.path, c.count, c.across, c.down, c.width, c.height, handles, 0), -1);
    for (int handle : handles) EXPECT_EQ(handle, -1) << c.path << " " << c.down << " " << c.width;
  }
  int untouched = 7;
  // A count of 0 fails without writing the handle.
  EXPECT_EQ(LoadImageTiles("small.dat", 0, 1, 1, 19, 32, &untouched, 0), -1);
  EXPECT_EQ(untouched, 7);
  EXPECT_EQ(LoadImageTiles("small.dat", 1, 1, 1, 19, 32, nullptr, 0), -1);
}

}  // namespace
}  // namespace vardel::test
