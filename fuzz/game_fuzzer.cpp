// The whole player from its entry, WinMain, on the headless platform: the
// fixed resources (small ones, in system.dxa), the system save, the boot script
// "setup.txt" with the title screen (the logo, the boot script's commands,
// the buttons start, load, bonus and exit), then the main loop, until the
// window closes after a short virtual time.
// The input, its parts separated by NUL bytes: "setup.txt", "start.txt" (also
// written as "bonus.txt"), "system/savesystem.sv", "system/save1.sv" (for
// each, an empty part: no such file), then the player's actions two bytes each
// (fuzz/support/player_run.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/game_files.h"
#include "fuzz/support/player_run.h"
#include "platform/platform.h"

namespace {

constexpr vardel::fuzz::RunLimits kLimits = {.virtualMs = 6'000, .frames = 400};
// By part; the scenario is both the first and the bonus scenario.
constexpr const char* kFiles[][2] = {
    {"setup.txt"}, {"start.txt", "bonus.txt"}, {"system/savesystem.sv"}, {"system/save1.sv"}};
constexpr std::size_t kParts = std::size(kFiles) + 1;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vardel::fuzz::EnterScratchFolder();
  vardel::fuzz::WriteFixedResources();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = vardel::fuzz::SplitParts(data, size, kParts);
  if (!vardel::fuzz::FitsTheScriptStore(parts[0]) || !vardel::fuzz::FitsTheScriptStore(parts[1])) return 0;
  vardel::fuzz::PlayerRun run(parts.back(), kLimits, vardel::fuzz::PlayerRun::Start::kBackendOnly);
  for (std::size_t i = 0; i < std::size(kFiles); ++i) {
    for (const char* name : kFiles[i]) {
      if (name == nullptr) continue;
      if (parts[i].empty()) {
        vardel::fuzz::RemoveScratchFile(name);
      } else {
        vardel::fuzz::WriteScratchFile(name, parts[i]);
      }
    }
  }
  WinMain(nullptr, nullptr, nullptr, 0);
  return 0;
}
