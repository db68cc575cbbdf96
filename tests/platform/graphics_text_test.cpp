// Text in the default font: where it lands and how it is drawn.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/graphics/font.h"
#include "tests/platform/graphics_test_support.h"

namespace vardel::test {
namespace {

constexpr const char* kA = "\x82\xA0";  // あ in Shift-JIS
constexpr Colour kWhite = 0xFFFFFF;

// The box around every pixel that is not black.
struct Ink {
  // Starts inverted so the first ink pixel sets all four sides; right and bottom are one past the
  // last ink pixel.
  int left = kScreenWidth, top = kScreenHeight, right = 0, bottom = 0;
  int pixels = 0;
  bool empty() const { return pixels == 0; }
};

Ink InkOnBack() {
  Ink ink;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (BackPixel(x, y) == 0) continue;
      // Rebuilds the box to include (x, y) and counts the pixel.
      ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1), std::max(ink.bottom, y + 1),
             ink.pixels + 1};
    }
  }
  return ink;
}

std::set<std::uint32_t> ColoursOnBack() {
  std::set<std::uint32_t> colours;
  // Black is in the set too, since every pixel of the back screen is inserted.
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) colours.insert(graphics::BackPixels()[i]);
  return colours;
}

class Text : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(graphics::OpenDefaultFont()) << "the default font (fonts-ipafont-gothic) is needed";
    FreshScreens();
    // Size 24, rendering 2 and weight 1 are the starting style that the tests measure against.
    SetTextSize(24);
    SetTextRendering(2);
    SetTextWeight(1);
    SetBlend(0, 0);
  }
  // Clears the back screen, draws, expects 0 from DrawTextAt and measures the ink.
  static Ink Draw(int x, int y, const char* text, Colour colour = kWhite, Colour edge = 0) {
    ClearFrame();
    EXPECT_EQ(DrawTextAt(x, y, text, colour, edge), 0);
    return InkOnBack();
  }
};

TEST_F(Text, TextStandsBelowAndRightOfItsTopLeftCorner) {
  Ink ink = Draw(100, 200, kA);
  ASSERT_FALSE(ink.empty());
  EXPECT_GE(ink.left, 100);
  EXPECT_GE(ink.top, 200);
  EXPECT_LE(ink.right, 100 + 24);
  // Allows two rows below the size.
  EXPECT_LE(ink.bottom, 200 + 24 + 2);
  EXPECT_LT(ink.top, 200 + 6) << "a full-height character starts near the top";
}

TEST_F(Text, MovingTheCornerMovesTheTextByAsMuch) {
  Ink first = Draw(50, 60, kA);
  Ink second = Draw(71, 93, kA);
  EXPECT_EQ(second.left - first.left, 21);
  EXPECT_EQ(second.top - first.top, 33);
  EXPECT_EQ(second.pixels, first.pixels);
}

TEST_F(Text, CharactersFollowEachOtherByTheirAdvance) {
  Ink one = Draw(10, 10, kA);
  Ink two = Draw(10, 10, "\x82\xA0\x82\xA0");
  // Two characters end 24 pixels further right than one at size 24.
  EXPECT_EQ(two.right - one.right, 24) << "a full-width character advances by the size";
  Ink narrow = Draw(10, 10, "ii");
  Ink single = Draw(10, 10, "i");
  EXPECT_EQ(narrow.right - single.right, 12) << "a half-width one by half of it";
}

TEST_F(Text, TheSizeScalesTheText) {
  Ink small = Draw(0, 0, kA);
  SetTextSize(48);
  Ink large = Draw(0, 0, kA);
  // Within three pixels, to allow for rounding.
  EXPECT_NEAR(large.right - large.left, 2 * (small.right - small.left), 3);
  EXPECT_NEAR(large.bottom - large.top, 2 * (small.bottom - small.top), 3);
  EXPECT_EQ(SetTextSize(0), -1);
  EXPECT_EQ(SetTextSize(-3), -1);
  // Both refused sizes leave 48 in force.
  EXPECT_EQ(Draw(0, 0, kA).pixels, large.pixels) << "a refused size changes nothing";
}

TEST_F(Text, AntiAliasingGivesGreyEdgesAndMonochromeDoesNot) {
  Draw(0, 0, kA, 0x00FF00);
  std::set<std::uint32_t> smooth = ColoursOnBack();
  EXPECT_TRUE(smooth.count(0x00FF00)) << "full coverage is the colour itself";
  EXPECT_GT(smooth.size(), 3u);
  SetTextRendering(0);
  Draw(0, 0, kA, 0x00FF00);
  // Monochrome leaves only black and the colour itself.
  EXPECT_EQ(ColoursOnBack(), (std::set<std::uint32_t>{0, 0x00FF00}));
}

TEST_F(Text, TheBlendScalesTheText) {
  SetTextRendering(0);
  SetBlend(1, 128);
  Draw(0, 0, kA, kWhite);
  // Blend 128 on white gives 0x80 in each channel; monochrome makes every ink pixel the same.
  EXPECT_EQ(ColoursOnBack(), (std::set<std::uint32_t>{0, 0x808080}));
  SetBlend(1, 0);
  EXPECT_TRUE(Draw(0, 0, kA).empty());
}

TEST_F(Text, TheEdgeColourDrawsNoEdge) {
  Ink plain = Draw(100, 100, kA, kWhite);
  Ink edged = Draw(100, 100, kA, kWhite, 0xFF0000);
  EXPECT_EQ(edged.pixels, plain.pixels);
  EXPECT_EQ(edged.left, plain.left);
  EXPECT_FALSE(ColoursOnBack().count(0xFF0000));
}

TEST_F(Text, AHeavierWeightDrawsMoreInk) {
  Ink regular = Draw(0, 0, kA);
  SetTextWeight(5);
  EXPECT_GT(Draw(0, 0, kA).pixels, regular.pixels);
}

TEST_F(Text, ChangingTheStyleAfterAGlyphWasCachedDrawsTheNewStyle) {
  Ink smooth = Draw(0, 0, kA);
  SetTextRendering(0);
  Ink mono = Draw(0, 0, kA);
  SetTextRendering(2);
  // Going back to rendering 2 must give the first result, not the monochrome glyph drawn in
  // between.
  EXPECT_EQ(Draw(0, 0, kA).pixels, smooth.pixels);
  EXPECT_NE(mono.pixels, smooth.pixels);
}

TEST_F(Text, EmptyMissingAndBrokenTextIsSafe) {
  EXPECT_TRUE(Draw(0, 0, "").empty());
  EXPECT_EQ(DrawTextAt(0, 0, nullptr, kWhite, 0), -1);
  EXPECT_FALSE(Draw(0, 0, "\x82").empty()) << "a lone lead byte still shows as a replacement";
  Draw(-100000, 2000000000, kA);
  Draw(2147483000, -2147483000, "\x82\xA0\x82\xA0\x82\xA0");
  // Only the last draw is measured: characters starting at x 2147483000 leave nothing on the
  // screen.
  EXPECT_TRUE(InkOnBack().empty());
}

TEST_F(Text, TextClipsAtTheScreenEdge) {
  Ink whole = Draw(300, 300, kA);
  // whole.left - 300 is how far the ink starts from the corner, so this corner puts the ink's left
  // edge at -10.
  Ink cut = Draw(-10 - (whole.left - 300), 300, kA);  // the ink starts 10 pixels off the screen
  EXPECT_EQ(cut.left, 0);
  EXPECT_LT(cut.pixels, whole.pixels);
}

TEST_F(Text, FormattedTextIsTheFormattedStringDrawnPlainly) {
  ClearFrame();
  // "%s" passes the string through, so its "%d" is drawn as text.
  DrawTextFormatted(20, 20, kWhite, "%s", "%d\x82\xA0");
  Ink formatted = InkOnBack();
  EXPECT_EQ(Draw(20, 20, "%d\x82\xA0").pixels, formatted.pixels);
  ClearFrame();
  DrawTextFormatted(20, 20, kWhite, "%c", 'Q');
  EXPECT_EQ(InkOnBack().pixels, Draw(20, 20, "Q").pixels);
}

TEST_F(Text, FormattedTextStopsAfter1023Characters) {
  SetTextRendering(0);
  std::string digits;
  for (int i = 0; i < 1500; ++i) digits.push_back(char('0' + i % 10));
  // At size 24 a digit advances 12 pixels, so character 1015 starts at x 0.
  const int x = -12 * 1015;  // characters 1015 onwards stand on the screen
  Ink first1023 = Draw(x, 0, digits.substr(0, 1023).c_str());
  Ink first1024 = Draw(x, 0, digits.substr(0, 1024).c_str());
  ClearFrame();
  DrawTextFormatted(x, 0, kWhite, "%s", digits.c_str());
  Ink formatted = InkOnBack();
  EXPECT_EQ(formatted.right, first1023.right);
  EXPECT_EQ(formatted.pixels, first1023.pixels);
  // A 1024th character would reach further right, so a matching right edge shows where the cut
  // falls.
  EXPECT_GT(first1024.right, first1023.right);
}

}  // namespace
}  // namespace vardel::test
