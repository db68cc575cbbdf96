// The system save "system/savesystem.sv" read at start-up.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/player_run.h"
#include "scenario/scenario.h"

// The input bytes become the scratch file at the system save's path, which ReadSystemSave then
// reads.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vardel::fuzz::PlayerRun run({}, {}, vardel::fuzz::PlayerRun::Start::kBackendOnly);  // message boxes
  vardel::fuzz::WriteScratchFile("system/savesystem.sv", vardel::fuzz::AsBytes(data, size));
  SystemSave systemSave{};
  ReadSystemSave(systemSave);
  // Whatever the file holds, each slot label must end in a NUL in its last byte; otherwise the
  // trap reports the input as a crash.
  for (const char* label : systemSave.slotLabels) {
    if (label[kLabelBytes - 1] != '\0') __builtin_trap();
  }
  return 0;
}
