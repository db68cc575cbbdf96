// A scenario script played by the main loop from its first line, as after
// "start" on the title screen, on the headless platform with every fixed
// resource missing: Ctrl is held, so that a text line goes by every 60 ms,
// and a click now and then takes a choice, until the window closes after
// ten seconds on the virtual clock. What the main loop does with each state
// code (fades, shakes, choices, other scripts, the title, the system save)
// is played through as well.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "scenario/scenario.h"
#include "tests/scenario/headless_session.h"

namespace {

constexpr std::int64_t kVirtualTimeMs = 10'000;
constexpr int kClickEveryMs = 700;

std::string ScriptedInput() {
  std::string input = "down LCTRL\n";
  for (int ms = 0; ms < kVirtualTimeMs; ms += kClickEveryMs) input += "wait 600\nclick 200 150\n";
  return input;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!vardel::fuzz::FitsTheScriptStore(data, size)) return 0;
  vardel::fuzz::EnterScratchFolder();
  vardel::fuzz::WriteScratchFile("script.txt", data, size);
  static const std::string input = ScriptedInput();
  vardel::fuzz::HeadlessPlatform platform(kVirtualTimeMs, input);
  vardel::testing::ClearPlayerRecords();
  std::memset(&gResources, 0xFF, sizeof gResources);
  gMusic.soundOn = 1;
  SetTextSize(24);
  SelectDrawTarget(kBackScreen);
  ResetScenarioState();
  std::strcpy(gScript.fileName, "script.txt");
  LoadScript(gScript);
  RunMainLoop();
  return 0;
}
