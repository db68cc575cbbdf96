// The system save "system/savesystem.sv" read at start-up.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/fuzz_support.h"
#include "scenario/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vardel::fuzz::EnterScratchFolder();
  vardel::fuzz::WriteScratchFile("system/savesystem.sv", data, size);
  static vardel::fuzz::HeadlessPlatform platform(0);  // for the message boxes
  SystemSave systemSave{};
  ReadSystemSave(systemSave);
  for (const char* label : systemSave.slotLabels) {
    if (label[kLabelBytes - 1] != '\0') __builtin_trap();
  }
  return 0;
}
