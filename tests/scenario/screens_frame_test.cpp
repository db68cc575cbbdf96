// The input rule that every screen shares: each press acts once (also across
// screens), a confirm needs the pointer strictly inside the client area,
// both buttons together are neither, and Up and Down step through each
// screen's rows and wrap.
#include <gtest/gtest.h>

#include <string>

#include "tests/scenario/screens_game.h"

namespace vardel::testing {
namespace {

using vardel::testing::PrintTo;

// --- Up and Down in each list ---------------------------------------------

void OpenChoiceOfTwo() {
  ScreensSession::SetScript({"text", "@s,one,two", "@1", "@/s", "@2", "@/s", "@g"}, 1);
  RunChoiceScreen();
}

void OpenChoiceOfFour() {
  ScreensSession::SetScript({"text", "@s,a,b,c,d"}, 1);
  RunChoiceScreen();
}

void OpenChoiceWithoutOptions() {
  ScreensSession::SetScript({"text", "@s"}, 1);
  RunChoiceScreen();
}

void OpenTitle() {
  ScreensSession::SetScript({"@startf,a.txt", "@@", "bonus.txt"}, 0);
  RunTitleScreen();
}

struct ListScreen {
  const char* name;
  void (*open)();
  int readyMs;  // when its rows take input
  int pointerX;
};

const ListScreen kChoiceOfTwo{"ChoiceOfTwo", OpenChoiceOfTwo, 0, 130};
const ListScreen kChoiceOfFour{"ChoiceOfFour", OpenChoiceOfFour, 0, 130};
const ListScreen kChoiceWithoutOptions{"ChoiceWithoutOptions", OpenChoiceWithoutOptions, 0, 130};
const ListScreen kMenu{"SystemMenu", RunSystemMenu, 0, 130};
const ListScreen kSave{"SaveScreen", RunSaveScreen, 0, 130};
const ListScreen kLoad{"LoadScreen", RunLoadScreen, 0, 130};
const ListScreen kTitle{"Title", OpenTitle, kTitleReadyMs, 250};

struct StepCase {
  const ListScreen* screen;
  int y;
  const char* key;
  int expectedY;
};

const StepCase kStepCases[] = {
    // Choice rows 100-134 and 134-168.
    {&kChoiceOfTwo, 110, "UP", 144},
    {&kChoiceOfTwo, 150, "UP", 116},
    {&kChoiceOfTwo, 110, "DOWN", 144},
    {&kChoiceOfTwo, 150, "DOWN", 110},
    {&kChoiceOfTwo, 50, "UP", 144},
    {&kChoiceOfTwo, 50, "DOWN", 110},
    {&kChoiceOfTwo, 300, "UP", 144},
    {&kChoiceOfTwo, 300, "DOWN", 110},
    {&kChoiceOfFour, 110, "UP", 212},
    {&kChoiceOfFour, 212, "DOWN", 110},
    {&kChoiceWithoutOptions, 300, "UP", 76},
    {&kChoiceWithoutOptions, 300, "DOWN", 110},
    // Menu rows from 50 to 322, the empty row 5 among them.
    {&kMenu, 60, "UP", 298},
    {&kMenu, 298, "DOWN", 60},
    {&kMenu, 196, "DOWN", 230},
    {&kMenu, 84, "UP", 50},
    {&kMenu, 50, "UP", 298},
    {&kMenu, 10, "DOWN", 60},
    // Slot rows from 50 to 390.
    {&kSave, 60, "UP", 366},
    {&kSave, 366, "DOWN", 60},
    {&kSave, 100, "UP", 66},
    {&kSave, 84, "DOWN", 118},
    {&kLoad, 60, "UP", 366},
    {&kLoad, 400, "DOWN", 60},
    // Title buttons from 280 to 412, 33 high; the pointer lands mid-button.
    {&kTitle, 296, "UP", 395},
    {&kTitle, 296, "DOWN", 329},
    {&kTitle, 395, "DOWN", 296},
    {&kTitle, 362, "UP", 329},
    {&kTitle, 100, "DOWN", 296},
    {&kTitle, 100, "UP", 395},
    {&kTitle, 430, "UP", 395},
};

// The screen, the key and where the pointer stood: "ChoiceOfTwoUPFrom110".
void PrintTo(const StepCase& step, std::ostream* os) { *os << step.screen->name << step.key << "From" << step.y; }

class ListStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(ListStepTest, MovesThePointerOneRowAndWraps) {
  const StepCase& step = GetParam();
  const int ready = step.screen->readyMs;
  ScreensSession screens(
      "wait " + std::to_string(ready) + "\nmove 400 " + std::to_string(step.y) + "\nwait 100\npress " + step.key,
      ready + 600);
  step.screen->open();
  EXPECT_EQ(gPointer.x, step.screen->pointerX);
  EXPECT_EQ(gPointer.y, step.expectedY);
}

INSTANTIATE_TEST_SUITE_P(Lists, ListStepTest, ::testing::ValuesIn(kStepCases), ::testing::PrintToStringParamName());

// --- The input rule, on the system menu -----------------------------------
// Row 6 (y 254 to 288) goes back to the game; the menu plays enter2 when it
// opens and again on a confirm, and the cancel effect after a cancel.

constexpr int kMenuCloseMs = 1500;

struct InputCase {
  const char* name;
  int latchAtStart;
  const char* input;
  const char* heard;
  int endsAfterMs;  // -1: the screen stays until the window closes
};

const std::string kOpened = std::string(kEnter2) + "\n";
const std::string kConfirmed = kOpened + kEnter2 + "\n";
const std::string kCancelled = kOpened + kCancel + "\n";

const InputCase kInputCases[] = {
    {"ReturnConfirms", 0, "move 130 270\nwait 100\npress RETURN", kConfirmed.c_str(), 100},
    {"LeftClickConfirms", 0, "wait 100\nclick 130 270", kConfirmed.c_str(), 100},
    {"SpaceCancels", 0, "move 130 270\nwait 100\npress SPACE", kCancelled.c_str(), 100},
    {"RightClickOutsideTheWindowCancels", 0, "move -5 -5\nwait 100\nrdown", kCancelled.c_str(), 100},
    {"ReturnOnColumnZeroWaitsForThePointer", 0, "move 0 270\ndown RETURN\nwait 500\nmove 130 270", kConfirmed.c_str(),
     500},
    {"ReturnOnRowZeroWaitsForThePointer", 0, "move 130 0\ndown RETURN\nwait 500\nmove 130 270", kConfirmed.c_str(),
     500},
    {"ReturnOnTheRightEdgeWaitsForThePointer", 0, "move 640 270\ndown RETURN\nwait 500\nmove 130 270",
     kConfirmed.c_str(), 500},
    {"ReturnOnTheBottomEdgeWaitsForThePointer", 0, "move 130 480\ndown RETURN\nwait 500\nmove 130 270",
     kConfirmed.c_str(), 500},
    {"ReturnOutsideWithSpaceDoesNeither", 0, "move 0 270\ndown RETURN\ndown SPACE", kOpened.c_str(), -1},
    {"ReturnBeforeSpaceInTheSameFrame", 0, "move 130 270\nwait 100\ndown RETURN\ndown SPACE", kConfirmed.c_str(), 100},
    {"BothButtonsAreNeither", 0, "move 130 270\nwait 100\nldown\nrdown", kOpened.c_str(), -1},
    {"HeldPressActsOnlyAfterARelease", 1, "move 130 270\ndown RETURN\nwait 500\nup RETURN\nwait 200\npress RETURN",
     kConfirmed.c_str(), 700},
    {"HeldPressNeverActs", 1, "move 130 270\nldown", kOpened.c_str(), -1},
    {"BothButtonsCountAsReleased", 1, "move 130 270\nldown\nrdown\nwait 500\nrup", kConfirmed.c_str(), 500},
};

class InputRuleTest : public ::testing::TestWithParam<InputCase> {};

TEST_P(InputRuleTest, EachPressActsOnce) {
  const InputCase& input = GetParam();
  ScreensSession screens(input.input, kMenuCloseMs);
  gInputLatch = input.latchAtStart;
  RunSystemMenu();
  const std::int64_t end = screens.session.now();
  EXPECT_EQ(screens.Heard(), input.heard);
  EXPECT_EQ(gStateCode, kStateReturn);
  if (input.endsAfterMs < 0) {
    EXPECT_GE(end, kMenuCloseMs);
  } else {
    EXPECT_GE(end, input.endsAfterMs);
    EXPECT_LT(end, input.endsAfterMs + 200);
    EXPECT_EQ(gInputLatch, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, InputRuleTest, ::testing::ValuesIn(kInputCases), ::testing::PrintToStringParamName());

struct ArrowCase {
  const char* name;
  const char* input;
  int expectedY;
};

const ArrowCase kArrowCases[] = {
    {"UpWinsOverDown", "move 130 270\nwait 100\ndown UP\ndown DOWN", 236},
    {"HeldUpMovesOnce", "move 130 270\nwait 100\ndown UP", 236},
    {"EachPressMovesOnce", "move 130 270\nwait 100\npress UP\nwait 200\npress UP", 202},
};

class ArrowTest : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(ArrowTest, MovesThePointerOncePerPress) {
  ScreensSession screens(GetParam().input, kMenuCloseMs);
  RunSystemMenu();
  EXPECT_EQ(gPointer.y, GetParam().expectedY);
}

INSTANTIATE_TEST_SUITE_P(Arrows, ArrowTest, ::testing::ValuesIn(kArrowCases), ::testing::PrintToStringParamName());

// --- Across screens ---------------------------------------------------------

// Return on the menu's save row opens the save screen with the pointer on
// slot 1; the same Return, still held, must not choose the slot.
TEST(LatchAcrossScreensTest, HeldReturnDoesNotActInTheNextScreen) {
  ScreensSession screens("move 130 60\ndown RETURN\nwait 900", 1200);
  RunSystemMenu();
  EXPECT_EQ(screens.Heard(), kConfirmed);
  EXPECT_EQ(gStateCode, kStateReturn);
}

TEST(LatchAcrossScreensTest, NewPressActsInTheNextScreen) {
  ScreensSession screens("move 130 60\ndown RETURN\nwait 500\nup RETURN\nwait 200\nanswer no\npress RETURN", 1500);
  RunSystemMenu();
  EXPECT_EQ(screens.Heard(), kConfirmed + kEnter2 + "\nmessagebox セーブしますか？\n");
  EXPECT_GE(screens.session.now(), 700);
}

}  // namespace
}  // namespace vardel::testing
