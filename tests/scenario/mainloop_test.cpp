// The main loop through whole runs of vardel-headless: Ctrl skip, the
// text-line wait's inputs, "@l", "@e", the shake, "@file", and the end of
// the line store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "tests/scenario/game_folder.h"
#include "tests/scenario/screens_game.h"

namespace vardel::testing {
namespace {

// Screenshot pixels are compared with kRed & 0xFFFFFF, so only the low 24 bits of this value are
// ever tested.
constexpr std::uint32_t kRed = Rgb(255, 0, 0);

// A game whose first scenario is "game.txt" with these lines.
void WriteGame(GameFolder& folder, const std::string& scenario) {
  // The title's own "@titlen,title" caption is what RunningPastTheLastLineGoesBackToTheTitle
  // counts as a return to the title.
  folder.WriteBootScript("game.txt", "@titlen,title\n");
  // The enter2 tone has to exist so that its effect event, keyed by this path, can be found in the
  // trace.
  folder.WriteTone("system/enter2.wav", 50);
  folder.WriteScript("game.txt", scenario);
}

const std::string kLongLine = "ながいながいぶんしょうがつづきます";  // 17 characters: 850 ms of typing

// Three long lines lie between the begin and end captions. With Ctrl held, each one must take at
// least 60 and less than 100 trace units, far less than the 850 ms it takes to type a line.
TEST(MainLoopTest, HeldCtrlSkipsEachTextLineAfterOneFrame) {
  GameFolder folder;
  WriteGame(folder, "@titlen,begin\n" + kLongLine + "\n" + kLongLine + "\n" + kLongLine + "\n@titlen,end\n");
  DriverRun run = RunDriver(folder, std::string("down LCTRL\n") + kStartFromTitle + "\nwait 3000");
  std::int64_t begin = EventTime(run, "caption", "begin");
  std::int64_t end = EventTime(run, "caption", "end");
  ASSERT_GE(begin, 0) << run.Summary();
  ASSERT_GE(end, 0) << run.Summary();
  // 3 * 60 = 180 is the lower bound and 3 * 100 = 300 the upper bound for the three skipped lines.
  EXPECT_GE(end - begin, 3 * 60);
  EXPECT_LT(end - begin, 3 * 100);
}

TEST(MainLoopTest, LettingGoOfCtrlStopsAtTheLineReached) {
  GameFolder folder;
  WriteGame(folder, "@titlen,begin\n" + kLongLine + "\n" + kLongLine + "\n@titlen,end\n");
  // Ctrl is let go 50 ms after the begin caption. The line reached then waits for input, so the
  // end caption must never come within the 3000 ms that follow.
  DriverRun run =
      RunFromMarker(folder, std::string("down LCTRL\n") + kStartFromTitle, "begin", "wait 50\nup LCTRL\nwait 3000");
  EXPECT_EQ(EventTime(run, "caption", "end"), -1) << run.Summary();
}

// One input at a text line wait: whether the script moves to the next line, and whether the enter2
// effect plays.
struct WaitInputCase {
  const char* name;
  const char* input;
  bool advances;
  bool opensAScreen;  // the enter2 effect before the screen or the menu
};

// Test lists and ctest name a case by its name, not by its bytes.
void PrintTo(const WaitInputCase& waitInput, std::ostream* out) { *out << waitInput.name; }

// Per the case names, the window buttons sit around y 450: 380 is save, 500 is history, and 426 is
// on a button's edge, which still advances. Per the case name, y 464 is the window's lower edge. A
// Return at -5,-5 is outside the window, and pressing both mouse buttons together does nothing.
const WaitInputCase kWaitInputCases[] = {
    {"ClickInsideAdvances", "click 300 200", true, false},
    {"ReturnAdvances", "move 300 200\npress RETURN", true, false},
    {"ClickOnAButtonsEdgeAdvances", "click 426 450", true, false},
    {"ClickOnTheLowerEdgeAdvances", "click 400 464", true, false},
    {"ClickOnHistoryOpensIt", "click 500 450", false, true},
    {"ReturnOverSaveOpensIt", "move 380 450\npress RETURN", false, true},
    {"SpaceOpensTheMenu", "press SPACE", false, true},
    {"ReturnOutsideDoesNothingEvenWithSpace", "move -5 -5\ndown RETURN\ndown SPACE\nwait 100\nup SPACE\nup RETURN",
     false, false},
    {"BothButtonsDoNothing", "move 300 200\nldown\nrdown\nwait 100\nlup\nrup", false, false},
};

class TextWaitTest : public ::testing::TestWithParam<WaitInputCase> {};

TEST_P(TextWaitTest, ActsOnTheConfirmAndCancelInputs) {
  GameFolder folder;
  WriteGame(folder, "@titlen,begin\nあ\n@titlen,advanced\n");
  // The 300 ms wait lets the one-character line finish typing (50 ms a character) before the input
  // arrives.
  DriverRun run =
      RunFromMarker(folder, kStartFromTitle, "begin", std::string("wait 300\n") + GetParam().input + "\nwait 1000");
  std::int64_t begin = EventTime(run, "caption", "begin");
  ASSERT_GE(begin, 0) << run.Summary();
  EXPECT_EQ(EventTime(run, "caption", "advanced") >= 0, GetParam().advances) << run.Summary();
  bool enter2 = false;
  // Only enter2 effects after the begin caption count, so any enter2 heard before that point does
  // not mark the case as opening a screen.
  for (const TraceEvent& event : run.Events("effect"))
    enter2 |= event.t > begin && event.Field("path") == "system/enter2.wav";
  EXPECT_EQ(enter2, GetParam().opensAScreen) << run.Summary();
}

INSTANTIATE_TEST_SUITE_P(Inputs, TextWaitTest, ::testing::ValuesIn(kWaitInputCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Whether any glyph of the text's characters 8 to 17 shows: white pixels on
// the first row of the message text, from x 194 on.
bool LateCharactersShown(const Screenshot& shot) {
  // Rows 350 to 379 and columns 194 to 419 cover the first text row from the eighth character on.
  // A pixel within 40 of white counts as a glyph.
  for (int y = 350; y < 380; ++y) {
    for (int x = 194; x < 420; ++x) {
      if (NearColour(shot.at(x, y), Rgb(255, 255, 255), 40)) return true;
    }
  }
  return false;
}

struct ScreenLeftCase {
  const char* name;
  const char* openAndLeave;
};

void PrintTo(const ScreenLeftCase& screenLeft, std::ostream* out) { *out << screenLeft.name; }

// Menu rows from y 50, 34 high: row 6 is back to the game.
const ScreenLeftCase kScreenLeftCases[] = {
    {"SystemMenuBackToTheGame", "press SPACE\nwait 500\nclick 130 270"},
    {"SaveScreenCancelled", "click 380 450\nwait 500\nrclick 300 200"},
    {"HistoryLeft", "click 500 450\nwait 500\nrclick 300 200"},
};

class ScreenLeftTest : public ::testing::TestWithParam<ScreenLeftCase> {};

TEST_P(ScreenLeftTest, SameTextLineIsTypedAgainFromItsStart) {
  GameFolder folder;
  WriteGame(folder, "@titlen,begin\n" + kLongLine + "\n@titlen,advanced\n");
  // The line is fully typed after 1500 ms, which is more than 850 ms. Then a screen is opened and
  // left, and 60 ms later the late characters must be gone because typing starts again from the
  // first character. After another 1500 ms the whole line shows again, and the script never
  // advances past it.
  DriverRun run = RunFromMarker(folder, kStartFromTitle, "begin",
                                std::string("wait 1500\nshot whole\n") + GetParam().openAndLeave +
                                    "\nwait 60\nshot retyping\nwait 1500\nshot again");
  const Screenshot whole = run.Shot("whole");
  const Screenshot retyping = run.Shot("retyping");
  const Screenshot again = run.Shot("again");
  ASSERT_TRUE(whole.valid() && retyping.valid() && again.valid()) << run.Summary();
  EXPECT_TRUE(LateCharactersShown(whole));
  EXPECT_FALSE(LateCharactersShown(retyping));
  EXPECT_TRUE(LateCharactersShown(again));
  EXPECT_EQ(EventTime(run, "caption", "advanced"), -1) << run.Summary();
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLeftTest, ::testing::ValuesIn(kScreenLeftCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A message window button opens its screen after enter2, and only while the
// sound is on does enter2 play.
TEST(TextWaitSoundTest, WindowButtonPlaysEnterTwoOnlyWithTheSoundOn) {
  for (int soundOn : {1, 0}) {
    // The click at 500,450 hits the history button after the character has been typed.
    ScreensSession screens("wait 300\nclick 500 450", 1000);
    ScreensSession::SetScript({"あ"}, 0);
    gMusic.soundOn = soundOn;
    RunTextLineWait();
    // The wait reports the history result and leaves the line index at 0, so the caller can come
    // back to the same line.
    EXPECT_EQ(gWaitResult, kWaitHistory) << soundOn;
    EXPECT_EQ(gScript.lineIndex, 0) << soundOn;
    // With the sound off, the effect is skipped entirely; nothing is heard at all.
    EXPECT_EQ(screens.Heard(), soundOn == 1 ? std::string(kEnter2) + "\n" : "") << soundOn;
  }
}

TEST(MainLoopTest, SceneOnlyLineWaitsForANewPressOnlyWithOne) {
  GameFolder folder;
  // "@l,0" moves on at once, within 20 trace units of begin. "@l,1" holds until the click at 600
  // ms, which is a new press.
  WriteGame(folder, "@titlen,begin\n@b,255,0,0\n@l,0\n@titlen,after0\n@l,1\n@titlen,after1\n");
  DriverRun run = RunFromMarker(folder, kStartFromTitle, "begin", "wait 600\nshot scene\nclick 300 200\nwait 300");
  std::int64_t begin = EventTime(run, "caption", "begin");
  EXPECT_LE(EventTime(run, "caption", "after0") - begin, 20) << run.Summary();
  EXPECT_GE(EventTime(run, "caption", "after1") - begin, 600) << run.Summary();
  Screenshot scene = run.Shot("scene");
  ASSERT_TRUE(scene.valid());
  // Red at 100,400 and 600,470, inside the message window's area, shows that no window is drawn
  // over the scene while "@l" waits.
  EXPECT_EQ(scene.at(100, 400), kRed & 0xFFFFFF);  // no message window
  EXPECT_EQ(scene.at(600, 470), kRed & 0xFFFFFF);
}

TEST(MainLoopTest, FadeGoesToBlackWithOneAndToWhiteOtherwise) {
  GameFolder folder;
  folder.WriteSolidPicture("system/black.jpg", 64, 64, Rgb(0, 0, 0));
  folder.WriteSolidPicture("system/white.jpg", 64, 64, Rgb(255, 255, 255));
  // "@e,1" fades to black, "@e,0" fades to white, and a bare "@e" also fades to white.
  WriteGame(folder,
            "@titlen,begin\n@b,255,255,255\n@e,1\n@titlen,black\n@b,0,0,0\n@e,0\n@titlen,white\n@e\n"
            "@titlen,bare\nあ\n");
  DriverRun run = RunFromMarker(folder, kStartFromTitle, "begin",
                                "wait 2000\nshot black\nwait 2526\nshot white\n"
                                "wait 2526\nshot bare");
  std::int64_t begin = EventTime(run, "caption", "begin");
  // Each fade holds the loop for exactly 2526 trace units, so "black" comes 2526 after begin and
  // "white" comes 2 * 2526 after begin.
  EXPECT_EQ(EventTime(run, "caption", "black") - begin, 2526) << run.Summary();
  EXPECT_EQ(EventTime(run, "caption", "white") - begin, 2 * 2526) << run.Summary();
  EXPECT_TRUE(NearColour(run.Shot("black").at(320, 240), Rgb(5, 5, 5), 2));
  EXPECT_TRUE(NearColour(run.Shot("white").at(320, 240), Rgb(250, 250, 250), 2));
  EXPECT_TRUE(NearColour(run.Shot("bare").at(320, 240), Rgb(250, 250, 250), 2));  // "@e" alone: white
}

TEST(MainLoopTest, ShakeShowsFiveFramesAndPutsTheSlotBack) {
  GameFolder folder;
  folder.WriteSolidPicture("red.png", 40, 40, kRed);
  // Slot 3 holds a 40-pixel red square at x 100; the shake starts right after the begin caption.
  WriteGame(folder, "@c,red.png,3\n@setc,3,100,100\n@titlen,begin\n@sh,3\n@titlen,after\nあ\n");
  std::string input;
  for (int frame = 0; frame < 5; ++frame)
    input += "wait " + std::string(frame == 0 ? "70" : "116") + "\nshot f" + std::to_string(frame) + "\n";
  DriverRun run = RunFromMarker(folder, kStartFromTitle, "begin", input + "wait 400\nshot after");
  for (int frame = 0; frame < 5; ++frame) {
    Screenshot shot = run.Shot("f" + std::to_string(frame));
    ASSERT_TRUE(shot.valid()) << frame;
    bool shifted = frame % 2 == 1;  // x + 15: from 115 to 154, else from 100 to 139
    // Pixel 120 is red in both placements (100 to 139 and 115 to 154), so it checks that the
    // square is drawn at all.
    EXPECT_EQ(shot.at(120, 120), kRed & 0xFFFFFF) << frame;
    EXPECT_EQ(shot.at(150, 120) == (kRed & 0xFFFFFF), shifted) << frame;
    EXPECT_EQ(shot.at(105, 120) == (kRed & 0xFFFFFF), !shifted) << frame;
  }
  // Five frames of 116 trace units each: "after" comes 580 after "begin".
  EXPECT_EQ(EventTime(run, "caption", "after") - EventTime(run, "caption", "begin"), 5 * 116) << run.Summary();
  // After the shake, the slot is back at x 100 to 139, so x 150 is no longer red.
  EXPECT_NE(run.Shot("after").at(150, 120), kRed & 0xFFFFFF);
}

TEST(MainLoopTest, FileKeepsFlagsSceneAndMusic) {
  GameFolder folder;
  folder.WriteSolidPicture("red.png", 40, 40, kRed);
  folder.WriteTone("bgm.ogg", 500);
  // Flag 1 is set to 3, slot 2 gets a red square at 10,10, and music starts; then "@file" switches
  // to second.txt.
  WriteGame(folder, "@fl,1,=,3\n@c,red.png,2\n@setc,2,10,10\n@m,bgm.ogg\n@file,second.txt\n");
  folder.WriteScript("second.txt", "@titlen,second\n@if,1,=,3\n@titlen,flag-kept\n@/if\nあ\n");
  DriverRun run = RunFromMarker(folder, kStartFromTitle, "second", "wait 500\nshot second");
  std::int64_t second = EventTime(run, "caption", "second");
  ASSERT_GE(second, 0) << run.Summary();
  // "flag-kept" only shows if flag 1 still equals 3 after the switch to second.txt.
  EXPECT_GE(EventTime(run, "caption", "flag-kept"), second) << run.Summary();
  // A music-stop event may only come before the music starts, never after it, so the switch does
  // not stop the music.
  for (const TraceEvent& stop : run.Events("music-stop")) EXPECT_LE(stop.t, EventTime(run, "music", "bgm.ogg"));
  // The square covers 10 to 49, so red at 20,20 means the slot survived the file switch.
  EXPECT_EQ(run.Shot("second").at(20, 20), kRed & 0xFFFFFF);
}

// 1000 lines that never end the game, and skips that find no closing line:
// the store's last line is reached and the game goes back to the title.
TEST(MainLoopTest, RunningPastTheLastLineGoesBackToTheTitle) {
  std::string manyCommands;
  // With "@titlen,begin", these 999 commands fill all 1000 store lines without ending the game.
  for (int i = 0; i < 999; ++i) manyCommands += "@fl,1,+,1\n";
  // "openIf" has a false condition and no "@/if" line, and "openChoiceBranch" has no line that
  // closes its branch. In both, the skip runs to the end of the store.
  const std::pair<const char*, std::string> games[] = {
      {"past999", "@titlen,begin\n" + manyCommands},
      {"openIf", "@titlen,begin\n@if,1,=,5\nあ\n"},
      {"openChoiceBranch", "@titlen,begin\n@/s\nあ\n"},
  };
  for (const auto& [name, scenario] : games) {
    GameFolder folder;
    WriteGame(folder, scenario);
    DriverRun run = RunDriver(folder, std::string(kStartFromTitle) + "\nwait 8000");
    std::int64_t begin = EventTime(run, "caption", "begin");
    ASSERT_GE(begin, 0) << name << "\n" << run.Summary();
    int titles = 0;
    for (const TraceEvent& caption : run.Events("caption"))
      titles += caption.Field("text") == "title" && caption.t > begin;
    // Exactly one title caption must follow begin: the game returns to the title once and does not
    // loop.
    EXPECT_EQ(titles, 1) << name << "\n" << run.Summary();
  }
}

}  // namespace
}  // namespace vardel::testing

namespace vardel::testing {
namespace {

// A text line waiting: the scene, the window with its buttons, the name, the
// text with a bracketed part, and the page icon. VARDEL_UPDATE_REFERENCES=1
// writes the shot as the new reference.
TEST(MainLoopReferenceTest, TextLineWaitFrame) {
  GameFolder folder;
  folder.WriteSolidPicture("system/2.dat", 640, 200, Rgb(30, 50, 110));
  const std::pair<const char*, std::uint32_t> buttons[] = {
      {"09.dat", Rgb(200, 80, 80)},   {"10.dat", Rgb(250, 150, 150)}, {"05.dat", Rgb(80, 200, 80)},
      {"06.dat", Rgb(150, 250, 150)}, {"07.dat", Rgb(80, 80, 200)},   {"08.dat", Rgb(150, 150, 250)}};
  for (const auto& [name, colour] : buttons) folder.WriteSolidPicture(std::string("system/") + name, 60, 24, colour);
  folder.WriteSolidPicture("system/book.png", 19, 128, Rgb(250, 220, 120));
  folder.WriteSolidPicture("red.png", 120, 200, Rgb(220, 40, 40));
  WriteGame(folder,
            "@b,40,60,120\n@c,red.png,1\n@setc,1,250,60\n@t,ミナ\n@titlen,begin\n"
            "こんにちは、[Vardel]の世界へ。\n");
  DriverRun run = RunFromMarker(folder, kStartFromTitle, "begin", "wait 2000\nshot frame");
  // The reference path comes from VARDEL_SCENARIO_REFERENCES. When VARDEL_UPDATE_REFERENCES is
  // set, the new shot replaces the reference before the comparison, so that run always passes.
  std::filesystem::path reference = std::filesystem::path(VARDEL_SCENARIO_REFERENCES) / "text_line_wait.png";
  if (std::getenv("VARDEL_UPDATE_REFERENCES") != nullptr) {
    std::filesystem::copy_file(run.shotDirectory / "frame.png", reference,
                               std::filesystem::copy_options::overwrite_existing);
  }
  Screenshot expected = ReadScreenshot(reference);
  Screenshot shot = run.Shot("frame");
  ASSERT_TRUE(expected.valid());
  ASSERT_TRUE(shot.valid());
  // The comparison is exact: every pixel must match the reference.
  EXPECT_TRUE(shot.pixels == expected.pixels);
}

}  // namespace
}  // namespace vardel::testing
