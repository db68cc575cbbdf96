// The text history: the walk through earlier text lines with its stops at
// the end of a choice branch or a condition block, the line it opens on,
// and its one way out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/scenario/screens_game.h"

namespace vardel::testing {
namespace {

using vardel::testing::PrintTo;

using Pixels = std::vector<std::uint32_t>;

// The speaker name and the message text of the last presented frame.
Pixels MessageArea(const ScreensSession& screens) {
  // Copies the full-width rows 290 to 449 of the last presented frame; it has to be a copy,
  // because a later reference draw replaces the visible screen.
  const std::vector<std::uint32_t>& screen = screens.session.backend().visibleScreen();
  return Pixels(screen.begin() + 290 * kScreenWidth, screen.begin() + 450 * kScreenWidth);
}

// Draws the expected line on a cleared frame with DrawMessageText and the gNameBox the test set,
// presents it and cuts out the same rows. A walk therefore passes only when the screen showed that
// very text under the same name; an empty string gives the area with no message text.
Pixels ReferenceMessageArea(const ScreensSession& screens, const std::string& utf8Text) {
  ClearFrame();
  int done = 1;
  DrawMessageText(Utf8ToSjis(utf8Text).c_str(), gNameBox, done);
  PresentFrame();
  return MessageArea(screens);
}

// Line by line: 0 ぜろ, 1 いち, 2 and 8 are commands, 3 に, 4 ends a choice branch, 5 さん, 6 ends a
// condition block, 7 よん, 9 ご.
const std::vector<std::string> kStory = {
    "ぜろ", "いち", "@w,0", "に", "@/s", "さん", "@/if", "よん", "@w,0", "ご",
};
// The walk opens here, on ご. After the screen closes, gScript.lineIndex must still be 9, so
// walking changes only what is shown.
constexpr int kCurrentLine = 9;

struct WalkCase {
  const char* name;
  std::vector<std::string> script;
  int lineIndex;
  // Pressed in order, 100 ms apart, before a final Space leaves the screen.
  std::vector<const char*> keys;
  // The UTF-8 text expected in the message area; empty means no text at all.
  const char* shown;
};

const WalkCase kWalkCases[] = {
    {"OpensOnTheCurrentLine", kStory, kCurrentLine, {}, "ご"},
    {"UpShowsTheNearestEarlierText", kStory, kCurrentLine, {"UP"}, "よん"},
    {"UpStopsOnceAtTheEndOfABlock", kStory, kCurrentLine, {"UP", "UP"}, "よん"},
    {"UpGoesOnPastTheEndOfABlock", kStory, kCurrentLine, {"UP", "UP", "UP"}, "さん"},
    {"UpStopsOnceAtTheEndOfABranch", kStory, kCurrentLine, {"UP", "UP", "UP", "UP"}, "さん"},
    {"UpGoesOnPastTheEndOfABranch", kStory, kCurrentLine, {"UP", "UP", "UP", "UP", "UP"}, "に"},
    {"UpNeverReachesLineZero", kStory, kCurrentLine, {"UP", "UP", "UP", "UP", "UP", "UP", "UP", "UP"}, "いち"},
    {"DownAfterTheTopWalksForward",
     kStory,
     kCurrentLine,
     {"UP", "UP", "UP", "UP", "UP", "UP", "UP", "DOWN", "DOWN"},
     "に"},
    {"DownStopsBeforeTheCurrentLine", kStory, kCurrentLine, {"UP", "DOWN", "DOWN"}, "よん"},
    {"DownAtTheCurrentLineDoesNothing", kStory, kCurrentLine, {"DOWN"}, "ご"},
    {"OverAChoiceOpensOnTheTextBehindIt", {"ぜろ", "いち", "@s,a"}, 2, {}, "いち"},
    {"OverAChoiceFirstUpLandsOnThatLineAgain", {"ぜろ", "いち", "@w,0", "@s,a"}, 3, {"UP"}, "いち"},
    {"OverAChoiceOnTheFirstLineShowsNoText", {"@s,a", "いち"}, 0, {}, ""},
    {"OverAChoiceAfterOneCommandShowsNoText", {"@w,0", "@s,a"}, 1, {"UP", "DOWN"}, ""},
};

class HistoryWalkTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(HistoryWalkTest, ShowsTheLineTheWalkReached) {
  const WalkCase& walk = GetParam();
  std::string input;
  for (const char* key : walk.keys) input += std::string("wait 100\npress ") + key + "\n";
  // The Space leaves the screen; the 5000 ms close only ends a screen that never left.
  ScreensSession screens(input + "wait 200\npress SPACE", 5000);
  ScreensSession::SetScript(walk.script, walk.lineIndex);
  gNameBox = {"", 1};
  std::strcpy(gNameBox.name, Utf8ToSjis("なまえ").c_str());
  RunHistoryScreen();
  const Pixels shown = MessageArea(screens);
  // EXPECT_TRUE on the comparison keeps a failure from printing both pixel vectors.
  EXPECT_TRUE(shown == ReferenceMessageArea(screens, walk.shown));
  EXPECT_EQ(gScript.lineIndex, walk.lineIndex);
}

INSTANTIATE_TEST_SUITE_P(Walks, HistoryWalkTest, ::testing::ValuesIn(kWalkCases), ::testing::PrintToStringParamName());

struct LeaveCase {
  const char* name;
  const char* input;
  bool leaves;
};

const LeaveCase kLeaveCases[] = {
    {"SpaceLeaves", "wait 100\npress SPACE", true},
    {"RightClickOutsideTheWindowLeaves", "move -5 -5\nwait 100\nrdown", true},
    {"ReturnAndLeftClickDoNothing", "move 300 300\nwait 100\npress RETURN\nwait 200\nclick 300 300", false},
    {"BothButtonsDoNothing", "wait 100\nldown\nrdown", false},
};

class HistoryLeaveTest : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(HistoryLeaveTest, OnlyTheCancelInputsLeaveAndNothingSounds) {
  constexpr int kCloseMs = 1500;
  ScreensSession screens(GetParam().input, kCloseMs);
  ScreensSession::SetScript(kStory, kCurrentLine);
  // A marker: leaving by a cancel input keeps 7, while a screen that runs until the window closes
  // ends with kStateReturn.
  gStateCode = 7;
  RunHistoryScreen();
  EXPECT_EQ(screens.Heard(), "");
  // Ending before kCloseMs is how a leave shows; the other inputs keep the screen up until the
  // close.
  EXPECT_EQ(screens.session.now() < kCloseMs, GetParam().leaves);
  EXPECT_EQ(gStateCode, GetParam().leaves ? 7 : kStateReturn);
}

INSTANTIATE_TEST_SUITE_P(Inputs, HistoryLeaveTest, ::testing::ValuesIn(kLeaveCases),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace vardel::testing
