// The script loader and the scenario reset.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "scenario/scenario.h"
#include "tests/scenario/headless_session.h"

namespace vardel::testing {
namespace {

// One loader case: name labels the test, file holds the exact bytes written to script.txt, and
// lines lists the stored lines expected from index 0 on; store lines past the end of that list are
// not checked.
struct LoaderCase {
  const char* name;
  std::string file;
  std::vector<std::string> lines;
};

// Test lists and ctest name a case by its name, not by its bytes.
void PrintTo(const LoaderCase& loaderCase, std::ostream* out) { *out << loaderCase.name; }

// Builds the long lines that cross the 127-byte limit of a stored line.
std::string Repeat(char byte, int count) { return std::string(count, byte); }

// Worked example for LongLineCutAt127: 100 "a" bytes, then the join "->" pulls in the next line's
// 100 "b" bytes, giving 200 bytes. Only the first 127 are kept, so the stored line is 100 "a" and
// 27 "b", and "next" lands on index 1. The three cases with 130 "a" bytes show that a comment, a
// join or take-backs past byte 127 still end or join the line, even though their own bytes are not
// stored.
const LoaderCase kLoaderCases[] = {
    {"CrLfAndLf", "@h,a.png,1\r\ntext\nlast\r\n", {"@h,a.png,1", "text", "last"}},
    {"NoFinalLineEndOverALongerLine", "one", {"one"}},
    {"BlankSpacesAndCommentLinesTakeNoIndex", "@c,x.png,1\n\n   \n/* note\ntext\n", {"@c,x.png,1", "text"}},
    {"CommentAfterCommand", "@m,bgm.ogg /* the theme\nnext\n", {"@m,bgm.ogg", "next"}},
    {"CommentEndsText", "text/*note\n", {"text"}},
    {"JoinDropsRestOfLine", "abc->xyz\ndef\n", {"abcdef"}},
    {"JoinOverThreeLines", "A->\n->\nB\n", {"AB"}},
    {"LoneJoinAfterEndedLineDoesNothing", "first\n->\nsecond\n", {"first", "second"}},
    {"JoinAfterDroppedSpace", "ab - >x\ncd\n", {"abcd"}},
    {"LeadingStarAndGreaterAreKept", "*star\n>greater\n", {"*star", ">greater"}},
    {"HalfWidthSpacesVanishFullWidthStays",
     "@t, Name\n\x82\xA0\x81\x40\x82\xA2 x\n",
     {"@t,Name", "\x82\xA0\x81\x40\x82\xA2x"}},
    {"CommentAtEndOfFile", "keep\n/* no line end", {"keep"}},
    {"JoinAtEndOfFile", "joined->", {"joined"}},
    {"ByteOneAEndsFile",
     "before\n\x1A"
     "after\n",
     {"before"}},
    {"LongLineCutAt127",
     Repeat('a', 100) + "->\n" + Repeat('b', 100) + "\nnext\n",
     {Repeat('a', 100) + Repeat('b', 27), "next"}},
    {"CommentBeyondTheCutStillEndsTheLine", Repeat('a', 130) + "/*x\nnext\n", {Repeat('a', 127), "next"}},
    {"JoinBeyondTheCutStillJoins", Repeat('a', 130) + "->\nrest\nnext\n", {Repeat('a', 127), "next"}},
    // Take-backs in a row: each uncovers the byte before it in the line.
    {"TwoTakeBacksInARow", "@titlen,Q-->\n>\n>\n@titlen,AFTER\n", {"@titlen,Q>", "@titlen,AFTER"}},
    {"RunOfTakeBacksEmptiesAHyphenRun", "x--->\n>\n>\ny\n", {"xy"}},
    {"TakeBacksDownToAnEmptyLine", "--->\n>\n>\n>\nz\n", {">", "z"}},
    {"TakeBackUncoversTheSlashOfAComment", "ab/->\n*c\nnext\n", {"ab", "next"}},
    {"TakeBackAfterASpaceUncoversTheSlash", "ab/ - >\n *c\nnext\n", {"ab", "next"}},
    {"StoredHyphenAfterATakeBackJoinsAgain", "a-->\nb->\nc\n", {"a-bc"}},
    {"TakeBacksBeyondTheCut", Repeat('a', 130) + "--->\n>\n>\nb\nnext\n", {Repeat('a', 127), "next"}},
    {"TakeBackBeyondTheCutUncoversTheSlash", Repeat('a', 130) + "/->\n*->\nnext\n", {Repeat('a', 127), "next"}},
};

// Runs StoresTheLinesOfTheFile once for each entry of kLoaderCases.
class LoaderTest : public ::testing::TestWithParam<LoaderCase> {};

TEST_P(LoaderTest, StoresTheLinesOfTheFile) {
  const LoaderCase& loaderCase = GetParam();
  GameFolder folder;
  folder.WriteFile("script.txt", loaderCase.file);
  HeadlessSession session(folder);
  // Index 0 first holds text longer than any short expected line. A new, shorter line must end
  // itself and not just overwrite the front of the old bytes, or "one" would read back with the
  // old tail after it.
  std::strcpy(gScript.lines[0], "a longer line that stood here before");
  std::strcpy(gScript.fileName, "script.txt");
  // LoadScript takes the name to open from gScript.fileName, so the name must be set before this
  // call.
  LoadScript(gScript);
  for (size_t i = 0; i < loaderCase.lines.size(); ++i) EXPECT_EQ(gScript.lines[i], loaderCase.lines[i]) << i;
  // An empty trace means the load raised no message box and no other traced event.
  EXPECT_EQ(session.Trace(), "");
}

// Each generated test is named after its case's name field, never after its bytes.
INSTANTIATE_TEST_SUITE_P(Files, LoaderTest, ::testing::ValuesIn(kLoaderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every line is followed by a blank line, so the text has 2 * count lines but only count stored
// lines, because blank lines take no index. With 1000, the stored lines run from "line0" at index
// 0 to "line999" at index 999.
std::string NumberedLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "line" + std::to_string(i) + "\r\n\r\n";
  return text;
}

TEST(LoaderLimitTest, ThousandLinesLoadWithoutMessage) {
  GameFolder folder;
  // Trailing blank and space-only lines after the thousandth line take no index, so they must not
  // trigger the limit.
  folder.WriteFile("script.txt", NumberedLines(1000) + "\r\n   \r\n");
  HeadlessSession session(folder);
  std::strcpy(gScript.fileName, "script.txt");
  LoadScript(gScript);
  EXPECT_STREQ(gScript.lines[999], "line999");
  EXPECT_EQ(session.Trace(), "");
}

// The first byte that would be stored on a 1001st line refuses the file,
// also the "/" of a comment or the "-" of a join that would take it back.
// The child is forked after the folder is made, so the folder is this
// process's alone to remove.
TEST(LoaderLimitDeathTest, LineThousandAndOneEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "fast");
  // Four kinds of 1001st line: text with and without a line end, a comment, and a join. Each gets
  // a fresh folder.
  for (const char* lineThousandAndOne : {"x\n", "x", "/* a comment\n", "->\n"}) {
    GameFolder folder;
    folder.WriteFile("script.txt", NumberedLines(1000) + lineThousandAndOne);
    // The child has to exit with code 1. Its trace goes to stderr (TraceTo::Stderr), and the
    // message box fields have to match the expected text there.
    EXPECT_EXIT(
        {
          HeadlessSession session(folder, "", 10'000'000, TraceTo::Stderr);
          std::strcpy(gScript.fileName, "script.txt");
          LoadScript(gScript);
        },
        ::testing::ExitedWithCode(1), "\"text\":\"行数が1000を超えています\",\"caption\":\"エラー\"")
        << lineThousandAndOne;
  }
}

TEST(LoaderMissingFileTest, ShowsTheMessageAndKeepsTheStore) {
  GameFolder folder;
  HeadlessSession session(folder);
  std::strcpy(gScript.fileName, "missing.txt");
  std::strcpy(gScript.lines[0], "kept");
  // Non-default values, so any reset or partial load by LoadScript would show up in the checks
  // below.
  gScript.lineIndex = 7;
  gScript.flags[2] = 5;
  LoadScript(gScript);
  EXPECT_STREQ(gScript.lines[0], "kept");
  EXPECT_STREQ(gScript.fileName, "missing.txt");
  EXPECT_EQ(gScript.lineIndex, 7);
  EXPECT_EQ(gScript.flags[2], 5);
  // The trace is printed on failure so the message actually shown can be seen.
  EXPECT_NE(session.Trace().find("\"text\":\"ファイルがありません\",\"caption\":\"エラー\""), std::string::npos)
      << session.Trace();
}

TEST(ResetScenarioStateTest, HidesTheSceneAndKeepsHandlesMusicAndEndings) {
  GameFolder folder;
  HeadlessSession session(folder);
  // Every field below starts at a non-default value, so each check shows whether
  // ResetScenarioState changed it or kept it.
  gLayers[1] = {7, 1, 40};
  gActors[19] = {9, 1, 10, -5, 6};
  gTint = {1, 2, 3, 1, 1, 100};
  gNameBox = {"name", 1};
  std::strcpy(gMusic.fileName, "bgm.ogg");
  gMusic.soundOn = 1;
  gSystemSave.endingFlags[3] = 4;
  gScript.flags[9] = 3;
  gScript.lineIndex = 12;
  gResume = {1, 5};
  gStateCode = kStateChoice;
  // The line store is not cleared by the reset; only the file name, line index and flags go back
  // to their start values.
  std::strcpy(gScript.lines[0], "kept line");
  ResetScenarioState();
  EXPECT_STREQ(gScript.fileName, "setup.txt");
  EXPECT_EQ(gScript.lineIndex, 0);
  EXPECT_EQ(gScript.flags[9], 0);
  EXPECT_STREQ(gScript.lines[0], "kept line");
  EXPECT_EQ(gLayers[1].image, 7);
  // Layers and actors are hidden and their alpha set back to 255, but they keep their image;
  // actors also go back to position 0,0.
  EXPECT_EQ(gLayers[1].visible, 0);
  EXPECT_EQ(gLayers[1].alpha, 255);
  EXPECT_EQ(gActors[19].image, 9);
  EXPECT_EQ(gActors[19].visible, 0);
  EXPECT_EQ(gActors[19].alpha, 255);
  EXPECT_EQ(gActors[19].x, 0);
  EXPECT_EQ(gActors[19].y, 0);
  EXPECT_EQ(gTint.fillOn + gTint.overlayOn + gTint.red + gTint.overlayAlpha, 0);
  EXPECT_EQ(gNameBox.visible, 0);
  EXPECT_STREQ(gNameBox.name, "name");
  // Music, the sound switch and the ending flags in the system save survive the reset, as does the
  // name in the name box.
  EXPECT_STREQ(gMusic.fileName, "bgm.ogg");
  EXPECT_EQ(gMusic.soundOn, 1);
  EXPECT_EQ(gSystemSave.endingFlags[3], 4);
  EXPECT_EQ(gResume.resumePending + gResume.replayCursor, 0);
  // Any pending resume is cleared, the state code goes back to kStateGoOn whatever it was, and the
  // window caption is set again.
  EXPECT_EQ(gStateCode, kStateGoOn);
  EXPECT_EQ(session.backend().caption(), "Vardelスクリプト");
}

}  // namespace
}  // namespace vardel::testing
