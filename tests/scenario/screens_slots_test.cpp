// The save and load screens: which slot an input chooses, the rows and the
// caption they draw, and what they leave for their caller.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "scenario/screen_frame.h"
#include "tests/scenario/screens_game.h"

namespace vardel::testing {
namespace {

using vardel::testing::PrintTo;

constexpr int kCloseMs = 1500;
constexpr int kUnchanged = 99;  // StateCode when the screen opens

// Heard when a slot is chosen and the save goes ahead: enter2, the question, then the completion
// message.
const std::string kSaved = std::string(kEnter2) + "\nmessagebox セーブしますか？\nmessagebox セーブ完了！\n";
const std::string kCancelled = std::string(kCancel) + "\n";

struct SlotCase {
  const char* name;
  const char* input;
  int savedSlot;  // 0: none
  const char* heard;
  // Set when nothing acts, so the screen runs until kCloseMs and reports kStateReturn.
  bool staysOpen = false;
};

// Slot k's row lies between y 16 + 34k and 50 + 34k.
const SlotCase kSlotCases[] = {
    {"ReturnOnTheThirdSlot", "move 200 128\nwait 100\npress RETURN", 3, kSaved.c_str()},
    {"ClickOnTheTenthSlot", "wait 100\nclick 200 380", 10, kSaved.c_str()},
    {"ClickOnABoundaryTakesTheSlotHoveredLast", "move 200 60\nwait 100\nmove 200 84\nwait 100\nldown", 1,
     kSaved.c_str()},
    {"ReturnWithNoSlotDoesNothing", "move 100 128\nwait 100\npress RETURN", 0, "", true},
    {"ClickOnTheLeftEdgeDoesNothing", "wait 100\nclick 120 128", 0, "", true},
    {"ClickOnTheRightEdgeDoesNothing", "wait 100\nclick 520 128", 0, "", true},
    {"ClickOnTheTopLineDoesNothing", "wait 100\nclick 200 50", 0, "", true},
    {"ClickBelowTheRowsDoesNothing", "move 200 380\nwait 100\nclick 200 391", 0, "", true},
    {"BothButtonsDoNothing", "move 200 128\nwait 100\nldown\nrdown", 0, "", true},
    {"SpaceCancels", "move 200 128\nwait 100\npress SPACE", 0, kCancelled.c_str()},
    {"RightClickOutsideTheWindowCancels", "move -5 -5\nwait 100\nrdown", 0, kCancelled.c_str()},
};

// By the row rule, y 128 lies in slot 3 (118 to 152) and y 380 in slot 10 (356 to 390); x 200 is
// on the rows, while x 100, 120 and 520 are off them. y 84, the line between slots 1 and 2, keeps
// slot 1 when slot 1 was hovered at y 60 first. A click straight onto y 50 chooses nothing, and
// neither does y 391 after hovering slot 10.
class SaveScreenTest : public ::testing::TestWithParam<SlotCase> {};

TEST_P(SaveScreenTest, ChoosesTheSlotUnderThePointer) {
  const SlotCase& slot = GetParam();
  ScreensSession screens(slot.input, kCloseMs);
  std::strcpy(gScript.fileName, "a.txt");
  gStateCode = kUnchanged;
  RunSaveScreen();
  EXPECT_EQ(screens.Heard(), slot.heard);
  // A choice or a cancel returns with StateCode untouched; only a screen left open until the close
  // reports kStateReturn.
  EXPECT_EQ(gStateCode, slot.staysOpen ? kStateReturn : kUnchanged);
  EXPECT_EQ(screens.session.now() >= kCloseMs, slot.staysOpen);
  // Only the chosen slot's save file may exist afterwards, and none when savedSlot is 0.
  for (int n = 1; n <= 10; ++n) {
    const bool written = std::filesystem::exists(screens.folder.path() / ("system/save" + std::to_string(n) + ".sv"));
    EXPECT_EQ(written, n == slot.savedSlot) << "slot " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, SaveScreenTest, ::testing::ValuesIn(kSlotCases), ::testing::PrintToStringParamName());

TEST(SlotScreenTest, NoEffectsWithTheSoundOff) {
  // Both answers are no. The second Return, 300 ms later, is heard as the load screen's question,
  // so the save screen had already returned after the declined save; with the sound off, neither
  // screen plays an effect.
  ScreensSession screens("answer no\nmove 200 128\nwait 100\npress RETURN\nwait 300\nanswer no\npress RETURN",
                         kCloseMs);
  gMusic.soundOn = 0;
  RunSaveScreen();
  RunLoadScreen();
  EXPECT_EQ(screens.Heard(), "messagebox セーブしますか？\nmessagebox ロードしますか？\n");
}

TEST(SlotScreenTest, CancelWithTheSoundOffIsSilent) {
  ScreensSession screens("wait 100\npress SPACE", kCloseMs);
  gMusic.soundOn = 0;
  RunLoadScreen();
  EXPECT_EQ(screens.Heard(), "");
  // Space still leaves before the close even though nothing sounds.
  EXPECT_LT(screens.session.now(), kCloseMs);
}

// --- What the screens draw --------------------------------------------------

void DrawReference(const char* caption) {
  ClearFrame();
  SetBlend(1, 255);
  // Row k's label is drawn at y 50 + 34k, so row 9 sits at 356 and the caption below it at 390.
  for (int row = 0; row < 10; ++row) DrawShadowedText(140, 50 + 34 * row, gSystemSave.slotLabels[row]);
  DrawShadowedText(220, 390, caption);
  PresentFrame();
}

struct DrawCase {
  const char* name;
  void (*open)();
  const char* caption;  // UTF-8
};

const DrawCase kDrawCases[] = {
    {"SaveScreen", RunSaveScreen, "＊セーブ画面＊"},
    {"LoadScreen", RunLoadScreen, "＊ロード画面＊"},
};

class SlotDrawTest : public ::testing::TestWithParam<DrawCase> {};

TEST_P(SlotDrawTest, DrawsTheLabelsInTheirRowsAndTheCaption) {
  ScreensSession screens("wait 100\npress SPACE", kCloseMs);
  // Row 0 gets a Shift-JIS label with a full-width space, and row 9 one containing %d. The
  // reference passes the same bytes to DrawShadowedText, so the screens must draw the labels
  // exactly as given.
  std::strcpy(gSystemSave.slotLabels[0], Utf8ToSjis("3/9　だいいっしょう").c_str());
  std::strcpy(gSystemSave.slotLabels[9], "12/25%d");
  GetParam().open();
  // A copy, because DrawReference presents over the visible screen.
  const std::vector<std::uint32_t> shown = screens.session.backend().visibleScreen();
  DrawReference(Utf8ToSjis(GetParam().caption).c_str());
  EXPECT_TRUE(shown == screens.session.backend().visibleScreen());
}

INSTANTIATE_TEST_SUITE_P(Screens, SlotDrawTest, ::testing::ValuesIn(kDrawCases), ::testing::PrintToStringParamName());

TEST(SlotDrawTest, HoveredRowIsHighlighted) {
  // y 128 hovers slot 3, whose row spans 118 to 152. The checks sample just inside the highlight
  // (y 119 and 151, x 121 and 519) and just outside it (y 117 and 152, x 520).
  ScreensSession screens("move 300 128\nwait 100\npress SPACE", kCloseMs);
  RunSaveScreen();
  const std::vector<std::uint32_t>& shown = screens.session.backend().visibleScreen();
  // The mask drops the top byte, so only the colour channels are compared.
  auto at = [&](int x, int y) { return shown[y * kScreenWidth + x] & 0x00FFFFFFu; };
  EXPECT_TRUE(NearColour(at(121, 119), Rgb(140, 140, 140) & 0x00FFFFFFu)) << std::hex << at(121, 119);
  EXPECT_TRUE(NearColour(at(519, 151), Rgb(140, 140, 140) & 0x00FFFFFFu));
  EXPECT_EQ(at(121, 117), 0u);
  EXPECT_EQ(at(121, 152), 0u);
  EXPECT_EQ(at(520, 130), 0u);
}

// --- The load screen's outcome ----------------------------------------------

struct LoadCase {
  const char* name;
  const char* answer;
  const char* slotFile;  // nullptr: none
  int stateCode;
  int resumePending;
  const char* fileName;
};

// A slot line starts with the name of the script the load switches to. A declined or missing slot
// leaves a.txt, the script lines and StateCode as they were.
const LoadCase kLoadCases[] = {
    {"LoadedSlotReloadsItsScript", "yes", "b.txt,1,0,0,0,0,0,0,0,0,0,0,", kStateReturn, 1, "b.txt"},
    {"DeclinedLoadChangesNothing", "no", "b.txt,1,0,0,0,0,0,0,0,0,0,0,", kUnchanged, 0, "a.txt"},
    {"MissingSlotChangesNothing", "yes", nullptr, kUnchanged, 0, "a.txt"},
};

class LoadScreenTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadScreenTest, LeavesTheLoadedGameForTheCaller) {
  const LoadCase& load = GetParam();
  // The answer is queued before the click on slot 1 at y 60 raises the question.
  ScreensSession screens(std::string("answer ") + load.answer + "\nwait 100\nclick 200 60", kCloseMs);
  // b.txt gives the load a script to read; its first line ほか replaces まえ only when the load goes
  // through.
  screens.folder.WriteScript("b.txt", "ほか\nつぎ\n");
  if (load.slotFile != nullptr) screens.folder.WriteFile("system/save1.sv", load.slotFile);
  ScreensSession::SetScript({"まえ", "いま"}, 1);
  std::strcpy(gScript.fileName, "a.txt");
  gStateCode = kUnchanged;
  RunLoadScreen();
  EXPECT_EQ(gStateCode, load.stateCode);
  EXPECT_EQ(gResume.resumePending, load.resumePending);
  EXPECT_STREQ(gScript.fileName, load.fileName);
  EXPECT_EQ(gScript.lines[0], Utf8ToSjis(load.resumePending == 1 ? "ほか" : "まえ"));
}

INSTANTIATE_TEST_SUITE_P(Outcomes, LoadScreenTest, ::testing::ValuesIn(kLoadCases),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace vardel::testing
