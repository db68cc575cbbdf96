// The system menu: what each row does, the sound row's label, hiding the
// window, and the way back to the game or the title.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scenario/screen_frame.h"
#include "tests/scenario/screens_game.h"

namespace vardel::testing {
namespace {

using vardel::testing::PrintTo;

constexpr int kCloseMs = 1500;
constexpr int kUnchanged = 99;  // StateCode when the menu opens

const std::string kOpened = std::string(kEnter2) + "\n";
const std::string kConfirmed = kOpened + kEnter2 + "\n";

// Row k spans y 50 + 34k to 84 + 34k, so the cases hit 60 save, 94 load, 130 sound, 164 hide, 196
// history, 236 the empty row, 270 back and 300 title. y 84 is exactly 50 + 34, the line between
// rows 0 and 1; there Return cancels and a click does nothing.
struct RowCase {
  const char* name;
  int soundOn;
  const char* input;
  const char* heard;
  int stateCode;
  int soundOnAfter;
  bool staysOpen = false;  // until the window closes
};

// A Return that lands on no row confirms and then cancels: enter2 twice, then the cancel effect.
const std::string kCancelledByReturn = kConfirmed + kCancel + "\n";
const std::string kSaveCancelled = kConfirmed + kCancel + "\n";
// The load screen's click on slot 1 plays enter2 and asks its question; the answer no leaves
// StateCode as it was.
const std::string kLoadDeclined = kConfirmed + kEnter2 + "\nmessagebox ロードしますか？\n";
// Turning the sound off stops the music after the confirm and plays nothing more.
const std::string kSoundOff = kConfirmed + "music-stop\n";
const std::string kToTheTitle = kConfirmed + "music-stop\n" + kEnter1 + "\n";

// Rows from y 50, 34 high: 0 save, 1 load, 2 sound, 3 hide, 4 history,
// 5 empty, 6 back to the game, 7 back to the title.
const RowCase kRowCases[] = {
    {"SaveOpensTheSaveScreen", 1, "wait 100\nclick 130 60\nwait 300\npress SPACE", kSaveCancelled.c_str(), kUnchanged,
     1},
    {"LoadOpensTheLoadScreen", 1, "wait 100\nclick 130 94\nwait 300\nanswer no\nclick 130 60", kLoadDeclined.c_str(),
     kUnchanged, 1},
    {"SoundOff", 1, "wait 100\nclick 130 130", kSoundOff.c_str(), kStateReturn, 0},
    {"SoundOnRestartsTheLastMusic", 0, "wait 100\nclick 130 130", "music bgm.ogg\n", kStateReturn, 1},
    {"HideWindowWaitsForANewPress", 1, "wait 100\nclick 130 164\nwait 300\npress SPACE", kConfirmed.c_str(), kUnchanged,
     1},
    {"HistoryOpensTheHistory", 1, "wait 100\nclick 130 196\nwait 300\npress SPACE", kConfirmed.c_str(), kUnchanged, 1},
    {"BackToTheGame", 1, "wait 100\nclick 130 270", kConfirmed.c_str(), kStateReturn, 1},
    {"BackToTheTitleStopsTheMusicFirst", 1, "wait 100\nclick 130 300", kToTheTitle.c_str(), kStateBackToTitle, 1},
    {"ReturnOnTheEmptyRowCancels", 1, "move 130 236\nwait 100\npress RETURN", kCancelledByReturn.c_str(), kStateReturn,
     1},
    {"ReturnOnABoundaryCancels", 1, "move 130 60\nwait 100\nmove 130 84\nwait 100\npress RETURN",
     kCancelledByReturn.c_str(), kStateReturn, 1},
    {"ReturnBesideTheRowsCancels", 1, "move 520 60\nwait 100\npress RETURN", kCancelledByReturn.c_str(), kStateReturn,
     1},
    {"ClickOnTheEmptyRowDoesNothing", 1, "wait 100\nclick 130 236", kOpened.c_str(), kStateReturn, 1, true},
    {"ClickOnABoundaryDoesNothing", 1, "move 130 60\nwait 100\nclick 130 84", kOpened.c_str(), kStateReturn, 1, true},
};

class MenuRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(MenuRowTest, ActsOnTheChosenRow) {
  const RowCase& row = GetParam();
  ScreensSession screens(row.input, kCloseMs);
  ScreensSession::SetScript({"まえ", "いま"}, 1);
  // The file name the sound row replays when the sound comes back on, heard as "music bgm.ogg".
  std::strcpy(gMusic.fileName, "bgm.ogg");
  // With the sound off the menu plays no effects, so SoundOnRestartsTheLastMusic hears only the
  // music line.
  gMusic.soundOn = row.soundOn;
  gStateCode = kUnchanged;
  RunSystemMenu();
  EXPECT_EQ(screens.Heard(), row.heard);
  EXPECT_EQ(gStateCode, row.stateCode);
  EXPECT_EQ(gMusic.soundOn, row.soundOnAfter);
  // staysOpen rows are those where nothing acted, so the menu ran until kCloseMs.
  EXPECT_EQ(screens.session.now() >= kCloseMs, row.staysOpen);
}

INSTANTIATE_TEST_SUITE_P(Rows, MenuRowTest, ::testing::ValuesIn(kRowCases), ::testing::PrintToStringParamName());

TEST(MenuTest, SoundOnWithoutMusicPlaysNothing) {
  ScreensSession screens("wait 100\nclick 130 130", kCloseMs);
  // Starting with the sound off, the menu is silent, and the sound row sets soundOn to 1 without
  // any music line being heard.
  gMusic.soundOn = 0;
  RunSystemMenu();
  EXPECT_EQ(screens.Heard(), "");
  EXPECT_EQ(gMusic.soundOn, 1);
}

TEST(MenuTest, WindowClosedReturnsWithoutASound) {
  // Only a move arrives, so the window closes at kCloseMs and the menu returns kStateReturn,
  // having played just its opening enter2.
  ScreensSession screens("move 130 60", kCloseMs);
  RunSystemMenu();
  EXPECT_EQ(screens.Heard(), kOpened);
  EXPECT_EQ(gStateCode, kStateReturn);
}

// The press that chose the row does not end the hidden window; the next
// one does, and the menu that opens again ignores it until it is released.
TEST(MenuTest, HiddenWindowEndsOnTheNextPressWhichTheMenuThenIgnores) {
  // Return goes down at 100 ms on row 3 (y 164) and hides the window, and comes up at 500. The
  // left button goes down at 700 and ends the hidden window, then stays down until 1200. The
  // reopened menu therefore acts only on the click at 1400 on row 6.
  ScreensSession screens(
      "move 130 164\nwait 100\ndown RETURN\nwait 400\nup RETURN\nwait 200\nldown\nwait 500\n"
      "lup\nwait 200\nclick 130 270",
      3000);
  RunSystemMenuUntilDone();
  // Two openings, each with a confirm: first hide, then back to the game.
  EXPECT_EQ(screens.Heard(), kConfirmed + kConfirmed);
  EXPECT_EQ(gStateCode, kStateReturn);
  EXPECT_GE(screens.session.now(), 1400);
}

// The label of the sound row names the action it takes.
TEST(MenuTest, SoundRowReadsOffWhileTheSoundIsOn) {
  // Each pass captures the menu's frame first, then draws the expected label alone where row 2
  // sits: x 140, y 118 = 50 + 2·34.
  for (const int soundOn : {1, 0}) {
    ScreensSession screens("wait 100\npress SPACE", kCloseMs);
    gMusic.soundOn = soundOn;
    RunSystemMenu();
    // A copy, since the reference draw below replaces the visible screen.
    const std::vector<std::uint32_t> menu = screens.session.backend().visibleScreen();
    ClearFrame();
    SetBlend(1, 255);
    DrawShadowedText(140, 118, Utf8ToSjis(soundOn == 1 ? "サウンドオフ" : "サウンドオン").c_str());
    PresentFrame();
    const std::vector<std::uint32_t>& reference = screens.session.backend().visibleScreen();
    // Only row 2's band, y 118 to 151 and x 120 to 519, is compared, so the other rows' labels do
    // not matter.
    for (int y = 118; y < 152; ++y) {
      for (int x = 120; x < 520; ++x) {
        ASSERT_EQ(menu[y * kScreenWidth + x], reference[y * kScreenWidth + x]) << soundOn << " at " << x << "," << y;
      }
    }
  }
}

// --- Through the whole game -------------------------------------------------

const std::string kStart = "wait " + std::to_string(kTitleReadyMs) + "\nclick 300 296\nwait 4000\n";

TEST(MenuGameTest, SoundBackOnRestartsTheLastMusicEvenAfterItStopped) {
  GameFolder folder;
  WriteScreensGame(folder, "@m,bgm.ogg\n@/m\nいち\nに\n");
  folder.WriteTone("bgm.ogg", 50);
  // The script starts bgm.ogg and stops it with @/m. The first menu, with the sound on, turns it
  // off: enter2, enter2, then a stop. The second menu opens with the sound off and plays no
  // effect, and turning the sound on replays bgm.ogg although the script had stopped it.
  DriverRun run = RunDriver(folder, kStart +
                                        "move 130 130\npress SPACE\nwait 1000\nclick 130 130\nwait 1000\n"
                                        "press SPACE\nwait 1000\nclick 130 130\nwait 1000\nclose");
  EXPECT_EQ(Heard(run.events), std::string(kJingle) + "\n" + kEnter1 +
                                   "\nmusic-stop\nmusic-stop\nmusic bgm.ogg\nmusic-stop\n" + kConfirmed +
                                   "music-stop\nmusic bgm.ogg\n");
}

TEST(MenuGameTest, BackToTheTitleShowsTheLogoAgain) {
  GameFolder folder;
  WriteScreensGame(folder, "@m,bgm.ogg\nいち\n");
  folder.WriteTone("bgm.ogg", 50);
  // After going back to the title, the music stops and enter1 plays. Within the 8000 ms wait the
  // jingle sounds again as the title starts over.
  DriverRun run = RunDriver(folder, kStart + "move 130 300\npress SPACE\nwait 1000\nclick 130 300\nwait 8000\nclose");
  EXPECT_EQ(Heard(run.events), std::string(kJingle) + "\n" + kEnter1 + "\nmusic-stop\nmusic-stop\nmusic bgm.ogg\n" +
                                   kConfirmed + "music-stop\n" + kEnter1 + "\n" + kJingle + "\n");
}

}  // namespace
}  // namespace vardel::testing
