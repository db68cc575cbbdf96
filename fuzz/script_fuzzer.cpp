// A scenario script read by the script loader, then every line of the store
// run through the command interpreter in turn (the empty lines after the
// script but one left out), on the headless platform, and the scene it built
// drawn once.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/player_run.h"
#include "scenario/scenario.h"

namespace {

// Waits, sounds and music may take this much virtual time in all.
constexpr vardel::fuzz::RunLimits kLimits = {.virtualMs = 2'000, .frames = 4};

// The store's lines up to the script's last and the empty line after it: the
// lines after that are all empty like it.
int LinesToRun(const ScriptStore& store) {
  int end = kScriptLines;
  while (end > 1 && store.lines[end - 1][0] == '\0' && store.lines[end - 2][0] == '\0') --end;
  return end;
}

void RunEveryLine(PlayerRecords& r) {
  const int lines = LinesToRun(r.script);
  for (int line = 0; line < lines; ++line) {
    r.script.lineIndex = line;
    ExecuteCommand(r.systemSave.endingFlags, r.script, r.tint, r.layers, r.actors, r.nameBox, r.music, r.stateCode,
                   r.chapterTitle);
  }
}

void DrawWhatWasBuilt(const PlayerRecords& r) {
  DrawScene(r.tint.red, r.tint.green, r.tint.blue, r.tint.fillOn, r.tint.overlayOn, r.tint.overlayAlpha, r.layers,
            r.actors);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!vardel::fuzz::FitsTheScriptStore(vardel::fuzz::AsBytes(data, size))) return 0;
  vardel::fuzz::PlayerRun run({}, kLimits);
  vardel::fuzz::WriteScratchFile("script.txt", vardel::fuzz::AsBytes(data, size));
  // The interpreter works on records of its own, fresh for each input.
  static PlayerRecords records;
  records = {};
  std::strcpy(records.script.fileName, "script.txt");
  records.music.soundOn = 1;
  LoadScript(records.script);
  RunEveryLine(records);
  DrawWhatWasBuilt(records);
  return 0;
}
