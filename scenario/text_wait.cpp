// A text line: typed onto the visible screen, then redrawn whole every frame
// until the player advances, skips with Ctrl, or opens a screen.
#include "platform/platform.h"
#include "scenario/scenario.h"
#include "scenario/screen_frame.h"

namespace {

constexpr int kFrameMilliseconds = 50;
constexpr int kSkipMilliseconds = 60;

bool CtrlDown() { return gKeyBuffer[kKeyLeftCtrl] == 1 || gKeyBuffer[kKeyRightCtrl] == 1; }

// Return or the left button alone: a window button, or an advance anywhere
// else inside the client area; outside it, nothing.
int ConfirmResult() {
  ReadPointerPosition(&gPointer.x, &gPointer.y);
  switch (WindowButtonAt(gPointer.x, gPointer.y)) {
    case WindowButton::kSave: return kWaitSaveScreen;
    case WindowButton::kLoad: return kWaitLoadScreen;
    case WindowButton::kHistory: return kWaitHistory;
    case WindowButton::kNone: break;
  }
  return PointerInClientArea() ? kWaitAdvance : kWaitNone;
}

// The confirm and cancel inputs, once each press; true when the wait ends.
bool TakeInput() {
  bool confirm = gKeyBuffer[kKeyReturn] == 1 || ReadMouseButtons() == kMouseLeft;
  bool cancel = gKeyBuffer[kKeySpace] == 1 || ReadMouseButtons() == kMouseRight;
  if (gInputLatch == 1) {
    if (!confirm && !cancel) gInputLatch = 0;
    return false;
  }
  if (confirm)
    gWaitResult = ConfirmResult();
  else if (cancel)
    gWaitResult = kWaitSystemMenu;
  if (gWaitResult == kWaitNone) return false;
  gInputLatch = 1;
  return true;
}

void DrawFrame(const char* text, int& skipMode) {
  ClearFrame();
  DrawCurrentScene();
  DrawGameMessageWindow();
  if (skipMode == 0) {
    PresentFrame();
    SelectDrawTarget(kFrontScreen);
    DrawMessageText(text, gNameBox, skipMode);
    if (skipMode == 1) SelectDrawTarget(kBackScreen);
  }
  if (skipMode == 1 && AnyInputActive(kInputKeys | kInputPads | kInputMouse) == 0) {
    DrawPageIcon(gResources.pageIconFrames);
  }
  if (skipMode == 1) {
    DrawMessageText(text, gNameBox, skipMode);
    PresentFrame();
  }
}

void OpenScreen(void (*screen)()) {
  PlayEffect(kEffectEnter2);
  screen();
}

void ActOnWaitResult() {
  switch (gWaitResult) {
    case kWaitAdvance:
      ++gScript.lineIndex;
      gWaitResult = kWaitNone;
      return;
    case kWaitSystemMenu:
      RunSystemMenuUntilDone();
      gWaitResult = kWaitNone;
      if (gStateCode == kStateBackToTitle) ReturnToTitle();
      return;
    case kWaitSaveScreen: OpenScreen(RunSaveScreen); return;
    case kWaitLoadScreen: OpenScreen(RunLoadScreen); return;
    case kWaitHistory: OpenScreen(RunHistoryScreen); return;
    default: return;
  }
}

}  // namespace

void RunTextLineWait() {
  const char* text = gScript.lines[gScript.lineIndex];
  int skipMode = CtrlDown() ? 1 : 0;
  gWaitResult = kWaitNone;
  while (ProcessMessage() == 0) {
    DrawFrame(text, skipMode);
    ReadAllKeys(gKeyBuffer);
    if (TakeInput()) break;
    if (CtrlDown()) {
      gWaitResult = kWaitAdvance;
      skipMode = 1;
      WaitMilliseconds(kSkipMilliseconds);
      break;
    }
    WaitMilliseconds(kFrameMilliseconds);
  }
  ActOnWaitResult();
}
