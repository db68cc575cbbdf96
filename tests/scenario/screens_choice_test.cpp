// The choice screen: which branch an input takes, the text behind the
// options, the message window's buttons, and the way back through the
// system menu after a cancel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/scenario/screens_game.h"

namespace vardel::testing {
namespace {

using vardel::testing::PrintTo;

// Options 1 to 3 on rows 100-134, 134-168 and 168-202; branch k starts at
// line 3k.
const std::vector<std::string> kChoiceScript = {
    "まえ", "@s,いち,に,さん", "@1", "いちのみち", "@/s", "@2", "にのみち", "@/s", "@3", "さんのみち", "@/s", "@g",
};
// Index of the "@s" line in kChoiceScript; a case that takes no option leaves lineIndex here.
constexpr int kChoiceLine = 1;
// Inputs that take nothing leave the screen open until the window closes at this time, which then
// ends it with kStateChoiceEnded and no sound.
constexpr int kCloseMs = 1500;

// One input script for the driver, and the line, state code and sounds heard expected after it.
struct TakeCase {
  const char* name;
  const char* input;
  int lineIndex;
  int stateCode;
  const char* heard;
};

// The confirm sound as Heard reports it, one name per line.
const std::string kEnter2Heard = std::string(kEnter2) + "\n";

const TakeCase kTakeCases[] = {
    {"ClickOnTheSecondRow", "wait 100\nclick 200 150", 6, kStateChoiceEnded, kEnter2Heard.c_str()},
    {"ReturnOnTheThirdRow", "move 200 184\nwait 100\npress RETURN", 9, kStateChoiceEnded, kEnter2Heard.c_str()},
    {"ReturnOnNoRowTakesTheFirst", "move 300 300\nwait 100\npress RETURN", 3, kStateChoiceEnded, kEnter2Heard.c_str()},
    {"ClickOnABoundaryTakesTheRowHoveredLast", "move 200 150\nwait 100\nmove 200 168\nwait 100\nldown", 6,
     kStateChoiceEnded, kEnter2Heard.c_str()},
    {"ReturnOnABoundaryTakesTheRowHoveredLast", "move 200 150\nwait 100\nmove 200 168\nwait 100\ndown RETURN", 6,
     kStateChoiceEnded, kEnter2Heard.c_str()},
    {"ClickBesideTheRowsDoesNothing", "wait 100\nclick 120 150\nwait 100\nclick 520 150", kChoiceLine,
     kStateChoiceEnded, ""},
    {"ClickOnTheTopLineSelectsNothing", "wait 100\nclick 200 100", kChoiceLine, kStateChoiceEnded, ""},
    {"ReturnOutsideTheWindowDoesNothing", "move 700 150\nwait 100\ndown RETURN", kChoiceLine, kStateChoiceEnded, ""},
    {"SpaceCancels", "move 200 150\nwait 100\npress SPACE", kChoiceLine, kStateChoiceCancelled, ""},
    {"RightClickCancels", "wait 100\nrclick 200 150", kChoiceLine, kStateChoiceCancelled, ""},
};

class ChoiceTakeTest : public ::testing::TestWithParam<TakeCase> {};

TEST_P(ChoiceTakeTest, TakesTheBranchOfTheConfirmedOption) {
  const TakeCase& take = GetParam();
  ScreensSession screens(take.input, kCloseMs);
  ScreensSession::SetScript(kChoiceScript, kChoiceLine);
  RunChoiceScreen();
  EXPECT_EQ(gScript.lineIndex, take.lineIndex);
  EXPECT_EQ(gStateCode, take.stateCode);
  EXPECT_EQ(screens.Heard(), take.heard);
}

// Each case's test name is printed through the PrintTo brought in by the using declaration above.
INSTANTIATE_TEST_SUITE_P(Inputs, ChoiceTakeTest, ::testing::ValuesIn(kTakeCases), ::testing::PrintToStringParamName());

TEST(ChoiceTest, NoEffectWithTheSoundOff) {
  ScreensSession screens("wait 100\nclick 200 150", kCloseMs);
  // With the sound off the branch is still taken, but nothing is heard.
  gMusic.soundOn = 0;
  ScreensSession::SetScript(kChoiceScript, kChoiceLine);
  RunChoiceScreen();
  EXPECT_EQ(gScript.lineIndex, 6);
  EXPECT_EQ(screens.Heard(), "");
}

// The press that advanced the text before the choice is still held.
TEST(ChoiceTest, PressHeldFromTheTextActsOnlyWhenPressedAgain) {
  ScreensSession screens("move 200 150\nldown\nwait 400\nlup\nwait 100\nmove 200 184\nwait 100\nldown", kCloseMs);
  gInputLatch = 1;
  ScreensSession::SetScript(kChoiceScript, kChoiceLine);
  RunChoiceScreen();
  EXPECT_EQ(gScript.lineIndex, 9);
  EXPECT_GE(screens.session.now(), 600);
}

TEST(ChoiceTest, WithoutOptionsOnlyReturnTakesTheFirstLabel) {
  ScreensSession screens("wait 100\nclick 200 105\nwait 300\npress RETURN", kCloseMs);
  ScreensSession::SetScript({"まえ", "@s", "@1", "いち"}, 1);
  RunChoiceScreen();
  EXPECT_EQ(gScript.lineIndex, 3);
  EXPECT_GE(screens.session.now(), 400);
}

TEST(ChoiceTest, WithoutTheChosenLabelGoesOnAfterTheChoiceLine) {
  ScreensSession screens("wait 100\nclick 200 150", kCloseMs);
  ScreensSession::SetScript({"まえ", "@s,いち,に", "@1", "いち", "@/s", "@g"}, 1);
  RunChoiceScreen();
  EXPECT_EQ(gScript.lineIndex, 2);
  EXPECT_EQ(gStateCode, kStateChoiceEnded);
}

TEST(ChoiceTest, LabelIsFoundByItsFirstTwoBytes) {
  ScreensSession screens("wait 100\nclick 200 150", kCloseMs);
  // "@2,このあと" still matches label 2, so the branch starts on the line after it, 5.
  ScreensSession::SetScript({"まえ", "@s,いち,に", "@1", "@/s", "@2,このあと", "に"}, 1);
  RunChoiceScreen();
  EXPECT_EQ(gScript.lineIndex, 5);
}

// --- The text behind the options --------------------------------------------

using Pixels = std::vector<std::uint32_t>;

// The message text area of the last presented frame.
Pixels TextArea(const ScreensSession& screens) {
  const std::vector<std::uint32_t>& screen = screens.session.backend().visibleScreen();
  // Rows 340 to 449 of the visible screen, masked to 24 bits so that only colours are compared.
  Pixels area(screen.begin() + 340 * kScreenWidth, screen.begin() + 450 * kScreenWidth);
  for (std::uint32_t& pixel : area) pixel &= 0x00FFFFFFu;
  return area;
}

Pixels ReferenceTextArea(const ScreensSession& screens, const std::string& sjisText) {
  ClearFrame();
  int done = 1;
  // Draws the text alone on a cleared frame, so a match shows the choice screen drew exactly this
  // line behind its options.
  DrawMessageText(sjisText.c_str(), NameBox{}, done);
  PresentFrame();
  return TextArea(screens);
}

struct BackdropCase {
  const char* name;
  std::vector<std::string> script;
  int choiceLine;
  const char* shown;  // UTF-8
};

// The line just before the choice is shown if it is text; if that line is a command, the line
// before it is shown as it stands, even a command; with no such line the area stays as an empty
// line draws it.
const BackdropCase kBackdropCases[] = {
    {"TextBeforeTheChoice", {"あ", "い", "@s,x"}, 2, "い"},
    {"CommandThenText", {"あ", "@w,0", "@s,x"}, 2, "あ"},
    {"TwoCommandsShowTheEarlierAsText", {"@w,0", "@w,1", "@s,x"}, 2, "@w,0"},
    {"ChoiceOnTheFirstLine", {"@s,x"}, 0, ""},
    {"ChoiceAfterOneCommand", {"@w,0", "@s,x"}, 1, ""},
};

class ChoiceBackdropTest : public ::testing::TestWithParam<BackdropCase> {};

TEST_P(ChoiceBackdropTest, ShowsTheTextLineBeforeTheChoice) {
  const BackdropCase& backdrop = GetParam();
  // SPACE cancels after 200 ms, ending the screen with the backdrop still presented.
  ScreensSession screens("wait 200\npress SPACE", kCloseMs);
  ScreensSession::SetScript(backdrop.script, backdrop.choiceLine);
  RunChoiceScreen();
  // Read before ReferenceTextArea presents its own frame over the visible screen.
  const Pixels shown = TextArea(screens);
  EXPECT_TRUE(shown == ReferenceTextArea(screens, Utf8ToSjis(backdrop.shown)));
}

INSTANTIATE_TEST_SUITE_P(Scripts, ChoiceBackdropTest, ::testing::ValuesIn(kBackdropCases),
                         ::testing::PrintToStringParamName());

// The panel stretches from (110, 90) to (530, 34 x options + 110), blended
// at alpha 140 over the scene.
struct PanelCase {
  const char* name;
  const char* choiceLine;
  int bottom;  // the first row below the panel
};

const PanelCase kPanelCases[] = {
    {"TwoOptions", "@s,a,b", 178},
    {"FourOptions", "@s,a,b,c,d", 246},
    {"NoOptionIsTwentyPixelsHigh", "@s", 110},
};

class ChoicePanelTest : public ::testing::TestWithParam<PanelCase> {};

TEST_P(ChoicePanelTest, CoversTheOptions) {
  const PanelCase& panel = GetParam();
  // The pointer at (600, 20) stays off every row and button while the panel is read.
  ScreensSession screens("move 600 20\nwait 100\npress SPACE", kCloseMs);
  // The 40 x 20 picture is stretched to the whole panel, so its blue edges mark the panel's edges.
  screens.folder.WriteSolidPicture("panel.png", 40, 20, Rgb(0, 0, 255));
  gResources.choicePanel = LoadImageFile("panel.png", 0);
  ScreensSession::SetScript({"まえ", panel.choiceLine}, 1);
  RunChoiceScreen();
  // Full blue at alpha 140 over the black screen reads 140 in blue.
  const std::uint32_t blended = Rgb(0, 0, 140) & 0x00FFFFFFu;
  auto at = [&](int x, int y) { return screens.session.Shown(x, y) & 0x00FFFFFFu; };
  EXPECT_TRUE(NearColour(at(110, 90), blended)) << std::hex << at(110, 90);
  EXPECT_TRUE(NearColour(at(529, panel.bottom - 1), blended));
  // One pixel outside each edge stays black.
  EXPECT_EQ(at(115, 89), 0u);
  EXPECT_EQ(at(115, panel.bottom), 0u);
  EXPECT_EQ(at(109, 95), 0u);
  EXPECT_EQ(at(530, 95), 0u);
}

INSTANTIATE_TEST_SUITE_P(Options, ChoicePanelTest, ::testing::ValuesIn(kPanelCases),
                         ::testing::PrintToStringParamName());

// --- The message window's buttons -------------------------------------------

constexpr char kHistoryButton[] = "500 450";
constexpr char kLoadButton[] = "450 450";
constexpr char kSaveButton[] = "380 450";

TEST(ChoiceWindowButtonTest, HistoryOpensAndTheSameClickTakesNoOption) {
  ScreensSession screens(std::string("move 200 150\nwait 100\nclick ") + kHistoryButton +
                             "\nwait 300\npress SPACE\nwait 300\nclick 200 184",
                         kCloseMs);
  ScreensSession::SetScript(kChoiceScript, kChoiceLine);
  RunChoiceScreen();
  EXPECT_EQ(screens.Heard(), kEnter2Heard + kEnter2Heard);
  EXPECT_EQ(gScript.lineIndex, 9);
}

TEST(ChoiceWindowButtonTest, ReturnOverAButtonOpensItsScreen) {
  ScreensSession screens(std::string("move ") + kHistoryButton + "\nwait 100\npress RETURN\nwait 300\npress SPACE",
                         kCloseMs);
  ScreensSession::SetScript(kChoiceScript, kChoiceLine);
  RunChoiceScreen();
  EXPECT_EQ(screens.Heard(), kEnter2Heard);  // the history opened; no option was taken
  EXPECT_EQ(gScript.lineIndex, kChoiceLine);
  EXPECT_EQ(gStateCode, kStateChoiceEnded);  // the window closed
}

TEST(ChoiceWindowButtonTest, SaveLeavesTheChoiceOpen) {
  ScreensSession screens(std::string("wait 100\nclick ") + kSaveButton +
                             "\nwait 300\nanswer yes\nanswer ok\nclick 200 94\nwait 300\nrclick 200 150",
                         kCloseMs);
  ScreensSession::SetScript(kChoiceScript, kChoiceLine);
  std::strcpy(gScript.fileName, "a.txt");
  RunChoiceScreen();
  EXPECT_EQ(gStateCode, kStateChoiceCancelled);
  // The right-click after the save still cancels, so the choice stayed open through the save.
  EXPECT_EQ(screens.folder.ReadFile("system/save2.sv"), "a.txt,1,0,0,0,0,0,0,0,0,0,0,");
}

TEST(ChoiceWindowButtonTest, LoadedSlotEndsTheChoiceWithoutAnOption) {
  ScreensSession screens(std::string("wait 100\nclick ") + kLoadButton + "\nwait 300\nanswer yes\nclick 200 60",
                         kCloseMs);
  screens.folder.WriteScript("b.txt", "ほか\nつぎ\n");
  screens.folder.WriteFile("system/save1.sv", "b.txt,1,4,0,0,0,0,0,0,0,0,0,");
  ScreensSession::SetScript(kChoiceScript, kChoiceLine);
  RunChoiceScreen();
  EXPECT_EQ(gStateCode, kStateChoiceEnded);
  EXPECT_STREQ(gScript.fileName, "b.txt");
  EXPECT_EQ(gScript.lineIndex, 1);
  EXPECT_EQ(gScript.flags[0], 4);
  EXPECT_EQ(gResume.resumePending, 1);
  EXPECT_EQ(gScript.lines[1], Utf8ToSjis("つぎ"));
  // Ending before kCloseMs shows that the load ended the screen, not the window's close.
  EXPECT_LT(screens.session.now(), kCloseMs);
}

// --- Through the whole game -------------------------------------------------

const char kGameScript[] =
    "@m,bgm.ogg\n"
    "まえ\n"
    "@s,いち,に\n"
    "@1\n@k,one.wav\n@/s\n"
    "@2\n@k,two.wav\n@/s\n"
    "@g\n"
    "おわり\n";

// Start on the title, then advance the first text line onto the choice.
const std::string kToTheChoice =
    "wait " + std::to_string(kTitleReadyMs) + "\nclick 300 296\nwait 4000\nclick 300 300\nwait 1000\n";

void WriteChoiceGame(const GameFolder& folder) {
  WriteScreensGame(folder, kGameScript);
  // Writes a short tone for every sound that these scripts name.
  for (const char* name : {"bgm.ogg", "one.wav", "two.wav", "b0.wav", "b2.wav"}) folder.WriteTone(name, 50);
}

TEST(ChoiceGameTest, CancelOpensTheMenuAndBackToGameOpensTheSameChoice) {
  GameFolder folder;
  WriteChoiceGame(folder);
  DriverRun run = RunDriver(folder, kToTheChoice +
                                        "rclick 200 150\nwait 1000\nmove 130 270\nwait 200\nclick 130 270\n"
                                        "wait 1000\nmove 200 150\nwait 200\nclick 200 150\nwait 1000\nclose");
  // two.wav coming last, after the music restarted on the way back, shows that the reopened choice
  // took row 2.
  EXPECT_EQ(Heard(run.events), std::string(kJingle) + "\n" + kEnter1 + "\nmusic-stop\nmusic-stop\nmusic bgm.ogg\n" +
                                   kEnter2 + "\n" + kEnter2 + "\n" + kEnter2 + "\nsound two.wav\n");
}

TEST(ChoiceGameTest, SlotLoadedFromTheMenuAfterACancelResumesTheLoadedGame) {
  GameFolder folder;
  WriteChoiceGame(folder);
  folder.WriteScript("b.txt", "@k,b0.wav\nべつ\n@k,b2.wav\nおわり\n");
  folder.WriteFile("system/save3.sv", "b.txt,1,0,0,0,0,0,0,0,0,0,0,");
  DriverRun run = RunDriver(folder, kToTheChoice +
                                        "rclick 200 150\nwait 1000\nmove 130 94\nwait 200\nclick 130 94\n"
                                        "wait 1000\nmove 200 128\nwait 200\nclick 200 128\nwait 3000\n"
                                        "click 300 300\nwait 1000\nclose");
  const std::string heard = Heard(run.events);
  EXPECT_NE(heard.find("messagebox ロード完了！\nsound b2.wav\n"), std::string::npos) << heard;
  EXPECT_EQ(heard.find("two.wav"), std::string::npos);
  // Neither branch of the choice ran before the load.
  EXPECT_EQ(heard.find("one.wav"), std::string::npos) << heard;
}

}  // namespace
}  // namespace vardel::testing
