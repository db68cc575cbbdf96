// The player's screens opened at once over a scene: the system menu, the
// save, load and history screens, the choice screen and the text-line wait,
// with the slot saves that their rows lead to, on the headless platform with
// every fixed resource missing. The scene is what the resume replay builds
// from the script's lines before the chosen line; after the screen, the main
// loop goes on from where it left the game, until the window closes after a
// short virtual time.
// The input, its parts separated by NUL bytes: the script, the system save
// (the slot labels; an empty part: no file), the slot save of slot 1 (an
// empty part: no file), then a byte choosing the screen, a byte choosing the
// line index, and the player's actions two bytes each
// (fuzz/support/player_run.h).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/player_run.h"
#include "scenario/scenario.h"

namespace {

constexpr vardel::fuzz::RunLimits kLimits = {.virtualMs = 3'000, .frames = 160};

void RunMenu() { RunSystemMenuUntilDone(); }

constexpr void (*kScreens[])() = {RunMenu,          RunSaveScreen,   RunLoadScreen,
                                  RunHistoryScreen, RunChoiceScreen, RunTextLineWait};

void WriteUnlessEmpty(const char* name, std::string_view bytes) {
  if (!bytes.empty()) vardel::fuzz::WriteScratchFile(name, bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = vardel::fuzz::SplitParts(data, size, 4);
  std::string_view controls = parts[3];
  if (controls.size() < 2) return 0;
  const auto screen = static_cast<std::uint8_t>(controls[0]) % std::size(kScreens);
  const auto line = static_cast<std::uint8_t>(controls[1]);
  controls.remove_prefix(2);

  vardel::fuzz::PlayerRun run(controls, kLimits);
  vardel::fuzz::SetUpPlayer();
  WriteUnlessEmpty("system/savesystem.sv", parts[1]);
  WriteUnlessEmpty("system/save1.sv", parts[2]);
  ReadSystemSave(gSystemSave);
  if (!vardel::fuzz::LoadScriptText("script.txt", parts[0])) return 0;
  gScript.lineIndex = line;
  gResume = {.resumePending = 1, .replayCursor = 0};
  ReplayScene();
  kScreens[screen]();
  RunMainLoop();
  return 0;
}
