// Message text: where each character lands, the 50 ms pace, brackets, the
// row wrap and the rule that cuts the typing short. Every expectation is a
// reference picture drawn with the platform's own text calls at the places
// the layout gives.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/base/encoding.h"
#include "platform/platform.h"
#include "scenario/scenario.h"
#include "tests/scenario/headless_session.h"

namespace vardel::testing {
namespace {

using Screen = std::vector<std::uint32_t>;

// Where one string is drawn (its top-left corner) and its bytes; its shadow goes 2 pixels right of
// and below it.
struct Glyph {
  int x, y;
  std::string text;  // Shift-JIS
};

Screen FrontScreen() {
  const std::uint32_t* pixels = FrontPixels();
  Screen screen(pixels, pixels + kScreenWidth * kScreenHeight);
  // Masks off the top byte so that a comparison sees only the colour.
  for (std::uint32_t& pixel : screen) pixel &= 0x00FFFFFFu;
  return screen;
}

// The glyphs with their shadows, drawn on a cleared front screen.
Screen Reference(const std::vector<Glyph>& glyphs) {
  SelectDrawTarget(kFrontScreen);
  ClearFrame();
  SetBlend(0, 0);
  for (const Glyph& glyph : glyphs) {
    // The shadow is drawn first, in colour 1, 1, 1 at (+2, +2), then the white text over it, so
    // the text covers the shadow where the two overlap.
    DrawTextFormatted(glyph.x + 2, glyph.y + 2, MakeColour(1, 1, 1), "%s", glyph.text.c_str());
    DrawTextFormatted(glyph.x, glyph.y, MakeColour(255, 255, 255), "%s", glyph.text.c_str());
  }
  Screen screen = FrontScreen();
  // Leaves the front screen blank, so the call under test draws on the same cleared screen the
  // reference started from.
  ClearFrame();
  return screen;
}

const std::string kA = Utf8ToSjis("あ");

std::string Repeat(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// Two-byte characters from (40, 350), 22 pixels apart, 25 to a row.
std::vector<Glyph> WideRun(int count) {
  std::vector<Glyph> glyphs;
  // Column i % 25 and row i / 25: the 26th character (i = 25) lands at (40, 384).
  for (int i = 0; i < count; ++i) glyphs.push_back({40 + 22 * (i % 25), 350 + 34 * (i / 25), kA});
  return glyphs;
}

struct TypingCase {
  const char* name;
  std::string text;
  std::vector<Glyph> glyphs;
  // The number of 50 ms steps the typing takes. Each character is one step, and so are two single
  // bytes outside brackets.
  int steps;
};

// Test lists and ctest name a case by its name, not by its bytes.
void PrintTo(const TypingCase& typing, std::ostream* out) { *out << typing.name; }

// Bytes inside brackets are drawn one by one, 11 pixels apart, and the brackets themselves are
// neither drawn nor timed. A trailing lone byte still takes a step, and an empty text takes none.
const TypingCase kTypingCases[] = {
    {"ThreeWideCharacters",
     Utf8ToSjis("あいう"),
     {{40, 350, Utf8ToSjis("あ")}, {62, 350, Utf8ToSjis("い")}, {84, 350, Utf8ToSjis("う")}},
     3},
    {"BracketedBytes", "[ab]", {{40, 350, "a"}, {51, 350, "b"}}, 2},
    {"WideThenBracketed", kA + "[b", {{40, 350, kA}, {62, 350, "b"}}, 2},
    {"EndsInOpeningBracket", kA + "[", {{40, 350, kA}}, 1},
    {"EndsInClosingBracket", "[a]", {{40, 350, "a"}}, 1},
    {"LoneByteAtTheEnd", kA + "b", {{40, 350, kA}, {62, 350, "b"}}, 2},
    {"TwoAsciiBytesOutsideBracketsAreOneStep", "ab", {{40, 350, "ab"}}, 1},
    {"TwentySixthCharacterOpensTheSecondRow", Repeat(kA, 26), WideRun(26), 26},
    {"Empty", "", {}, 0},
};

class TypingTest : public ::testing::TestWithParam<TypingCase> {
 protected:
  // folder_ is declared before session_, so the folder exists when the session is built from it
  // and outlives the session.
  TypingTest() : session_(folder_) {}
  GameFolder folder_;
  HeadlessSession session_;
};

TEST_P(TypingTest, TypesEachCharacterAtItsPlaceFiftyMillisecondsApart) {
  const TypingCase& typing = GetParam();
  Screen expected = Reference(typing.glyphs);
  std::int64_t before = session_.now();
  int done = 0;
  // With done at 0 the text is typed. The call sets done to 1 once everything is drawn, and the
  // headless clock must have moved exactly 50 ms per step.
  DrawMessageText(typing.text.c_str(), NameBox{}, done);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(session_.now() - before, 50 * typing.steps);
  EXPECT_TRUE(FrontScreen() == expected);
}

TEST_P(TypingTest, DrawsAtOnceWhenNotTyping) {
  const TypingCase& typing = GetParam();
  Screen expected = Reference(typing.glyphs);
  std::int64_t before = session_.now();
  int done = -1;
  // With done at -1 everything is drawn at once and no time passes; done still comes back as 1.
  DrawMessageText(typing.text.c_str(), NameBox{}, done);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(session_.now(), before);
  EXPECT_TRUE(FrontScreen() == expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, TypingTest, ::testing::ValuesIn(kTypingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TypingNameTest, NameIsDrawnAsTextNeverAsAFormat) {
  GameFolder folder;
  HeadlessSession session(folder);
  // A name "%d" must come out as those two characters at (35, 295). With the second field set to
  // 2, the front screen stays blank.
  Screen expected = Reference({{35, 295, "%d"}});
  int done = 0;
  DrawMessageText("", NameBox{"%d", 1}, done);
  EXPECT_TRUE(FrontScreen() == expected);
  Screen blank = Reference({});
  DrawMessageText("", NameBox{"%d", 2}, done);
  EXPECT_TRUE(FrontScreen() == blank);
}

struct CutCase {
  const char* name;
  const char* input;
  int characters;  // drawn before the typing ended
};

void PrintTo(const CutCase& cut, std::ostream* out) { *out << cut.name; }

// Steps end at 50, 100, 150 ... ms; a press cuts only after a step that
// found every cutting input up.
const CutCase kCutCases[] = {
    {"HeldReturnDoesNotCut", "down RETURN", 10},
    {"ReturnReleasedAndPressedAgain", "down RETURN\nwait 120\nup RETURN\nwait 110\ndown RETURN", 5},
    {"NewCtrlPress", "wait 120\ndown LCTRL", 3},
    {"NewRightCtrlPress", "wait 120\ndown RCTRL", 3},
    {"NewLeftButton", "wait 120\nldown", 3},
    {"BothButtonsDoNotCut", "wait 120\nldown\nrdown", 10},
    {"SpaceDoesNotCut", "wait 120\ndown SPACE", 10},
    {"RightButtonDoesNotCut", "wait 120\nrdown", 10},
};

class TypingCutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(TypingCutTest, CutsShortOnlyOnANewPress) {
  GameFolder folder;
  HeadlessSession session(folder, GetParam().input);
  const int characters = GetParam().characters;
  Screen expected = Reference(WideRun(characters));
  std::int64_t before = session.now();
  int done = 0;
  DrawMessageText(Repeat(kA, 10).c_str(), NameBox{}, done);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(session.now() - before, 50 * characters);
  EXPECT_TRUE(FrontScreen() == expected);
}

INSTANTIATE_TEST_SUITE_P(Inputs, TypingCutTest, ::testing::ValuesIn(kCutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TypingCloseTest, ClosedWindowLeavesDoneAsItWas) {
  GameFolder folder;
  // With 120 as the session's third argument, the typing ends by 150 ms and done keeps its 0
  // instead of becoming 1.
  HeadlessSession session(folder, "", 120);
  int done = 0;
  SelectDrawTarget(kFrontScreen);
  DrawMessageText(Repeat(kA, 10).c_str(), NameBox{}, done);
  EXPECT_EQ(done, 0);
  EXPECT_LE(session.now(), 150);
}

}  // namespace
}  // namespace vardel::testing
