// The shared frame loop and input rule of the screens.
#include "scenario/screen_frame.h"

#include "platform/platform.h"
#include "scenario/scenario.h"

namespace {

constexpr int kFrameMilliseconds = 50;
constexpr int kHighlightAlpha = 140;

bool KeyDown(int code) { return gKeyBuffer[code] == 1; }

// Both buttons held count as neither, so they count as released.
bool LatchedInputsReleased() {
  const int buttons = ReadMouseButtons();
  return !KeyDown(kKeyReturn) && !KeyDown(kKeySpace) && !KeyDown(kKeyUp) && !KeyDown(kKeyDown) &&
         buttons != kMouseLeft && buttons != kMouseRight;
}

// Up: one row up, or from the first row, above or below the list into the
// last row. Down: one row down, or from the last row, above or below the
// list into the first row. A pointer on a boundary line stays on one.
void MovePointerUpList(const ListGeometry& list) {
  const int y = gPointer.y;
  const int bottom = ListBottom(list);
  const bool wraps = y < list.top + list.rowHeight || y > bottom;
  MovePointerTo(list.pointerX, wraps ? bottom - list.rowHeight + list.inset : y - list.rowHeight);
}

void MovePointerDownList(const ListGeometry& list) {
  const int y = gPointer.y;
  const bool wraps = y < list.top || y > ListBottom(list) - list.rowHeight;
  MovePointerTo(list.pointerX, wraps ? list.top + list.inset : y + list.rowHeight);
}

void StepUp(const ScreenRules& rules) {
  if (rules.up != nullptr) {
    rules.up();
  } else {
    MovePointerUpList(rules.rows);
  }
}

void StepDown(const ScreenRules& rules) {
  if (rules.down != nullptr) {
    rules.down();
  } else {
    MovePointerDownList(rules.rows);
  }
}

// At most one input acts per frame, and only while the latch is armed; a
// confirm with the pointer outside the client area ends the tests of its
// frame without acting.
FrameStep TakeInput(const ScreenRules& rules) {
  if (gInputLatch == 1) {
    if (LatchedInputsReleased()) gInputLatch = 0;
    return FrameStep::kGoOn;
  }
  if (rules.confirm != nullptr && rules.confirmPressed(KeyDown(kKeyReturn), ReadMouseButtons() == kMouseLeft)) {
    ReadPointerPosition(&gPointer.x, &gPointer.y);
    if (!PointerInClientArea()) return FrameStep::kGoOn;
    gInputLatch = 1;
    return rules.confirm();
  }
  if (rules.cancel != nullptr && (KeyDown(kKeySpace) || ReadMouseButtons() == kMouseRight)) {
    rules.cancel();
    gInputLatch = 1;
    return FrameStep::kLeave;
  }
  if (KeyDown(kKeyUp)) {
    StepUp(rules);
    gInputLatch = 1;
  } else if (KeyDown(kKeyDown)) {
    StepDown(rules);
    gInputLatch = 1;
  }
  return FrameStep::kGoOn;
}

}  // namespace

bool RunScreenFrames(const ScreenRules& rules) {
  while (ProcessMessage() == 0) {
    ClearFrame();
    DrawCurrentScene();
    rules.draw();
    PresentFrame();
    FrameStep step = rules.beforeKeys != nullptr ? rules.beforeKeys() : FrameStep::kGoOn;
    if (step == FrameStep::kGoOn) {
      ReadAllKeys(gKeyBuffer);
      step = TakeInput(rules);
    }
    if (step == FrameStep::kLeave) break;
    if (step == FrameStep::kGoOn) WaitMilliseconds(kFrameMilliseconds);
  }
  return ProcessMessage() != 0;
}

bool PointerInClientArea() {
  return gPointer.x > 0 && gPointer.x < kScreenWidth && gPointer.y > 0 && gPointer.y < kScreenHeight;
}

int RowUnderPointer(const ListGeometry& list) {
  if (gPointer.x <= kRowLeft || gPointer.x >= kRowRight || gPointer.y <= list.top) return -1;
  const int offset = gPointer.y - list.top;
  const int row = offset / list.rowHeight;
  if (offset % list.rowHeight == 0 || row >= list.rowCount) return -1;
  return row;
}

void FillRow(const ListGeometry& list, int row, Colour colour) {
  DrawRectangle(kRowLeft, RowTop(list, row), kRowRight, RowTop(list, row + 1), colour, 1);
}

void HighlightRow(const ListGeometry& list, int row) {
  SetBlend(1, kHighlightAlpha);
  FillRow(list, row, MakeColour(255, 255, 255));
}

int FollowPointerInList(const ListGeometry& list, int previous) {
  const int row = RowUnderPointer(list);
  if (row >= 0) {
    HighlightRow(list, row);
    return row + 1;
  }
  const bool beside = gPointer.x <= kRowLeft || gPointer.x >= kRowRight;
  const bool outside = gPointer.y < list.top || gPointer.y > ListBottom(list);
  return beside || outside ? 0 : previous;
}

void DrawListHeading(int heading) {
  SetBlend(1, kPanelAlpha);
  DrawImageAt(kPanelLeft, kHeadingTop, gResources.systemImages[heading], 1);
}

void DrawShadowedText(int x, int y, const char* text) {
  DrawTextFormatted(x + 2, y + 2, MakeColour(1, 1, 1), "%s", text);
  DrawTextFormatted(x, y, MakeColour(255, 255, 255), "%s", text);
}

void PlayEffect(int effect) {
  if (gMusic.soundOn == 1) PlaySoundEffect(gResources.effects[effect], kPlayBackground, 1);
}

int ChoiceBackdropLine() {
  int index = gScript.lineIndex - 1;
  if (index >= 0 && gScript.lines[index][0] == '@') --index;
  return index >= 0 ? index : -1;
}

const char* StoreLineText(int index) { return index >= 0 ? gScript.lines[index] : ""; }
