// A slot save loaded as the load screen loads it, its script read in, then
// the main loop: the resume replay of the scene commands before the saved
// line first, then the game from that line on, on the headless platform with
// every fixed resource missing, until the window closes after a short
// virtual time.
// The input, its parts separated by NUL bytes: the slot save of slot 1, the
// script (as "a.txt", the name the seeds' saves give), then the player's
// actions two bytes each (fuzz/support/player_run.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/player_run.h"
#include "scenario/scenario.h"

namespace {

constexpr vardel::fuzz::RunLimits kLimits = {.virtualMs = 3'000, .frames = 120};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = vardel::fuzz::SplitParts(data, size, 3);
  if (!vardel::fuzz::FitsTheScriptStore(parts[1])) return 0;
  vardel::fuzz::PlayerRun run(parts[2], kLimits);
  vardel::fuzz::SetUpPlayer();
  vardel::fuzz::WriteScratchFile("system/save1.sv", parts[0]);
  vardel::fuzz::WriteScratchFile("a.txt", parts[1]);
  LoadFromSlot(gScript, 1, gResume);
  if (gResume.resumePending != 1) return 0;
  LoadScript(gScript);
  RunMainLoop();
  return 0;
}
