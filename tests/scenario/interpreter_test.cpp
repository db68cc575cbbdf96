// The command interpreter: field splitting, numbers, and each command's
// effect on the records.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/encoding.h"
#include "scenario/scenario.h"
#include "tests/scenario/headless_session.h"

namespace vardel::testing {
namespace {

// --- Field splitting and numbers -------------------------------------------

struct SplitCase {
  const char* line;
  // The count SplitCommandFields returns: the commas it treated as separators.
  int commas;
  std::vector<std::string> fields;
};

// A comma separates only when the field before it is non-empty, so ",," puts a comma into the next
// field; the last field takes the rest of the line, commas included; unused fields come back
// empty.
const SplitCase kSplitCases[] = {
    {"@h,bg.png,1", 2, {"@h", "bg.png", "1", "", ""}},
    {"@k,se.wav,,1", 2, {"@k", "se.wav", ",1", "", ""}},
    {"@k,se.wav,,,1", 3, {"@k", "se.wav", ",", "1", ""}},
    {"@t,Name,", 2, {"@t", "Name", "", "", ""}},
    {"@titleb", 0, {"@titleb", "", "", "", ""}},
    {"@s,a,b,c,d,e,f", 4, {"@s", "a", "b", "c", "d,e,f"}},
    {",x", 0, {",x", "", "", "", ""}},
};

TEST(SplitCommandFieldsTest, SplitsAtSeparatingCommas) {
  for (const SplitCase& split : kSplitCases) {
    char fields[5][128];
    // Filled with 'Z' so a field left unwritten or unterminated fails instead of passing by
    // chance.
    std::memset(fields, 'Z', sizeof fields);
    EXPECT_EQ(SplitCommandFields(split.line, &fields[0][0], 5, 128), split.commas) << split.line;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(fields[i], split.fields[i]) << split.line << " field " << i;
  }
}

// An 8-byte field holds seven characters and a terminator; "789" is dropped and splitting resumes
// at the next comma, so field 2 is still "ok".
TEST(SplitCommandFieldsTest, CutsAFieldToItsBufferAndReadsOn) {
  char fields[3][8];
  std::memset(fields, 'Z', sizeof fields);
  EXPECT_EQ(SplitCommandFields("@s,0123456789,ok", &fields[0][0], 3, 8), 2);
  EXPECT_STREQ(fields[1], "0123456");
  EXPECT_STREQ(fields[2], "ok");
}

// Leading blanks are skipped, one sign is read, digits run to the first non-digit; no digits give
// 0, and values past the int range stick at INT_MAX or INT_MIN.
TEST(ParseDecimalTest, ReadsBlanksSignAndDigits) {
  const std::pair<const char*, int> cases[] = {
      {"12", 12},
      {" \t\n-7x", -7},
      {"+5", 5},
      {"abc", 0},
      {"", 0},
      {"1 2", 1},
      {"- 3", 0},
      {"0042", 42},
      {"2147483647", INT_MAX},
      {"99999999999", INT_MAX},
      {"-99999999999", INT_MIN},
      {"-2147483648", INT_MIN},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseDecimal(text), value) << '"' << text << '"';
}

// A 6-byte field holds five bytes plus the terminator, and a two-byte character is kept only
// whole.
TEST(CopyTextToFieldTest, CutsToFitWithoutSplittingACharacter) {
  char field[6];
  CopyTextToField(field, sizeof field, "abcdefgh");
  EXPECT_STREQ(field, "abcde");
  CopyTextToField(field, sizeof field, "abcd\x82\xA0");  // the pair would need bytes 5 and 6
  EXPECT_STREQ(field, "abcd");
  CopyTextToField(field, sizeof field, "ab\x82\xA0z");
  EXPECT_STREQ(field, "ab\x82\xA0z");
}

// --- Commands ---------------------------------------------------------------

class InterpreterTest : public ::testing::Test {
 protected:
  // folder_ is declared first, so it exists before the session enters it and outlives the
  // session's shutdown.
  InterpreterTest() : session_(folder_) {
    // Sound starts on in every test; the music and sound tests switch it off part way.
    gMusic.soundOn = 1;
    folder_.WriteSolidPicture("bg.png", 8, 8, Rgb(10, 20, 30));
  }

  // Puts the lines into the store and executes the one at `index`.
  void RunLines(const std::vector<std::string>& lines, int index = 0) {
    // Lines fill the store from index 0; RecordBytes leaves the lines and the index out because
    // this writes them.
    for (size_t i = 0; i < lines.size(); ++i) std::strcpy(gScript.lines[i], lines[i].c_str());
    gScript.lineIndex = index;
    ExecuteCommand(gSystemSave.endingFlags, gScript, gTint, gLayers, gActors, gNameBox, gMusic, gStateCode,
                   gChapterTitle);
  }

  void Run(const std::string& line) { RunLines({line}); }

  GameFolder folder_;
  HeadlessSession session_;
};

TEST_F(InterpreterTest, LayerCommandsShowHideAndBlend) {
  // Preset so the test can see that @h leaves a layer's alpha alone. Command layer numbers start
  // at 1: layer 2 is gLayers[1].
  gLayers[1].alpha = 99;
  Run("@h,bg.png,2");
  EXPECT_EQ(gLayers[1].visible, 1);
  EXPECT_GE(gLayers[1].image, 0);
  EXPECT_EQ(gLayers[1].alpha, 99);
  int handle = gLayers[1].image;
  Run("@/h,2");
  EXPECT_EQ(gLayers[1].visible, 0);
  EXPECT_EQ(gLayers[1].image, handle);
  Run("@alph,2,300");
  EXPECT_EQ(gLayers[1].alpha, 300);
  // A missing picture still makes the layer visible, with image -1.
  Run("@h,missing.png,1");
  EXPECT_EQ(gLayers[0].visible, 1);
  EXPECT_EQ(gLayers[0].image, -1);
}

TEST_F(InterpreterTest, ActorShownAgainKeepsItsPlaceAndAlpha) {
  Run("@c,bg.png,20");
  // Actor 20 is gActors[19]; its place and alpha survive being hidden and shown again.
  Run("@setc,20,-100,25");
  Run("@alpc,20,128");
  Run("@/c,20");
  EXPECT_EQ(gActors[19].visible, 0);
  Run("@c,bg.png,20");
  EXPECT_EQ(gActors[19].visible, 1);
  EXPECT_GE(gActors[19].image, 0);
  EXPECT_EQ(gActors[19].x, -100);
  EXPECT_EQ(gActors[19].y, 25);
  EXPECT_EQ(gActors[19].alpha, 128);
}

TEST_F(InterpreterTest, TintFillAndOverlayShareOneColour) {
  // The missing blue field reads as 0. @b and @b2 share one colour, so @b2 replaces it, and
  // switching either off keeps it.
  Run("@b,10,20");
  EXPECT_EQ(gTint.red, 10);
  EXPECT_EQ(gTint.green, 20);
  EXPECT_EQ(gTint.blue, 0);
  EXPECT_EQ(gTint.fillOn, 1);
  Run("@b2,0,0,255,128");
  EXPECT_EQ(gTint.red, 0);
  EXPECT_EQ(gTint.blue, 255);
  EXPECT_EQ(gTint.overlayAlpha, 128);
  EXPECT_EQ(gTint.overlayOn, 1);
  Run("@/b");
  Run("@/b2");
  EXPECT_EQ(gTint.fillOn, 0);
  EXPECT_EQ(gTint.overlayOn, 0);
  EXPECT_EQ(gTint.blue, 255);
}

TEST_F(InterpreterTest, SpeakerNameTakesTheFieldBeforeATrailingComma) {
  // The trailing comma only opens an empty third field; the name is field 1.
  Run("@t,Name,");
  EXPECT_STREQ(gNameBox.name, "Name");
  EXPECT_EQ(gNameBox.visible, 1);
  Run("@/t");
  EXPECT_EQ(gNameBox.visible, 0);
  EXPECT_STREQ(gNameBox.name, "Name");
}

// The name and file name keep 31 bytes and the chapter title 63.
TEST_F(InterpreterTest, TextsLongerThanTheirFieldAreCut) {
  std::string longText(70, 'n');
  Run("@t," + longText);
  EXPECT_EQ(std::string(gNameBox.name), longText.substr(0, 31));
  Run("@titlen," + longText);
  EXPECT_EQ(std::string(gChapterTitle.text), longText.substr(0, 63));
  Run("@file," + longText);
  EXPECT_EQ(std::string(gScript.fileName), longText.substr(0, 31));
  // The two-byte character would end past the field's room, so it is dropped whole and 30 bytes
  // remain.
  Run("@m," + std::string(30, 'm') + "\x82\xA0");
  EXPECT_EQ(std::string(gMusic.fileName), std::string(30, 'm'));
}

// With sound off the name is still recorded but nothing is played or traced; @/m keeps the name
// and traces music-stop.
TEST_F(InterpreterTest, MusicFollowsTheSoundSwitch) {
  Run("@m,bgm.ogg");
  EXPECT_STREQ(gMusic.fileName, "bgm.ogg");
  gMusic.soundOn = 0;
  Run("@m,other.ogg");
  EXPECT_STREQ(gMusic.fileName, "other.ogg");
  Run("@/m");
  EXPECT_STREQ(gMusic.fileName, "other.ogg");
  std::string trace = session_.Trace();
  EXPECT_NE(trace.find("\"music\",\"path\":\"bgm.ogg\""), std::string::npos) << trace;
  EXPECT_EQ(trace.find("other.ogg"), std::string::npos) << trace;
  EXPECT_NE(trace.find("\"music-stop\""), std::string::npos) << trace;
}

// Five plays give four trace entries, as sound off suppresses the last. Mode field ",1" reads as
// 0, so only a plain 1 gives type 0.
TEST_F(InterpreterTest, SoundPlaysInTheBackgroundUnlessModeIsOne) {
  folder_.WriteTone("se.wav", 50);
  Run("@k,se.wav");
  Run("@k,se.wav,,1");
  Run("@k,se.wav,0");
  Run("@k,se.wav,1");
  gMusic.soundOn = 0;
  Run("@k,se.wav,1");
  std::string trace = session_.Trace();
  std::string expected;
  // Each found entry is cut just before its closing brace, so the expected entries are joined the
  // same way.
  for (int type : {1, 1, 1, 0}) expected += "\"sound\",\"path\":\"se.wav\",\"type\":" + std::to_string(type);
  std::string found;
  for (size_t at = trace.find("\"sound\""); at != std::string::npos; at = trace.find("\"sound\"", at + 1)) {
    found += trace.substr(at, trace.find('}', at) - at);
  }
  EXPECT_EQ(found, expected);
}

TEST_F(InterpreterTest, WaitLetsTheNumberOfMillisecondsPass) {
  // Negative and missing durations let no time pass.
  const std::pair<const char*, int> cases[] = {{"@w,500", 500}, {"@w,0", 0}, {"@w,-5", 0}, {"@w", 0}};
  for (const auto& [line, milliseconds] : cases) {
    std::int64_t before = session_.now();
    Run(line);
    EXPECT_EQ(session_.now() - before, milliseconds) << line;
  }
}

// Cases run in order on flag 3 (flags[2]), each starting from the last value. "=" sets and "+"
// adds; "*" and "?" subtract like "-", taking 4 to 3 and 3 to 2. "+x" counts as "+": 2 plus 10
// gives 12. Subtracting 1 from INT_MIN wraps to INT_MAX.
TEST_F(InterpreterTest, FlagArithmetic) {
  const std::pair<const char*, int> cases[] = {
      {"@fl,3,=,5", 5},
      {"@fl,3,+,2", 7},
      {"@fl,3,-,3", 4},
      {"@fl,3,*,1", 3},
      {"@fl,3,?,1", 2},
      {"@fl,3,+x,10", 12},
      {"@fl,3,=,-2147483648", INT_MIN},
      {"@fl,3,-,1", INT_MAX},
  };
  for (const auto& [line, value] : cases) {
    gStateCode = 0;
    Run(line);
    EXPECT_EQ(gScript.flags[2], value) << line;
    // Scenario flags never ask the main loop for a system save.
    EXPECT_EQ(gStateCode, 0) << line;
  }
}

// Ending flag 1 goes 0, 4, 7, 5; flag 10 goes from 0 to -1 because "?" subtracts. Every one asks
// for the system save to be written.
TEST_F(InterpreterTest, EndingFlagsSetCodeSevenWithEveryOperator) {
  for (const char* line : {"@efl,1,=,4", "@efl,1,+,3", "@efl,1,-,2", "@efl,10,?,1"}) {
    gStateCode = 0;
    Run(line);
    EXPECT_EQ(gStateCode, kStateWriteSystemSave) << line;
  }
  EXPECT_EQ(gSystemSave.endingFlags[0], 5);
  EXPECT_EQ(gSystemSave.endingFlags[9], -1);
}

struct ConditionCase {
  const char* line;
  bool holds;
};

// Flags 1 to 10 are scenario flags and 11 to 20 ending flags, so 11 reads endingFlags[0] and 20
// endingFlags[9]. "!" and "?" hold here, where 5 differs from 6. Numbers outside 1 to 20 hold
// whatever the value.
TEST_F(InterpreterTest, ConditionsCompareScenarioAndEndingFlags) {
  gScript.flags[0] = 5;
  gSystemSave.endingFlags[0] = 2;
  gSystemSave.endingFlags[9] = -3;
  const ConditionCase cases[] = {
      {"@if,1,=,5", true},  {"@if,1,=,4", false},  {"@if,1,>,4", true},   {"@if,1,>,5", false}, {"@if,1,<,6", true},
      {"@if,1,<,5", false}, {"@if,1,!,6", true},   {"@if,1,?,6", true},   {"@if,11,=,2", true}, {"@if,11,=,5", false},
      {"@if,20,<,0", true}, {"@if,20,>,-4", true}, {"@if,21,=,99", true}, {"@if,0,=,99", true}, {"@if,-1,=,99", true},
  };
  for (const ConditionCase& condition : cases) {
    RunLines({"@t,before", condition.line, "text", "@/if,anything", "after"}, 1);
    // A holding condition leaves the index on the @if line; a failing one moves it to the @/if at
    // index 3.
    EXPECT_EQ(gScript.lineIndex, condition.holds ? 1 : 3) << condition.line;
  }
}

TEST_F(InterpreterTest, FalseConditionResumesAfterTheFirstClosingLine) {
  // Flag 1 is 0, so the outer @if fails and stops at the first @/if, index 3, with no nesting
  // counted.
  RunLines({"@if,1,=,1", "@if,2,=,0", "inner", "@/if", "outer", "@/if"}, 0);
  EXPECT_EQ(gScript.lineIndex, 3);
}

TEST_F(InterpreterTest, ChoiceBranchEndSkipsToTheMeetingLine) {
  // Ending branch 1 skips branch 2 and its own "@/s" to the line beginning "@g" at index 7.
  RunLines({"@s,a,b", "@1", "one", "@/s", "@2", "two", "@/s", "@gx", "after"}, 3);
  EXPECT_EQ(gScript.lineIndex, 7);
}

TEST_F(InterpreterTest, SkipsWithoutClosingLineStopAtTheLastLine) {
  // With no closing or meeting line the search stops on the store's last line.
  for (const char* line : {"@if,1,=,1", "@/s"}) {
    Run(line);
    EXPECT_EQ(gScript.lineIndex, kScriptLines - 1) << line;
  }
}

TEST_F(InterpreterTest, CommandsThatHandOverToTheMainLoop) {
  const std::pair<const char*, int> cases[] = {
      {"@s,one,two", kStateChoice}, {"@titleb", kStateTitle}, {"@e,1", kStateFade},
      {"@l", kStateSceneOnly},      {"@sh,3", kStateShake},   {"@file,next.txt", kStateLoadScript},
  };
  for (const auto& [line, code] : cases) {
    gStateCode = 0;
    // Each command at index 1 leaves a state code for the main loop; @file also records the name
    // and resets the index to 0.
    RunLines({"first", line}, 1);
    EXPECT_EQ(gStateCode, code) << line;
  }
  EXPECT_STREQ(gScript.fileName, "next.txt");
  EXPECT_EQ(gScript.lineIndex, 0);
}

TEST_F(InterpreterTest, FileKeepsFlagsSceneAndMusic) {
  gScript.flags[4] = 8;
  Run("@c,bg.png,2");
  Run("@m,bgm.ogg");
  Run("@file,next.txt");
  EXPECT_EQ(gScript.flags[4], 8);
  EXPECT_EQ(gActors[1].visible, 1);
  EXPECT_STREQ(gMusic.fileName, "bgm.ogg");
}

TEST_F(InterpreterTest, CaptionAndChapterTitleAndFirstScenario) {
  Run(Utf8ToSjis("@titlen,第一章"));
  EXPECT_EQ(session_.backend().caption(), "第一章");
  Run("@startf,first.txt");
  EXPECT_STREQ(gScript.fileName, "first.txt");
}

// Bytes of every record the interpreter may touch, to see that a line
// changed nothing at all.
std::string RecordBytes() {
  // Whole records, padding and unused entries included, so a stray write anywhere shows.
  std::string bytes;
  auto add = [&bytes](const void* record, size_t size) { bytes.append(static_cast<const char*>(record), size); };
  add(&gTint, sizeof gTint);
  add(gLayers, sizeof gLayers);
  add(gActors, sizeof gActors);
  add(&gNameBox, sizeof gNameBox);
  add(&gMusic, sizeof gMusic);
  add(gScript.flags, sizeof gScript.flags);
  add(gScript.fileName, sizeof gScript.fileName);
  add(&gSystemSave, sizeof gSystemSave);
  add(&gChapterTitle, sizeof gChapterTitle);
  return bytes;
}

// Labels, unmatched closings, wrong case, words that only begin with a command, and numbers
// outside the ranges (0 and 3 for layers, 0 and 21 for actors, 0 and 11 for flags). The "@/if"
// line after each would catch a skip.
TEST_F(InterpreterTest, LabelsUnknownWordsAndOutOfRangeNumbersChangeNothing) {
  const char* lines[] = {
      "@1",           "@4",           "@g",           "@@",          "@/if",        "@H,bg.png,1",
      "@hx,bg.png,1", "@b2x,1,2,3,4", "@titlenx,t",   "@h,bg.png,3", "@h,bg.png,0", "@/h,3",
      "@c,bg.png,21", "@/c,0",        "@setc,21,1,1", "@alph,0,1",   "@alpc,21,1",  "@fl,11,=,1",
      "@fl,0,=,1",    "@efl,11,=,1",  "@efl,0,+,1",   "@if,21,=,0",
  };
  for (const char* line : lines) {
    std::string before = RecordBytes();
    // 42 is preset so any assignment, even of 0, is seen.
    gStateCode = 42;
    RunLines({line, "@/if"});
    EXPECT_EQ(RecordBytes(), before) << line;
    EXPECT_EQ(gStateCode, 42) << line;
    EXPECT_EQ(gScript.lineIndex, 0) << line;
  }
}

}  // namespace
}  // namespace vardel::testing
