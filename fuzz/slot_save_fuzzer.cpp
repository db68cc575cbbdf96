// A slot save "system/save1.sv" loaded from the load screen; what it loads
// must name a line inside the store and a file name that fits its field.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/player_run.h"
#include "scenario/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vardel::fuzz::PlayerRun run({}, {}, vardel::fuzz::PlayerRun::Start::kBackendOnly);  // message boxes
  vardel::fuzz::WriteScratchFile("system/save1.sv", vardel::fuzz::AsBytes(data, size));
  static ScriptStore store;
  store = ScriptStore{};
  ResumeState resume{};
  LoadFromSlot(store, 1, resume);
  if (resume.resumePending == 0) return 0;
  if (store.lineIndex < 0 || store.lineIndex >= kScriptLines) __builtin_trap();
  if (strnlen(store.fileName, kFileNameBytes) == kFileNameBytes) __builtin_trap();
  return 0;
}
