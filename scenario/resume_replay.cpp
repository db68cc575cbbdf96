// After a slot load: the scene commands of every line before the saved line
// run again in file order, whatever branch or condition block they stand in.
#include <cstring>

#include "scenario/scenario.h"

namespace {

// Background layers, character slots, tint, speaker name, music and
// "@titlen", by the first bytes of the line.
constexpr const char* kSceneCommandPrefixes[] = {"@h", "@/h", "@b", "@/b", "@c",   "@/c",
                                                 "@m", "@/m", "@t", "@/t", "@set", "@alp"};

bool IsSceneCommand(const char* line) {
  for (const char* prefix : kSceneCommandPrefixes) {
    if (std::strncmp(line, prefix, std::strlen(prefix)) == 0) return true;
  }
  return false;
}

}  // namespace

// Draws nothing and waits for nothing; the state codes that the replayed
// lines set are dropped by the step that follows.
void ReplayScene() {
  int savedIndex = gScript.lineIndex;
  int end = savedIndex < kScriptLines ? savedIndex : kScriptLines;
  for (; gResume.replayCursor < end; ++gResume.replayCursor) {
    if (!IsSceneCommand(gScript.lines[gResume.replayCursor])) continue;
    gScript.lineIndex = gResume.replayCursor;
    ExecuteCurrentCommand();
    gScript.lineIndex = savedIndex;
  }
  gResume.resumePending = 0;
}
