// A slot save "system/save1.sv" loaded from the load screen; what it loads
// must name a line inside the store and a file name that fits its field.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/support/fuzz_support.h"
#include "scenario/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vardel::fuzz::EnterScratchFolder();
  vardel::fuzz::WriteScratchFile("system/save1.sv", data, size);
  static vardel::fuzz::HeadlessPlatform platform(0);  // for the message boxes
  static ScriptStore store;
  store = ScriptStore{};
  ResumeState resume{};
  LoadFromSlot(store, 1, resume);
  if (resume.resumePending == 0) return 0;
  if (store.lineIndex < 0 || store.lineIndex >= kScriptLines) __builtin_trap();
  if (strnlen(store.fileName, kFileNameBytes) == kFileNameBytes) __builtin_trap();
  return 0;
}
