// The save and load screens: the ten slot labels over the scene; a chosen
// slot goes to SaveToSlot or LoadFromSlot.
#include "platform/platform.h"
#include "scenario/scenario.h"
#include "scenario/screen_frame.h"
#include "scenario/texts.h"

namespace {

constexpr int kSaveHeading = 11;  // index into systemImages
constexpr int kLoadHeading = 12;

struct SlotScreenState {
  int heading;
  const char* caption;
  int selection;  // 0 none, 1 to 10 the slot under the pointer, -1 cancelled
};

SlotScreenState sSlots;

void DrawSlotScreen() {
  DrawListHeading(sSlots.heading);
  ReadPointerPosition(&gPointer.x, &gPointer.y);
  sSlots.selection = FollowPointerInList(kSlotList, sSlots.selection);
  SetBlend(1, 255);
  for (int row = 0; row < kSaveSlots; ++row) {
    DrawShadowedText(kSystemLabelLeft, RowTop(kSlotList, row), gSystemSave.slotLabels[row]);
  }
  DrawShadowedText(220, 390, sSlots.caption);
}

// Return too needs a slot under the pointer here.
bool SlotConfirmPressed(bool returnDown, bool leftAlone) { return (returnDown || leftAlone) && sSlots.selection > 0; }

FrameStep ConfirmSlot() {
  PlayEffect(kEffectEnter2);
  return FrameStep::kLeave;
}

void CancelSlotScreen() { sSlots.selection = -1; }

constexpr ScreenRules kSlotRules = {
    .draw = DrawSlotScreen,
    .confirmPressed = SlotConfirmPressed,
    .confirm = ConfirmSlot,
    .cancel = CancelSlotScreen,
    .rows = kSlotList,
};

// The chosen slot, 0 after a cancel or a closed window (StateCode 20).
int ChooseSlot(int heading, const char* caption) {
  sSlots = {heading, caption, 0};
  if (RunScreenFrames(kSlotRules)) {
    gStateCode = kStateReturn;
    return 0;
  }
  if (sSlots.selection > 0) return sSlots.selection;
  PlayEffect(kEffectCancel);
  return 0;
}

}  // namespace

void RunSaveScreen() {
  const int slot = ChooseSlot(kSaveHeading, kSaveScreenCaption);
  if (slot > 0) SaveToSlot(gSystemSave, gScript, slot, gChapterTitle);
}

// After a load the script of the loaded slot is read in, and the caller
// hands the resumed game to the main loop.
void RunLoadScreen() {
  const int slot = ChooseSlot(kLoadHeading, kLoadScreenCaption);
  if (slot == 0) return;
  LoadFromSlot(gScript, slot, gResume);
  if (gResume.resumePending != 1) return;
  LoadScript(gScript);
  gStateCode = kStateReturn;
}
