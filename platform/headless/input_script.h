// The scripted input of the headless driver: one action a line, each at the
// virtual time that the waits before it reached.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vardel {

// How long press, click and rclick hold their key or button; the next
// action comes after the release.
constexpr std::int64_t kPressMs = 100;

struct ScriptedAction {
  enum class Kind { Move, KeyDown, KeyUp, ButtonDown, ButtonUp, Answer, Shot, Close };
  std::int64_t atMs = 0;
  Kind kind = Kind::Close;
  int x = 0, y = 0;    // Move
  int code = 0;        // KeyDown, KeyUp: key code; ButtonDown, ButtonUp: button bit; Answer: IDOK, IDYES or IDNO
  std::string name{};  // Shot: the file name without ".png"
};

struct InputScript {
  std::vector<ScriptedAction> actions{};  // in time order
  std::int64_t endMs = 0;                 // the time the last line reached
  std::string error{};                    // "line N: ..." when the text was refused
};

InputScript ParseInputScript(std::string_view text);

// RETURN, SPACE, LCTRL, RCTRL, UP, DOWN, ESCAPE, A to Z and 0 to 9 (any
// case), or a key code of two or more decimal digits up to 255; 0 when none.
int ParseKeyName(std::string_view name);

}  // namespace vardel
