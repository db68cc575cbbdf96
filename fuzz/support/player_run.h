// The player's targets: their inputs split into parts, the player's input
// (keys, clicks, answers) steered by bytes, and the platform on the headless
// backend for one input, from a clean start to a clean end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/headless/input_script.h"

namespace vardel::fuzz {

// The input cut at its first `count - 1` NUL bytes: the files of a target
// (scripts, saves) and last what steers the player. Missing parts are empty.
std::vector<std::string_view> SplitParts(const std::uint8_t* data, std::size_t size, std::size_t count);

// Two bytes an action, one after the other on the virtual clock: the first
// byte chooses what (a wait, a click, a right click, a key pressed, Ctrl
// held or let go, the pointer moved, the answer to the next message box,
// the window closed), the second how long, where or which.
std::vector<ScriptedAction> DecodeActions(std::string_view controls);

// How long one input may play: the window closes when the virtual clock
// reaches `virtualMs` or once `frames` frames were presented, whichever
// comes first. Frames are what an input costs most.
struct RunLimits {
  std::int64_t virtualMs;
  int frames;
};

// The platform started on the fuzz backend in the scratch folder (the
// working directory), with every record of the player back to zero, for one
// input within its limits. The end shuts the platform down and removes the
// backend, so that nothing of the run is left for the next input or for the
// process's exit.
class PlayerRun {
 public:
  // kBackendOnly leaves the start to the player (WinMain), or to no one
  // where the backend alone is needed (message boxes).
  enum class Start { kPlatform, kBackendOnly };
  PlayerRun(std::string_view controls, RunLimits limits, Start start = Start::kPlatform);
  ~PlayerRun();
  PlayerRun(const PlayerRun&) = delete;
  PlayerRun& operator=(const PlayerRun&) = delete;
};

// What start-up leaves before the title screen, with every fixed resource
// missing (loading them would cost each input a few hundred failed opens):
// sound on, the text size, the back screen, the scenario state reset.
void SetUpPlayer();

// The script `text` written as `fileName` and loaded into the script store;
// false when it has more lines than the store holds (the loader would end
// the process, as it is meant to).
bool LoadScriptText(const char* fileName, std::string_view text);

}  // namespace vardel::fuzz
