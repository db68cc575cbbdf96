// A scenario script played by the main loop from its first line, as after
// "start" on the title screen, on the headless platform with every fixed
// resource missing, until the window closes after a short virtual time.
// The input: the script, a NUL, then the player's actions two bytes each
// (fuzz/support/player_run.h): clicks, keys, Ctrl held, answers. What the
// main loop does with each state code (fades, shakes, choices, other
// scripts, the title, the system save) and with each wait result (the system
// menu, the save, load and history screens) is played through as well.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/player_run.h"
#include "scenario/scenario.h"

namespace {

constexpr vardel::fuzz::RunLimits kLimits = {.virtualMs = 3'000, .frames = 80};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = vardel::fuzz::SplitParts(data, size, 2);
  vardel::fuzz::PlayerRun run(parts[1], kLimits);
  vardel::fuzz::SetUpPlayer();
  if (!vardel::fuzz::LoadScriptText("script.txt", parts[0])) return 0;
  RunMainLoop();
  return 0;
}
