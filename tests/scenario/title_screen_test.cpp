// The title screen: the logo with the jingle and the web address, the boot
// script, the four buttons with their hover images, the bonus rule and exit.
#include <gtest/gtest.h>

#include <string>

#include "tests/scenario/screens_game.h"

namespace vardel::testing {
namespace {

using vardel::testing::PrintTo;

// Every driver script below opens with this wait, so its first input comes kTitleReadyMs into the
// run.
const std::string kReady = "wait " + std::to_string(kTitleReadyMs) + "\n";
// Points on the four buttons at x 300, one above the other and 33 pixels apart: start, load, bonus
// and exit from the top. The hover test samples its colours at these same points.
constexpr char kStartButton[] = "300 296";
constexpr char kLoadButton[] = "300 329";
constexpr char kBonusButton[] = "300 362";
constexpr char kExitButton[] = "300 395";

std::string Line(const char* effect) { return std::string(effect) + "\n"; }

// Builds a system save of twenty CRLF lines: ten empty ones, then the given flags, then "0" lines
// until there are ten flags. For {"4", "5"} that is ten blank lines, 4, 5 and eight zeros, which
// the bonus rule adds up to 9. More than ten flags are all written, with no padding.
std::string EndingFlags(std::initializer_list<const char*> flags) {
  std::string bytes;
  for (int i = 0; i < 10; ++i) bytes += "\r\n";
  int written = 0;
  for (const char* flag : flags) {
    bytes += std::string(flag) + "\r\n";
    ++written;
  }
  for (; written < 10; ++written) bytes += "0\r\n";
  return bytes;
}

// Each scenario plays its own sound first, so "sound a.wav" in the trace means start ran the first
// scenario and "sound bonus.wav" means the bonus opened. The three tones make those sound files
// present.
void WriteTitleGame(const GameFolder& folder, const std::string& systemSave, const std::string& setup = kSetupScript) {
  WriteScreensGame(folder, "@k,a.wav\nいち\n", setup);
  folder.WriteScript("bonus.txt", "@k,bonus.wav\nおまけ\n");
  for (const char* name : {"a.wav", "bonus.wav", "title.ogg"}) folder.WriteTone(name, 50);
  folder.WriteFile("system/savesystem.sv", systemSave);
}

// --- The bonus rule ---------------------------------------------------------

struct BonusCase {
  const char* name;
  std::string systemSave;
  // Whether clicking the bonus button runs bonus.txt rather than showing the refusal.
  bool opens;
};

// The sums: 4 + 5 = 9 is refused, while ten ones and 15 + -5 each make 10 and open. The last pair
// adds past what a 32-bit int holds, and the case still expects the bonus to open.
const BonusCase kBonusCases[] = {
    {"RefusedAtNine", EndingFlags({"4", "5"}), false},
    {"OpensAtTen", EndingFlags({"1", "1", "1", "1", "1", "1", "1", "1", "1", "1"}), true},
    {"NegativeAndPositiveFlagsAddUp", EndingFlags({"15", "-5"}), true},
    {"LargeFlagsDoNotWrapAround", EndingFlags({"2147483647", "2147483647"}), true},
};

class BonusTest : public ::testing::TestWithParam<BonusCase> {};

TEST_P(BonusTest, OpensOnceTheEndingFlagsAddUpToTen) {
  GameFolder folder;
  WriteTitleGame(folder, GetParam().systemSave);
  DriverRun run = RunDriver(folder, kReady + "click " + kBonusButton + "\nwait 4000\nclose");
  const std::string refused =
      Line(kJingle) + Line(kEnter1) + "messagebox クリア後のお楽しみ\nmusic-stop\n" + kJingle + "\n";
  const std::string opened = Line(kJingle) + Line(kEnter1) + "music-stop\nsound bonus.wav\n";
  EXPECT_EQ(Heard(run.events), GetParam().opens ? opened : refused);
  // Message boxes from the title all carry the caption "MessageBox". In the opening cases this
  // loop finds none.
  for (const TraceEvent& box : run.Events("messagebox")) EXPECT_EQ(box.Field("caption"), "MessageBox");
}

INSTANTIATE_TEST_SUITE_P(EndingFlags, BonusTest, ::testing::ValuesIn(kBonusCases), ::testing::PrintToStringParamName());

// The sum is taken when the screen opens, before the boot script; the
// refusal opens the title again, which takes it anew.
TEST(TitleTest, EndingFlagsSetByTheBootScriptCountFromTheNextOpening) {
  GameFolder folder;
  const std::string nine = EndingFlags({"9"});
  // The save sums to 9 and the boot script raises a flag by one. The first click is therefore
  // refused, and the second, after the title has opened again, finds 10.
  WriteTitleGame(folder, nine, "@efl,2,+,1\n@startf,a.txt\n@@\nbonus.txt\n");
  DriverRun run = RunDriver(folder, kReady + "click " + kBonusButton + "\nwait " + std::to_string(kTitleReadyMs) +
                                        "\nclick " + kBonusButton + "\nwait 4000\nclose");
  EXPECT_EQ(Heard(run.events), Line(kJingle) + Line(kEnter1) + "messagebox クリア後のお楽しみ\nmusic-stop\n" +
                                   Line(kJingle) + Line(kEnter1) + "music-stop\nsound bonus.wav\n");
  // The file on disk still holds nine, so the raised flag reached the second sum without being
  // written to the save.
  EXPECT_EQ(folder.ReadFile("system/savesystem.sv"), nine);
}

// --- The buttons ------------------------------------------------------------

TEST(TitleTest, StartRunsTheFirstScenarioUnderTheDefaultCaption) {
  GameFolder folder;
  WriteTitleGame(folder, kEmptySystemSave, "@titlen,たいとる\n@m,title.ogg\n@startf,a.txt\n@@\nbonus.txt\n");
  DriverRun run = RunDriver(folder, kReady + "click " + kStartButton + "\nwait 4000\nclose");
  // The boot script's caption and music come between the jingle and the click. Start then stops
  // the title music and puts the default caption back before the scenario's sound plays.
  EXPECT_EQ(SummaryOf(run.events, {"caption", "effect", "music", "music-stop", "sound"}),
            "caption Vardelスクリプト\n" + Line(kJingle) + "caption たいとる\nmusic-stop\nmusic title.ogg\n" +
                Line(kEnter1) + "music-stop\ncaption Vardelスクリプト\nsound a.wav\n");
}

TEST(TitleTest, ExitShutsDownWithoutAnEffect) {
  GameFolder folder;
  WriteTitleGame(folder, kEmptySystemSave);
  DriverRun run = RunDriver(folder, kReady + "click " + kExitButton + "\nwait 4000");
  // No click effect comes before "exit 0", and the exit comes within a second of the buttons being
  // ready.
  EXPECT_EQ(SummaryOf(run.events, {"effect", "exit"}), Line(kJingle) + "exit 0\n");
  EXPECT_EQ(run.status, 0);
  ASSERT_FALSE(run.Events("exit").empty());
  EXPECT_LT(run.Events("exit")[0].t, kTitleReadyMs + 1000);
}

TEST(TitleTest, ReturnOnNoButtonOnlySetsTheLatch) {
  GameFolder folder;
  WriteTitleGame(folder, kEmptySystemSave);
  // Return goes down with the pointer off every button and stays down while the pointer moves onto
  // start; its release starts nothing. Only the fresh press, 300 + 500 + 300 = 1100 ms after
  // ready, plays kEnter1, and it is the only one.
  DriverRun run = RunDriver(folder, kReady + "move 100 100\ndown RETURN\nwait 300\nmove " + kStartButton +
                                        "\nwait 500\nup RETURN\nwait 300\npress RETURN\nwait 4000\nclose");
  EXPECT_EQ(SummaryOf(run.events, {"effect"}), Line(kJingle) + Line(kEnter1));
  EXPECT_GE(run.Events("effect").back().t, kTitleReadyMs + 1100);
}

TEST(TitleTest, KeysAloneReachTheLoadButton) {
  GameFolder folder;
  WriteTitleGame(folder, kEmptySystemSave);
  // Two DOWN presses reach the load button, whose Return plays kEnter2. Space in the load screen
  // then leaves it with kCancel.
  DriverRun run = RunDriver(folder, kReady +
                                        "press DOWN\nwait 200\npress DOWN\nwait 200\npress RETURN\n"
                                        "wait 500\npress SPACE\nwait 500\nclose");
  EXPECT_EQ(SummaryOf(run.events, {"effect"}), Line(kJingle) + Line(kEnter2) + Line(kCancel));
}

// The Return that chose a slot in the load screen is still held when the
// buttons come back with the pointer on the load button.
TEST(TitleTest, LoadScreenLeftWithoutALoadReturnsToTheButtons) {
  GameFolder folder;
  WriteTitleGame(folder, kEmptySystemSave);
  // Return on the load button opens the load screen (kEnter2). A second Return there picks a slot
  // (kEnter2 and the question), and the driver answers no. Return then stays held for 2000 ms
  // while the buttons come back; the single kEnter1 shows that only the later click on start
  // acted.
  DriverRun run = RunDriver(folder, kReady + "move " + kLoadButton +
                                        "\nwait 100\npress RETURN\nwait 300\n"
                                        "answer no\ndown RETURN\nwait 2000\nup RETURN\nwait 200\nclick " +
                                        kStartButton + "\nwait 4000\nclose");
  EXPECT_EQ(Heard(run.events), Line(kJingle) + Line(kEnter2) + Line(kEnter2) + "messagebox ロードしますか？\n" +
                                   Line(kEnter1) + "music-stop\nsound a.wav\n");
}

// --- What it shows ----------------------------------------------------------

std::uint32_t Blend(std::uint32_t colour, int alpha) {
  // Scales each channel by alpha / 255 and drops the top byte. For example, 0xFF8000 at 140 gives
  // 0x8C4600, the colour a button picture is expected to show.
  auto channel = [&](int shift) { return (((colour >> shift) & 0xFF) * alpha / 255) << shift; };
  return channel(16) | channel(8) | channel(0);
}

TEST(TitleTest, HoveredButtonShowsItsSecondImageAndTheSelectionStaysBelowTheButtons) {
  GameFolder folder;
  WriteTitleGame(folder, kEmptySystemSave);
  // After start, the pointer passes over exit and on to 300 430, below every button. The left
  // press there exits, so exit stays selected even though it is drawn with its normal picture.
  DriverRun run = RunDriver(folder, kReady + "move " + kStartButton + "\nwait 200\nshot start\nmove " + kExitButton +
                                        "\nwait 200\nmove 300 430\nwait 200\nshot below\nldown\nwait 500");
  const Screenshot start = run.Shot("start");
  const Screenshot below = run.Shot("below");
  ASSERT_TRUE(start.valid() && below.valid());
  EXPECT_TRUE(NearColour(start.at(300, 296), Blend(kTitleButtonPictures[0].hoveredColour, 140)));
  EXPECT_TRUE(NearColour(start.at(300, 329), Blend(kTitleButtonPictures[1].normalColour, 140)));
  EXPECT_TRUE(NearColour(below.at(300, 395), Blend(kTitleButtonPictures[3].normalColour, 140)));
  EXPECT_TRUE(NearColour(below.at(300, 296), Blend(kTitleButtonPictures[0].normalColour, 140)));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(SummaryOf(run.events, {"effect", "exit"}), Line(kJingle) + "exit 0\n");
}

TEST(TitleTest, LeftClickWithNothingSelectedDoesNothing) {
  GameFolder folder;
  WriteTitleGame(folder, kEmptySystemSave);
  // Neither 300 430 below the buttons nor 100 300 beside them selects anything at first, so both
  // clicks are silent.
  DriverRun run = RunDriver(folder, kReady + "click 300 430\nwait 300\nclick 100 300\nwait 300\nclose");
  EXPECT_EQ(SummaryOf(run.events, {"effect"}), Line(kJingle));
}

TEST(TitleTest, LogoFadesOnWhiteWithTheWebAddressAndTheJingleBetween) {
  GameFolder folder;
  WriteTitleGame(folder, kEmptySystemSave);
  // A solid red 200 x 100 logo stands out on the white field. The grey count below looks for the
  // web address text.
  folder.WriteSolidPicture("system/logo4.jpg", 200, 100, Rgb(255, 0, 0));
  DriverRun run = RunDriver(folder, "wait 2000\nshot logo\nwait 3000\nclose");
  const Screenshot logo = run.Shot("logo");
  ASSERT_TRUE(logo.valid());
  EXPECT_TRUE(NearColour(logo.at(20, 20), 0xFFFFFF));
  EXPECT_TRUE(NearColour(logo.at(190, 170), 0xFF0000, 12));
  int grey = 0;
  for (int y = 350; y < 380; ++y) {
    for (int x = 120; x < 400; ++x) grey += NearColour(logo.at(x, y), 0x505050, 12) ? 1 : 0;
  }
  EXPECT_GT(grey, 20);
  ASSERT_FALSE(run.Events("effect").empty());
  const TraceEvent jingle = run.Events("effect")[0];
  EXPECT_EQ(jingle.Field("path"), "system/soft.wav");
  // The jingle starts between 128 * 16 = 2048 ms and 2080 ms, after the shot taken at 2000 ms.
  EXPECT_GE(jingle.t, 128 * 16);
  EXPECT_LT(jingle.t, 130 * 16);
}

}  // namespace
}  // namespace vardel::testing
