// Drawing on the screens: blend, transparency, clipping, stretching, boxes
// and the two draw targets.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "tests/platform/graphics_test_support.h"
#include "tests/platform/test_backends.h"

namespace vardel::test {
namespace {

// A mid grey of 0x40 in every channel, used as the background so a blend toward or away from it
// moves each channel visibly.
constexpr Colour kGrey = 0x404040;
constexpr Colour kRed = 0xFF0000;

// Each test starts on fresh screens with drawing aimed at the back screen, so BackPixel reads only
// what the test itself drew.
class Canvas : public testing::Test {
 protected:
  void SetUp() override {
    FreshScreens();
    SelectDrawTarget(kBackScreen);
  }
  // The whole back screen in one colour, blending off.
  static void Paint(Colour colour) {
    // Blending goes off first so the fill replaces every pixel whatever blend an earlier case or
    // step left in force.
    SetBlend(0, 0);
    DrawRectangle(0, 0, kScreenWidth, kScreenHeight, colour, 1);
  }
};

// What alpha blending should give, per channel, to within rounding.
int Blended(int source, int screen, int alpha) {
  // Rounds to the nearest integer; e.g. source 0xC8 (200), screen 0x40 (64), alpha 128 gives
  // (25600 + 8128) / 255 = 132.27, so 132.
  return int(std::lround((source * alpha + screen * (255 - alpha)) / 255.0));
}

// Red, green and blue may each differ by 1 to allow for rounding, while the top byte must be
// exactly 0.
void ExpectNear(std::uint32_t pixel, std::uint32_t expected, const char* what) {
  for (int shift : {16, 8, 0}) {
    EXPECT_NEAR(Channel(pixel, shift), Channel(expected, shift), 1) << what << " shift " << shift;
  }
  EXPECT_EQ(pixel >> 24, 0u) << what << ": the screen's top byte stays 0";
}

TEST_F(Canvas, BlendModesMixTheColourOverTheScreen) {
  struct Case {
    int mode, param;
    int expectedAlpha;
  };
  // Mode 0 is opaque whatever its parameter (77 still gives 255); mode 1 uses the parameter as
  // alpha, clamped to 0..255, so 300 acts as 255 and -5 as 0.
  const Case cases[] = {{0, 0, 255}, {0, 77, 255},  {1, 255, 255}, {1, 0, 0}, {1, 128, 128},
                        {1, 1, 1},   {1, 254, 254}, {1, 300, 255}, {1, -5, 0}};
  for (const Case& c : cases) {
    Paint(kGrey);
    ASSERT_EQ(SetBlend(c.mode, c.param), 0);
    // The 4 by 4 square covers x and y 0..3, so row 3 is its last painted row.
    DrawRectangle(0, 0, 4, 4, 0xC81E64, 1);
    std::uint32_t expected = std::uint32_t(Blended(0xC8, 0x40, c.expectedAlpha)) << 16 |
                             std::uint32_t(Blended(0x1E, 0x40, c.expectedAlpha)) << 8 |
                             std::uint32_t(Blended(0x64, 0x40, c.expectedAlpha));
    std::string what = "mode " + std::to_string(c.mode) + " param " + std::to_string(c.param);
    for (int i = 0; i < 4; ++i) ExpectNear(BackPixel(i, 3), expected, what.c_str());
    // At the two extreme alphas the result must be exact, not just within 1.
    if (c.expectedAlpha == 255) {
      EXPECT_EQ(BackPixel(3, 3), 0xC81E64u) << what;
    }
    if (c.expectedAlpha == 0) {
      EXPECT_EQ(BackPixel(3, 3), kGrey) << what;
    }
  }
}

// Blend mode 1 with alpha 0 makes drawing invisible, so the grey surviving after the refused mode
// 2 shows the earlier blend is still in force rather than reset to opaque.
TEST_F(Canvas, AnUnknownBlendModeIsRefusedAndTheBlendStays) {
  Paint(kGrey);
  SetBlend(1, 0);
  EXPECT_EQ(SetBlend(2, 255), -1);
  DrawRectangle(0, 0, 1, 1, kRed, 1);
  EXPECT_EQ(BackPixel(0, 0), kGrey);
}

// Each component is cut to its low byte: 0x1FF gives 0xFF, -1 gives 0xFF and 256 gives 0x00.
TEST_F(Canvas, MakeColourTakesTheLowEightBitsOfEachComponent) {
  EXPECT_EQ(MakeColour(255, 128, 1), 0xFF8001u);
  EXPECT_EQ(MakeColour(0x1FF, -1, 256), 0xFFFF00u);
}

TEST_F(Canvas, RectanglesCoverX1ToX2MinusOneAndClipToTheScreen) {
  struct Probe {
    int x, y;
    bool painted;
  };
  struct Case {
    int x1, y1, x2, y2;
    std::vector<Probe> probes;
  };
  // In order: a plain box, a start at INT_MIN clipped to 0, an end at INT_MAX clipped to 639 and
  // 479, a row running past both sides, a box wholly right of the screen, a zero-width box and a
  // reversed one; every case must return 0, and the last three paint nothing.
  const Case cases[] = {
      {10, 20, 13, 22, {{10, 20, true}, {12, 21, true}, {13, 21, false}, {12, 22, false}, {9, 20, false}}},
      {INT_MIN, INT_MIN, 1, 1, {{0, 0, true}, {1, 0, false}, {0, 1, false}}},
      {639, 479, INT_MAX, INT_MAX, {{639, 479, true}, {638, 479, false}}},
      {-5, 100, 2000, 101, {{0, 100, true}, {639, 100, true}, {0, 101, false}}},
      {700, 10, 800, 20, {}},
      {5, 5, 5, 9, {{5, 5, false}}},
      {50, 50, 40, 60, {{45, 55, false}, {50, 55, false}}},
  };
  for (const Case& c : cases) {
    // Black between cases, so a probe that should be unpainted reads 0.
    Paint(0);
    EXPECT_EQ(DrawRectangle(c.x1, c.y1, c.x2, c.y2, kRed, 1), 0);
    for (const Probe& p : c.probes) {
      EXPECT_EQ(BackPixel(p.x, p.y), p.painted ? kRed : 0u) << c.x1 << "," << c.y1 << " at " << p.x << "," << p.y;
    }
  }
}

TEST_F(Canvas, OnlyFilledRectanglesAreDrawn) {
  Paint(0);
  // A fill flag of 0 is refused with -1, and nothing is drawn, not even an outline, which the
  // probes from x 9 to 14 on the top row would catch.
  EXPECT_EQ(DrawRectangle(10, 10, 14, 13, kRed, 0), -1);
  for (int x = 9; x <= 14; ++x) EXPECT_EQ(BackPixel(x, 10), 0u) << x;
}

// Four pixels: opaque red, pure black, red at half alpha, the darkest grey.
std::vector<std::uint32_t> TransparencyRow() { return {0xFFFF0000, 0xFF000000, 0x80FF0000, 0xFF010101}; }

// Cases: transparency 1 drops the pure black pixel but not 0xFF010101 and applies the image alpha;
// transparency 0 draws black and draws the half-alpha red as full red; blend alpha 0 leaves
// everything grey; transparency 2 acts like 1.
TEST_F(Canvas, TransparencyDropsBlackAndUsesTheImagesAlphaTimesTheBlend) {
  int image = AddArgbImage(4, 1, TransparencyRow());
  struct Case {
    int transparent, alpha;
    std::uint32_t expected[4];
  };
  // Red is Blended(255, 64, 128) = 40768 / 255, about 160; green and blue are Blended(0, 64, 128)
  // = 8128 / 255, about 32, and multiplying by 0x0101 puts that value in both.
  const std::uint32_t halfRed =
      std::uint32_t(Blended(0xFF, 0x40, 0x80)) << 16 | std::uint32_t(Blended(0, 0x40, 0x80)) * 0x0101;
  const Case cases[] = {
      {1, 255, {kRed, kGrey, halfRed, 0x010101}},
      {0, 255, {kRed, 0, kRed, 0x010101}},
      {1, 0, {kGrey, kGrey, kGrey, kGrey}},
      {2, 255, {kRed, kGrey, halfRed, 0x010101}},
  };
  for (const Case& c : cases) {
    Paint(kGrey);
    SetBlend(1, c.alpha);
    ASSERT_EQ(DrawImageAt(100, 50, image, c.transparent), 0);
    for (int i = 0; i < 4; ++i) ExpectNear(BackPixel(100 + i, 50), c.expected[i], "transparency case");
  }
}

TEST_F(Canvas, TheImagesAlphaAndTheBlendMultiply) {
  int image = AddArgbImage(1, 1, {0x80FFFFFF});
  Paint(0);
  SetBlend(1, 128);
  DrawImageAt(0, 0, image, 1);
  // The effective alpha is 0x80 * 128 / 255 = 16384 / 255 = 64 in integer division, and
  // Blended(255, 0, 64) is 16320 / 255 = 64, so red reads about 64.
  int expected = Blended(0xFF, 0, 0x80 * 128 / 255);
  EXPECT_NEAR(Channel(BackPixel(0, 0), 16), expected, 1);
}

// An opaque image whose pixels, row after row, have the colours 1, 2, 3 and on.
int NumberedImage(int width, int height) {
  // Pixel (x, y) gets colour y * width + x + 1, never 0, so every pixel drawn onto the black
  // screen can be told apart from it and traced back to its source position.
  std::vector<std::uint32_t> pixels(std::size_t(width) * height);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000 | std::uint32_t(i + 1);
  return AddArgbImage(width, height, pixels);
}

TEST_F(Canvas, ImagesClipAtEveryEdgeWhereverTheyStand) {
  int image = NumberedImage(4, 4);
  Paint(0);
  SetBlend(0, 0);
  DrawImageAt(-2, -3, image, 0);
  // At (-2, -3) screen (0, 0) shows image pixel (2, 3) = 3 * 4 + 2 + 1 = 15 and screen (1, 0)
  // shows pixel (3, 3) = 16; screen (2, 0) lies past the image's right edge.
  EXPECT_EQ(BackPixel(0, 0), 15u);  // image pixel (2, 3)
  EXPECT_EQ(BackPixel(1, 0), 16u);
  EXPECT_EQ(BackPixel(2, 0), 0u);
  EXPECT_EQ(BackPixel(0, 1), 0u);
  DrawImageAt(638, 478, image, 1);
  EXPECT_EQ(BackPixel(638, 478), 1u);
  // Drawn at (638, 478), only the top-left 2 by 2 is visible; screen (639, 479) is image pixel (1,
  // 1) = 1 * 4 + 1 + 1 = 6.
  EXPECT_EQ(BackPixel(639, 479), 6u);
  // Each position puts the whole 4-pixel image off the screen, -4 exactly one width to the left,
  // so every call returns 0 and (10, 10) stays black.
  for (int x : {INT_MIN, -4, 640, INT_MAX}) {
    EXPECT_EQ(DrawImageAt(x, 10, image, 0), 0);
    EXPECT_EQ(DrawImageAt(10, x, image, 1), 0);
  }
  EXPECT_EQ(BackPixel(10, 10), 0u);
}

TEST_F(Canvas, StretchingFillsTheBoxExceptItsRightAndBottomEdges) {
  int image = NumberedImage(2, 2);
  Paint(0);
  SetBlend(0, 0);
  // The 4 by 4 box from a 2 by 2 image gives each source pixel a 2 by 2 block, and, as with
  // rectangles, column 14 and row 24 are not covered.
  ASSERT_EQ(DrawImageStretched(10, 20, 14, 24, image, 0), 0);
  const std::uint32_t expected[5][5] = {
      {1, 1, 2, 2, 0}, {1, 1, 2, 2, 0}, {3, 3, 4, 4, 0}, {3, 3, 4, 4, 0}, {0, 0, 0, 0, 0}};
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(BackPixel(10 + x, 20 + y), expected[y][x]) << x << "," << y;
  }
  EXPECT_EQ(BackPixel(9, 20), 0u);
}

TEST_F(Canvas, StretchingShrinksAndClipsAgainstTheWholeBox) {
  int image = NumberedImage(8, 1);
  Paint(0);
  SetBlend(0, 0);
  // Screen x samples source 2x, whose colour is 2x + 1.
  DrawImageStretched(0, 0, 4, 1, image, 0);  // every second source pixel
  for (int x = 0; x < 4; ++x) EXPECT_EQ(BackPixel(x, 0), std::uint32_t(2 * x + 1)) << x;
  // The box is 16 wide, so each source pixel spans 2 screen pixels; screen x 0 is box column 8,
  // source pixel 4, colour 5, giving x / 2 + 5.
  DrawImageStretched(-8, 1, 8, 2, image, 0);  // twice as wide, left half off the screen
  for (int x = 0; x < 8; ++x) EXPECT_EQ(BackPixel(x, 1), std::uint32_t(x / 2 + 5)) << x;
  // A zero-width box, a reversed box and one whose width, INT_MAX minus INT_MIN, does not fit in
  // an int must each still return 0.
  for (auto box : {std::array{5, 5, 5, 9}, std::array{9, 5, 5, 9}, std::array{INT_MIN, INT_MIN, INT_MAX, INT_MAX}}) {
    EXPECT_EQ(DrawImageStretched(box[0], box[1], box[2], box[3], image, 1), 0);
  }
}

TEST_F(Canvas, AStretchedImageKeepsTransparencyAndTheBlend) {
  int image = AddArgbImage(2, 1, {0xFFFF0000, 0xFF000000});
  Paint(kGrey);
  SetBlend(1, 255);
  // Columns 0 and 1 come from red, columns 2 and 3 from the black pixel, which transparency drops,
  // leaving grey.
  DrawImageStretched(0, 0, 4, 2, image, 1);
  EXPECT_EQ(BackPixel(1, 1), kRed);
  EXPECT_EQ(BackPixel(2, 1), kGrey);
  SetBlend(1, 0);
  // With transparency off and alpha 0, even the black source pixel leaves the grey untouched.
  DrawImageStretched(0, 0, 4, 2, image, 0);
  EXPECT_EQ(BackPixel(2, 1), kGrey);
}

TEST_F(Canvas, MissingAndReleasedImagesDrawNothing) {
  int image = AddArgbImage(1, 1, {0xFFFF0000});
  Paint(kGrey);
  ASSERT_EQ(ReleaseImage(image, 0), 0);
  // Besides the released handle, -1, 0 and 1 << 30 are never handed out here; both draw calls and
  // a second release refuse each one with -1.
  for (int handle : {-1, 0, image, 1 << 30}) {
    EXPECT_EQ(DrawImageAt(0, 0, handle, 0), -1);
    EXPECT_EQ(DrawImageStretched(0, 0, 10, 10, handle, 0), -1);
    EXPECT_EQ(ReleaseImage(handle, 0), -1);
  }
  EXPECT_EQ(BackPixel(0, 0), kGrey);
}

TEST_F(Canvas, AReleasedHandleValueIsNeverHandedOutAgain) {
  int first = AddArgbImage(1, 1, {0xFFFFFFFF});
  ReleaseImage(first, 0);
  int second = AddArgbImage(1, 1, {0xFFFFFFFF});
  // Handles are positive and a new image gets a larger value than the released one.
  EXPECT_GT(first, 0);
  EXPECT_GT(second, first);
}

TEST_F(Canvas, PresentingShowsTheBackScreenWhichKeepsItsContent) {
  // Kept by reference so later presents appear in it; it records the top-left pixel of each frame
  // shown.
  const std::vector<std::uint32_t>& shown = InstallTestBackend().shownFirstPixels;
  Paint(kRed);
  // Drawing on the back screen leaves the front black until a present.
  EXPECT_EQ(FrontPixel(0, 0), 0u);
  ASSERT_EQ(PresentFrame(), 0);
  EXPECT_EQ(shown, std::vector<std::uint32_t>{kRed});
  EXPECT_EQ(FrontPixel(639, 479), kRed);
  EXPECT_EQ(BackPixel(639, 479), kRed);
  // Presenting copies back to front without clearing the back, and does not count as a front
  // change.
  EXPECT_FALSE(TakeFrontChanged()) << "what was presented is already shown";
  DrawRectangle(0, 0, 1, 1, kGrey, 1);
  PresentFrame();
  EXPECT_EQ(shown.back(), kGrey);
}

// Clears, presents and drawing on either screen in every order: what each
// screen holds at a drawn pixel (0, 0) and an untouched one (5, 5), and
// the top-left pixel of every frame shown.
TEST_F(Canvas, EachScreenHoldsWhatWasDrawnOnItWhateverTheOrder) {
  struct Case {
    const char* steps;  // P paint red, c clear, p present, f front, b back, d a grey dot at (0, 0)
    std::uint32_t front00, front55, back00, back55;
    std::vector<std::uint32_t> shown;
  };
  // E.g. "Ppfd" puts the grey dot on the front only; "Ppcp" clears the back and then shows black;
  // "Ppfc" clears only the front; "Ppfdbp" has the second present cover the front's grey dot with
  // the back's red.
  const Case cases[] = {
      {"Ppd", kRed, kRed, kGrey, kRed, {kRed}},
      {"Ppfd", kGrey, kRed, kRed, kRed, {kRed}},
      {"Ppcp", 0, 0, 0, 0, {kRed, 0}},
      {"Ppp", kRed, kRed, kRed, kRed, {kRed, kRed}},
      {"Pcd", 0, 0, kGrey, 0, {}},
      {"Ppfc", 0, 0, kRed, kRed, {kRed}},
      {"Ppcfd", kGrey, kRed, 0, 0, {kRed}},
      {"Ppfdbp", kRed, kRed, kRed, kRed, {kRed, kRed}},
      {"Ppdp", kGrey, kRed, kGrey, kRed, {kRed, kGrey}},
      {"PpcPp", kRed, kRed, kRed, kRed, {kRed, kRed}},
  };
  for (const Case& c : cases) {
    // Each case needs fresh screens, the back target and a new backend record, since the expected
    // shown lists start empty.
    FreshScreens();
    SelectDrawTarget(kBackScreen);
    const std::vector<std::uint32_t>& shown = InstallTestBackend().shownFirstPixels;
    for (const char* step = c.steps; *step; ++step) {
      switch (*step) {
        case 'P': Paint(kRed); break;
        case 'c': ClearFrame(); break;
        case 'p': PresentFrame(); break;
        case 'f': SelectDrawTarget(kFrontScreen); break;
        case 'b': SelectDrawTarget(kBackScreen); break;
        case 'd':
          // Blending off so the dot is exactly grey.
          SetBlend(0, 0);
          DrawRectangle(0, 0, 1, 1, kGrey, 1);
          break;
      }
    }
    EXPECT_EQ(FrontPixel(0, 0), c.front00) << c.steps;
    EXPECT_EQ(FrontPixel(5, 5), c.front55) << c.steps;
    EXPECT_EQ(BackPixel(0, 0), c.back00) << c.steps;
    EXPECT_EQ(BackPixel(5, 5), c.back55) << c.steps;
    EXPECT_EQ(shown, c.shown) << c.steps;
  }
}

TEST_F(Canvas, DrawingOnTheFrontScreenShowsThereAndMarksItChanged) {
  EXPECT_EQ(SelectDrawTarget(kFrontScreen), 0);
  DrawRectangle(0, 0, 2, 2, kRed, 1);
  EXPECT_EQ(FrontPixel(1, 1), kRed);
  EXPECT_EQ(BackPixel(1, 1), 0u);
  // Reading the changed flag also resets it, so a second read without new front drawing is false.
  EXPECT_TRUE(TakeFrontChanged());
  EXPECT_FALSE(TakeFrontChanged());
  ClearFrame();
  EXPECT_EQ(FrontPixel(1, 1), 0u);
  EXPECT_TRUE(TakeFrontChanged());
  EXPECT_EQ(SelectDrawTarget(kBackScreen), 0);
  // Drawing on the back screen does not set the front's changed flag.
  DrawRectangle(0, 0, 2, 2, kRed, 1);
  EXPECT_FALSE(TakeFrontChanged());
}

TEST_F(Canvas, AnUnknownTargetIsRefusedAndTheTargetStays) {
  EXPECT_EQ(SelectDrawTarget(-3), -1);
  // Neither -3 nor 0 names a screen; after both refusals drawing still lands on the back screen.
  EXPECT_EQ(SelectDrawTarget(0), -1);
  DrawRectangle(0, 0, 1, 1, kRed, 1);
  EXPECT_EQ(BackPixel(0, 0), kRed);
}

TEST_F(Canvas, ClearFrameBlackensOnlyTheCurrentTarget) {
  Paint(kRed);
  ClearFrame();
  // With the back screen as target the whole screen is blackened, checked at its centre and its
  // last pixel.
  EXPECT_EQ(BackPixel(320, 240), 0u);
  EXPECT_EQ(BackPixel(639, 479), 0u);
}

}  // namespace
}  // namespace vardel::test
