/*
 * Checks ParseInputScript, which turns script text into timed actions, and ParseKeyName, which
 * turns a key name into its DirectInput code. Each action carries the time reached by the waits
 * and holds before it, and endMs is where the last of them ends. Describe flattens a parsed script
 * into one "TIME WHAT" string per action, so a whole script compares as a list. A bad line leaves
 * no actions and an error that names its line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/input_script.h"
#include "platform/platform.h"

namespace vardel {
namespace {

// One action as "TIME WHAT", so that a whole script compares as a list.
std::string Describe(const ScriptedAction& action) {
  using Kind = ScriptedAction::Kind;
  const std::string at = std::to_string(action.atMs) + " ";
  switch (action.kind) {
    case Kind::Move: return at + "move " + std::to_string(action.x) + "," + std::to_string(action.y);
    case Kind::KeyDown: return at + "key-down " + std::to_string(action.code);
    case Kind::KeyUp: return at + "key-up " + std::to_string(action.code);
    case Kind::ButtonDown: return at + "button-down " + std::to_string(action.code);
    case Kind::ButtonUp: return at + "button-up " + std::to_string(action.code);
    case Kind::Answer: return at + "answer " + std::to_string(action.code);
    case Kind::Shot: return at + "shot " + action.name;
    case Kind::Close: return at + "close";
  }
  // Reached only for a kind outside the enumerators, which then shows as ? and fails the
  // comparison.
  return at + "?";
}

std::vector<std::string> Describe(const InputScript& script) {
  std::vector<std::string> lines;
  for (const ScriptedAction& action : script.actions) lines.push_back(Describe(action));
  return lines;
}

struct ScriptCase {
  const char* name;
  const char* text;
  std::vector<std::string> actions;
  std::int64_t endMs;
};

void PrintTo(const ScriptCase& c, std::ostream* out) { *out << c.name; }

class InputScriptTimes : public testing::TestWithParam<ScriptCase> {};

// endMs counts a trailing wait too: in the held-key case, the wait 40 after the release at 60
// gives 100.
TEST_P(InputScriptTimes, ActionsHappenAtTheTimeTheWaitsBeforeThemReached) {
  const InputScript script = ParseInputScript(GetParam().text);
  ASSERT_EQ(script.error, "");
  EXPECT_EQ(Describe(script), GetParam().actions);
  EXPECT_EQ(script.endMs, GetParam().endMs);
}

// Answers no, yes and ok give 7, 6 and 1, the Windows IDNO, IDYES and IDOK; shots and closes take
// no time. Keywords and key names ignore case, and trailing # comments, tabs and CR LF endings are
// dropped.
INSTANTIATE_TEST_SUITE_P(
    Scripts, InputScriptTimes,
    testing::Values(ScriptCase{"an empty script", "", {}, 0},
                    ScriptCase{"comments and blank lines", "# only a comment\n\n   \n", {}, 0},
                    // press, click and rclick hold for 100 ms; the next action follows the release.
                    ScriptCase{"a press after a wait",
                               "wait 250\npress RETURN\nmove 3 4",
                               {"250 key-down 28", "350 key-up 28", "350 move 3,4"},
                               350},
                    ScriptCase{"a click and a right click",
                               "click 10 20\nrclick -5 700",
                               {"0 move 10,20", "0 button-down 1", "100 button-up 1", "100 move -5,700",
                                "100 button-down 2", "200 button-up 2"},
                               200},
                    ScriptCase{"buttons down and up",
                               "ldown\nwait 30\nlup\nrdown\nrup",
                               {"0 button-down 1", "30 button-up 1", "30 button-down 2", "30 button-up 2"},
                               30},
                    ScriptCase{"a key held down",
                               "down lctrl  # held\nwait 60\nup LCTRL\nwait 40",
                               {"0 key-down 29", "60 key-up 29"},
                               100},
                    ScriptCase{"answers, a shot and the close",
                               "answer no\nanswer YES\nanswer ok\nshot title-1\nclose",
                               {"0 answer 7", "0 answer 6", "0 answer 1", "0 shot title-1", "0 close"},
                               0},
                    ScriptCase{"tabs, CR LF and any case",
                               "\twait 5\r\nPRESS space\r\n",
                               {"5 key-down 57", "105 key-up 57"},
                               105}));

struct ErrorCase {
  const char* name;
  const char* text;
  const char* error;
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class InputScriptErrors : public testing::TestWithParam<ErrorCase> {};

// An error drops the whole script, so no action from lines before the bad one survives.
TEST_P(InputScriptErrors, RefusesTheLineWithItsNumber) {
  const InputScript script = ParseInputScript(GetParam().text);
  EXPECT_EQ(script.error, GetParam().error);
  EXPECT_TRUE(script.actions.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, InputScriptErrors,
    testing::Values(ErrorCase{"an unknown action", "jump 3", "line 1: unknown action \"jump\""},
                    ErrorCase{"a wait that is no number, on line 3", "# note\n\nwait soon",
                              "line 3: wait takes milliseconds, 0 or more"},
                    ErrorCase{"a negative wait", "wait -1", "line 1: wait takes milliseconds, 0 or more"},
                    ErrorCase{"a wait of two numbers", "wait 10 20", "line 1: wait takes 1 argument(s)"},
                    ErrorCase{"a move to one number", "move 1", "line 1: move takes 2 argument(s)"},
                    ErrorCase{"a click at a word", "click 1 two", "line 1: the position must be two whole numbers"},
                    ErrorCase{"a press without its key", "press\n", "line 1: press takes 1 argument(s)"},
                    ErrorCase{"an unknown key, on line 2", "wait 1\ndown F13", "line 2: unknown key \"F13\""},
                    ErrorCase{"an unknown answer", "answer maybe", "line 1: answer takes yes, no or ok"},
                    ErrorCase{"a shot name with a path", "shot ../escape",
                              "line 1: a shot name is made of letters, digits, '-', '_' and '.', not first"},
                    ErrorCase{"a shot name beginning with a dot", "shot .hidden",
                              "line 1: a shot name is made of letters, digits, '-', '_' and '.', not first"},
                    ErrorCase{"a close with a word", "close now", "line 1: close takes 0 argument(s)"}));

struct KeyCase {
  const char* name;
  int code;
};

// An empty name prints as nothing so that the case label is not blank.
void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << (*c.name != '\0' ? c.name : "nothing") << " is " << c.code;
}

class KeyNames : public testing::TestWithParam<KeyCase> {};

// 0 stands for no key: every name or code that is not known gives it.
TEST_P(KeyNames, NameTheDirectInputCode) { EXPECT_EQ(ParseKeyName(GetParam().name), GetParam().code); }

// Letters and digits give their DirectInput codes whatever their case, so q is 16 and 0 is 11. A
// number is kept only up to 255, so 256, 00 and -3 give 0, as do an empty name, F1 and non-ASCII
// text.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyNames,
    testing::Values(KeyCase{"RETURN", kKeyReturn}, KeyCase{"return", kKeyReturn}, KeyCase{"SPACE", kKeySpace},
                    KeyCase{"LCTRL", kKeyLeftCtrl}, KeyCase{"RCTRL", kKeyRightCtrl}, KeyCase{"UP", kKeyUp},
                    KeyCase{"DOWN", kKeyDown}, KeyCase{"ESCAPE", 1}, KeyCase{"A", 30}, KeyCase{"q", 16},
                    KeyCase{"Z", 44}, KeyCase{"M", 50}, KeyCase{"1", 2}, KeyCase{"9", 10}, KeyCase{"0", 11},
                    // Two or more digits are a code; a single digit is a digit key.
                    KeyCase{"28", 28}, KeyCase{"01", 1}, KeyCase{"255", 255}, KeyCase{"256", 0}, KeyCase{"00", 0},
                    KeyCase{"-3", 0}, KeyCase{"", 0}, KeyCase{"F1", 0}, KeyCase{"ÄB", 0}));

}  // namespace
}  // namespace vardel
