// A scenario script read by the script loader, then every line of the store
// run through the command interpreter in turn, on the headless platform, and
// the scene it built drawn once.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/support/fuzz_support.h"
#include "scenario/scenario.h"

namespace {

// Waits, sounds and music may take this much virtual time in all.
constexpr std::int64_t kVirtualTimeMs = 60'000;

// The records the interpreter works on, fresh for each input.
struct Records {
  int endingFlags[kEndingFlags];
  ScriptStore store;
  ScreenTint tint;
  LayerSlot layers[kLayers];
  ActorSlot actors[kActors];
  NameBox nameBox;
  MusicState music;
  int stateCode;
  ChapterTitle chapterTitle;
};

void RunEveryLine(Records& r) {
  for (int line = 0; line < kScriptLines; ++line) {
    r.store.lineIndex = line;
    ExecuteCommand(r.endingFlags, r.store, r.tint, r.layers, r.actors, r.nameBox, r.music, r.stateCode,
                   r.chapterTitle);
  }
}

void DrawWhatWasBuilt(const Records& r) {
  DrawScene(r.tint.red, r.tint.green, r.tint.blue, r.tint.fillOn, r.tint.overlayOn, r.tint.overlayAlpha, r.layers,
            r.actors);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!vardel::fuzz::FitsTheScriptStore(data, size)) return 0;
  vardel::fuzz::EnterScratchFolder();
  vardel::fuzz::WriteScratchFile("script.txt", data, size);
  vardel::fuzz::HeadlessPlatform platform(kVirtualTimeMs);
  static Records records;
  records = Records{};
  std::strcpy(records.store.fileName, "script.txt");
  records.music.soundOn = 1;
  LoadScript(records.store);
  RunEveryLine(records);
  DrawWhatWasBuilt(records);
  return 0;
}
