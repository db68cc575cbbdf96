// The choice screen: the options of an "@s" line on a panel over the scene,
// the message window and the text that led up to the choice.
#include "platform/platform.h"
#include "scenario/scenario.h"
#include "scenario/screen_frame.h"

namespace {

constexpr int kMaxOptions = 4;
constexpr int kOptionBytes = 64;
constexpr int kOptionsTop = 100;

enum class ChoiceOutcome { kTaken, kCancelled, kSlotLoaded };

struct ChoiceState {
  char fields[kMaxOptions + 1][kOptionBytes];  // the command word, then options 1 to 4
  int optionCount;
  int selection;     // 0 none, else the option under the pointer
  int backdropDone;  // the done flag of the text behind the options
  int backdropLine;
  ChoiceOutcome outcome;
};

ChoiceState sChoice;

ListGeometry OptionRows() { return MakeRowList(kOptionsTop, sChoice.optionCount); }

void DrawChoice() {
  const ListGeometry rows = OptionRows();
  DrawGameMessageWindow();
  DrawMessageText(StoreLineText(sChoice.backdropLine), gNameBox, sChoice.backdropDone);
  SetBlend(1, kPanelAlpha);
  DrawImageStretched(kPanelLeft, rows.top - kPanelMargin, kPanelRight, ListBottom(rows) + kPanelMargin,
                     gResources.choicePanel, 0);
  ReadPointerPosition(&gPointer.x, &gPointer.y);
  sChoice.selection = FollowPointerInList(rows, sChoice.selection);
  SetBlend(1, 255);
  for (int option = 1; option <= sChoice.optionCount; ++option) {
    DrawShadowedText(kRowLeft, RowTop(rows, option - 1), sChoice.fields[option]);
  }
}

// The save, load or history screen of a message window button. After a
// slot was loaded the choice ends; otherwise it goes on, ignoring the press
// that closed that screen.
FrameStep OpenWindowButtonScreen(WindowButton button) {
  PlayEffect(kEffectEnter2);
  if (button == WindowButton::kSave) RunSaveScreen();
  if (button == WindowButton::kLoad) RunLoadScreen();
  if (button == WindowButton::kHistory) RunHistoryScreen();
  gInputLatch = 1;
  if (button == WindowButton::kLoad && gResume.resumePending == 1) {
    sChoice.outcome = ChoiceOutcome::kSlotLoaded;
    return FrameStep::kLeave;
  }
  return FrameStep::kNextFrame;
}

// A left click on a window button, whatever the latch holds.
FrameStep ClickWindowButton() {
  if (ReadMouseButtons() != kMouseLeft) return FrameStep::kGoOn;
  ReadPointerPosition(&gPointer.x, &gPointer.y);
  const WindowButton button = WindowButtonAt(gPointer.x, gPointer.y);
  return button == WindowButton::kNone ? FrameStep::kGoOn : OpenWindowButtonScreen(button);
}

bool ChoiceConfirmPressed(bool returnDown, bool leftAlone) {
  return returnDown || (leftAlone && sChoice.selection > 0);
}

// Return over a window button opens its screen, as in the text-line wait
// and as a click does; anywhere else it takes the option under the pointer,
// or option 1.
FrameStep ConfirmChoice() {
  const WindowButton button = WindowButtonAt(gPointer.x, gPointer.y);
  if (button != WindowButton::kNone) return OpenWindowButtonScreen(button);
  PlayEffect(kEffectEnter2);
  return FrameStep::kLeave;
}

void CancelChoice() {
  gStateCode = kStateChoiceCancelled;
  sChoice.outcome = ChoiceOutcome::kCancelled;
}

// The rows follow the number of options.
ScreenRules ChoiceRules() {
  return {
      .draw = DrawChoice,
      .beforeKeys = ClickWindowButton,
      .confirmPressed = ChoiceConfirmPressed,
      .confirm = ConfirmChoice,
      .cancel = CancelChoice,
      .rows = OptionRows(),
  };
}

// The line after the first label line "@1" to "@4" of the chosen option
// from the choice line on. Without such a line the game goes on after the
// choice line.
void TakeBranch() {
  const int selection = sChoice.selection;
  const char digit = selection >= 1 && selection <= kMaxOptions ? static_cast<char>('0' + selection) : '1';
  for (int line = gScript.lineIndex; line < kScriptLines; ++line) {
    if (gScript.lines[line][0] == '@' && gScript.lines[line][1] == digit) {
      gScript.lineIndex = line + 1;
      return;
    }
  }
  ++gScript.lineIndex;
}

}  // namespace

void RunChoiceScreen() {
  sChoice.optionCount =
      SplitCommandFields(gScript.lines[gScript.lineIndex], &sChoice.fields[0][0], kMaxOptions + 1, kOptionBytes);
  sChoice.selection = 0;
  sChoice.backdropDone = -1;
  sChoice.backdropLine = ChoiceBackdropLine();
  sChoice.outcome = ChoiceOutcome::kTaken;
  if (RunScreenFrames(ChoiceRules())) {
    gStateCode = kStateChoiceEnded;
    PlatformShutdown();
    return;
  }
  if (sChoice.outcome == ChoiceOutcome::kCancelled) return;
  if (sChoice.outcome == ChoiceOutcome::kTaken) TakeBranch();
  gStateCode = kStateChoiceEnded;
}
