// The system menu over the scene: save, load, sound on or off, hide the
// message window, text history, back to the game and back to the title.
#include "platform/platform.h"
#include "scenario/scenario.h"
#include "scenario/screen_frame.h"
#include "scenario/texts.h"

namespace {

constexpr int kMenuHeading = 13;  // index into systemImages
constexpr int kMenuRows = 8;
constexpr ListGeometry kMenuList = MakeRowList(kSystemListTop, kMenuRows);

enum MenuRow {
  kNoRow = -1,
  kSaveRow = 0,
  kLoadRow = 1,
  kSoundRow = 2,
  kHideWindowRow = 3,
  kHistoryRow = 4,
  kGapRow = 5,  // empty: no label, never selected
  kBackToGameRow = 6,
  kBackToTitleRow = 7,
};

int sSelection;

// The sound row names the action it takes.
const char* RowLabel(int row) {
  switch (row) {
    case kSaveRow: return kMenuSaveLabel;
    case kLoadRow: return kMenuLoadLabel;
    case kSoundRow: return gMusic.soundOn == 1 ? kMenuSoundOffLabel : kMenuSoundOnLabel;
    case kHideWindowRow: return kMenuHideWindowLabel;
    case kHistoryRow: return kMenuHistoryLabel;
    case kBackToGameRow: return kMenuBackToGameLabel;
    case kBackToTitleRow: return kMenuBackToTitleLabel;
    default: return "";
  }
}

// Unlike the other lists, nothing stays selected on a boundary line.
void DrawMenu() {
  DrawListHeading(kMenuHeading);
  ReadPointerPosition(&gPointer.x, &gPointer.y);
  const int pointed = RowUnderPointer(kMenuList);
  sSelection = pointed == kGapRow ? kNoRow : pointed;
  if (sSelection != kNoRow) HighlightRow(kMenuList, sSelection);
  SetBlend(1, 255);
  for (int row = 0; row < kMenuRows; ++row) {
    if (row != kGapRow) DrawShadowedText(kSystemLabelLeft, RowTop(kMenuList, row), RowLabel(row));
  }
}

bool MenuConfirmPressed(bool returnDown, bool leftAlone) { return returnDown || (leftAlone && sSelection != kNoRow); }

FrameStep ConfirmMenuRow() {
  PlayEffect(kEffectEnter2);
  return FrameStep::kLeave;
}

void CancelMenu() { sSelection = kNoRow; }

constexpr ScreenRules kMenuRules = {
    .draw = DrawMenu,
    .confirmPressed = MenuConfirmPressed,
    .confirm = ConfirmMenuRow,
    .cancel = CancelMenu,
    .rows = kMenuList,
};

// Sound on restarts the music that "@m" named last, from its beginning.
void SwitchSound() {
  if (gMusic.soundOn == 0) {
    gMusic.soundOn = 1;
    if (gMusic.fileName[0] != '\0') PlayMusicFile(gMusic.fileName, kPlayLoop);
  } else {
    gMusic.soundOn = 0;
    StopMusicPlayback();
  }
}

// The scene alone until a new press.
void HideWindow() {
  ClearFrame();
  DrawCurrentScene();
  PresentFrame();
  WaitForNewPress();
}

// Rows that open another screen or hide the window leave StateCode as they
// find it, and the main loop opens the menu again.
void ActOnRow() {
  switch (sSelection) {
    case kSaveRow: RunSaveScreen(); return;
    case kLoadRow: RunLoadScreen(); return;
    case kSoundRow:
      SwitchSound();
      gStateCode = kStateReturn;
      return;
    case kHideWindowRow: HideWindow(); return;
    case kHistoryRow: RunHistoryScreen(); return;
    case kBackToTitleRow:
      StopMusicPlayback();
      PlayEffect(kEffectEnter1);
      gStateCode = kStateBackToTitle;
      return;
    case kBackToGameRow: gStateCode = kStateReturn; return;
    default:
      PlayEffect(kEffectCancel);
      gStateCode = kStateReturn;
      return;
  }
}

}  // namespace

void RunSystemMenu() {
  sSelection = kSaveRow;
  PlayEffect(kEffectEnter2);
  if (RunScreenFrames(kMenuRules)) {
    gStateCode = kStateReturn;
    return;
  }
  ActOnRow();
}
