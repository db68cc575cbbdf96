// The main loop: one script line per step, and what it does with the state
// code that a command line leaves.
#include "platform/platform.h"
#include "scenario/scenario.h"

namespace {

constexpr int kScriptSwitchMilliseconds = 50;

// "@e" and "@l" read their argument at byte 3; a line that ends before it
// has none.
char ArgumentByte(const char* line) { return line[2] == '\0' ? '\0' : line[3]; }

void ShowSceneOnly(const char* line) {
  ClearFrame();
  DrawCurrentScene();
  PresentFrame();
  if (ArgumentByte(line) == '1') WaitForNewPress();
}

void SwitchScript() {
  WaitMilliseconds(kScriptSwitchMilliseconds);
  for (char* line : gScript.lines) line[0] = '\0';
  LoadScript(gScript);
}

bool MenuDone() { return gStateCode == kStateBackToTitle || gStateCode == kStateReturn || ProcessMessage() != 0; }

// The choice, with the system menu after each cancel, until an option is
// taken, a slot was loaded or the game goes back to the title.
void RunChoice() {
  for (;;) {
    RunChoiceScreen();
    if (gStateCode == kStateChoiceEnded || ProcessMessage() != 0) return;
    if (gStateCode != kStateChoiceCancelled) continue;
    RunSystemMenuUntilDone();
    if (gStateCode == kStateBackToTitle) {
      ReturnToTitle();
      return;
    }
    if (gResume.resumePending == 1) return;
  }
}

void DispatchStateCode(const char* line) {
  switch (gStateCode) {
    case kStateLoadScript: SwitchScript(); return;
    case kStateChoice: RunChoice(); return;
    case kStateTitle:
      StopMusicPlayback();
      ReturnToTitle();
      return;
    case kStateFade: FadeToImage(ArgumentByte(line)); break;
    case kStateSceneOnly: ShowSceneOnly(line); break;
    case kStateShake: ShakeActor(line); break;
    case kStateWriteSystemSave: WriteSystemSave(gSystemSave); break;
    default: break;
  }
  ++gScript.lineIndex;
}

// A script that runs past the store's last line goes back to the title.
void RunMainLoopStep() {
  if (gResume.resumePending == 1) ReplayScene();
  gStateCode = kStateGoOn;
  SelectDrawTarget(kBackScreen);
  if (gScript.lineIndex < 0 || gScript.lineIndex >= kScriptLines) {
    StopMusicPlayback();
    ReturnToTitle();
    return;
  }
  const char* line = gScript.lines[gScript.lineIndex];
  if (line[0] != '@') {
    RunTextLineWait();
    return;
  }
  gStateCode = kStateGoOn;
  ExecuteCurrentCommand();
  DispatchStateCode(line);
}

}  // namespace

void ExecuteCurrentCommand() {
  ExecuteCommand(gSystemSave.endingFlags, gScript, gTint, gLayers, gActors, gNameBox, gMusic, gStateCode,
                 gChapterTitle);
}

void RunSystemMenuUntilDone() {
  do {
    RunSystemMenu();
  } while (!MenuDone());
}

void ReturnToTitle() {
  FadeToImage('1');
  ResetScenarioState();
  LoadScript(gScript);
  RunTitleScreen();
}

void RunMainLoop() {
  while (ProcessMessage() == 0) RunMainLoopStep();
}
