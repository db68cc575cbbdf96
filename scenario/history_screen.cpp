// The text history: earlier text lines of the current script, one at a
// time, over the dimmed scene. It walks the script store from the current
// line; a backward walk stops once at the end of a choice branch or a
// condition block.
#include "platform/platform.h"
#include "scenario/scenario.h"
#include "scenario/screen_frame.h"
#include "scenario/texts.h"

namespace {

struct HistoryState {
  int shown;   // the line drawn as the message text, -1 for none
  int cursor;  // where the last walk stopped, 0 to the current line
};

HistoryState sHistory;

bool IsTextLine(int index) { return gScript.lines[index][0] != '@'; }

bool EndsBranchOrBlock(int index) {
  const char* line = gScript.lines[index];
  return line[0] == '@' && line[1] == '/' && (line[2] == 's' || (line[2] == 'i' && line[3] == 'f'));
}

void DrawHistory() {
  SetBlend(1, 100);
  DrawRectangle(20, 20, 610, 450, MakeColour(0, 0, 0), 1);
  int done = 1;
  DrawMessageText(StoreLineText(sHistory.shown), gNameBox, done);
  SetBlend(1, 255);
  DrawTextAt(120, 80, kHistoryMoveHelp, MakeColour(255, 255, 255), 0);
  DrawTextAt(120, 120, kHistoryLeaveHelp, MakeColour(255, 255, 255), 0);
}

// Space or the right button only leaves; there is nothing to record.
void LeaveHistory() {}

// Line 0 is never examined.
void ShowEarlierLine() {
  if (sHistory.cursor <= 0) return;
  for (--sHistory.cursor; sHistory.cursor > 0; --sHistory.cursor) {
    if (IsTextLine(sHistory.cursor)) {
      sHistory.shown = sHistory.cursor;
      return;
    }
    if (EndsBranchOrBlock(sHistory.cursor)) return;
  }
}

// The current line itself is never examined.
void ShowLaterLine() {
  if (sHistory.cursor >= gScript.lineIndex) return;
  for (++sHistory.cursor; sHistory.cursor < gScript.lineIndex; ++sHistory.cursor) {
    if (IsTextLine(sHistory.cursor)) {
      sHistory.shown = sHistory.cursor;
      return;
    }
  }
}

// Return and the left button are not tested here.
constexpr ScreenRules kHistoryRules = {
    .draw = DrawHistory,
    .cancel = LeaveHistory,
    .up = ShowEarlierLine,
    .down = ShowLaterLine,
};

}  // namespace

// Over a choice, the first line shown is the one behind its options.
void RunHistoryScreen() {
  const int current = gScript.lineIndex;
  sHistory.shown = IsTextLine(current) ? current : ChoiceBackdropLine();
  sHistory.cursor = current;
  if (RunScreenFrames(kHistoryRules)) gStateCode = kStateReturn;
}
