// The title screen: the logo fading in and out on white with the web address
// beneath it, the boot script, and the buttons start, load, bonus and exit.
#include "platform/platform.h"
#include "scenario/scenario.h"
#include "scenario/screen_frame.h"
#include "scenario/texts.h"

namespace {

constexpr char kLogoPath[] = "system/logo4.jpg";
constexpr char kWebAddress[] = VARDEL_WEB_ADDRESS;  // a build setting
constexpr int kBonusEndingSum = 10;
constexpr char kFadeToWhite = '0';

enum TitleButton { kNoButton = 0, kStartButton = 1, kLoadButton = 2, kExitButton = 3, kBonusButton = 4 };

struct TitleButtonImages {
  int code;
  int normalImage;  // index into systemImages
  int hoveredImage;
  int top;
};

// In drawing order, one under the other.
constexpr TitleButtonImages kButtons[] = {
    {kStartButton, 20, 21, 280},
    {kLoadButton, 18, 19, 313},
    {kBonusButton, 14, 15, 346},
    {kExitButton, 16, 17, 379},
};
constexpr int kButtonLeft = 220;
constexpr int kButtonRight = 403;
constexpr int kButtonHeight = 33;
// The selection is kept anywhere in this area, which reaches below the exit
// button; outside it nothing is selected.
constexpr int kAreaTop = 280;
constexpr int kAreaBottom = 445;
// Up and Down step through the buttons and wrap, landing in the middle of a
// button.
constexpr ListGeometry kButtonSteps = {kAreaTop, kButtonHeight, 4, 250, 16};

struct TitleState {
  long long endingSum;  // taken when the screen opens
  char bonusName[kFileNameBytes];
  int selection;
};

TitleState sTitle;

void DrawLogoFrame(int logo, int alpha) {
  ClearFrame();
  SetBlend(1, 255);
  DrawRectangle(0, 0, kScreenWidth, kScreenHeight, MakeColour(255, 255, 255), 1);
  SetBlend(1, alpha);
  DrawImageAt(90, 120, logo, 0);
  DrawTextAt(120, 350, kWebAddress, MakeColour(80, 80, 80), 0);
  PresentFrame();
}

// Each step takes one flip; the jingle holds the last fade-in frame.
void ShowLogo() {
  const int logo = LoadImageFile(kLogoPath, 0);
  for (int alpha = 0; alpha <= 254; alpha += 2) DrawLogoFrame(logo, alpha);
  if (gMusic.soundOn == 1) PlaySoundEffect(gResources.effects[kEffectJingle], kPlayWait, 1);
  for (int alpha = 255; alpha >= 1; alpha -= 2) DrawLogoFrame(logo, alpha);
  ReleaseImage(logo, 0);
}

long long SumEndingFlags() {
  long long sum = 0;
  for (int flag : gSystemSave.endingFlags) sum += flag;
  return sum;
}

bool BeginsWith(const char* line, const char* prefix) {
  for (; *prefix != '\0'; ++line, ++prefix) {
    if (*line != *prefix) return false;
  }
  return true;
}

// The command lines up to the one that begins with "@@", whose next line
// names the bonus scenario. The run also ends at the end of the store and
// when a command sends the line index back (it would start over forever);
// the bonus name then stays empty.
void RunBootScript() {
  sTitle.bonusName[0] = '\0';
  for (gScript.lineIndex = 0; gScript.lineIndex < kScriptLines; ++gScript.lineIndex) {
    const int executed = gScript.lineIndex;
    if (gScript.lines[executed][0] != '@') continue;
    ExecuteCurrentCommand();
    if (gScript.lineIndex < executed || gScript.lineIndex >= kScriptLines) return;
    if (BeginsWith(gScript.lines[gScript.lineIndex], "@@")) {
      if (gScript.lineIndex + 1 < kScriptLines) {
        CopyTextToField(sTitle.bonusName, kFileNameBytes, gScript.lines[gScript.lineIndex + 1]);
      }
      return;
    }
  }
}

bool InsideButton(int top) {
  return gPointer.x > kButtonLeft && gPointer.x < kButtonRight && gPointer.y > top && gPointer.y < top + kButtonHeight;
}

void DrawTitleButtons() {
  SetBlend(1, kPanelAlpha);
  ReadPointerPosition(&gPointer.x, &gPointer.y);
  for (const TitleButtonImages& button : kButtons) {
    const bool hovered = InsideButton(button.top);
    const int image = gResources.systemImages[hovered ? button.hoveredImage : button.normalImage];
    DrawImageAt(kButtonLeft, button.top, image, 1);
    if (hovered) sTitle.selection = button.code;
  }
  if (gPointer.x < kButtonLeft || gPointer.x > kButtonRight || gPointer.y < kAreaTop || gPointer.y > kAreaBottom) {
    sTitle.selection = kNoButton;
  }
}

bool TitleConfirmPressed(bool returnDown, bool leftAlone) {
  return returnDown || (leftAlone && sTitle.selection > kNoButton);
}

// The load screen ends the title only when it loaded a slot (or the window
// closed); otherwise the buttons stay.
FrameStep ConfirmTitleButton() {
  switch (sTitle.selection) {
    case kStartButton:
    case kBonusButton: PlayEffect(kEffectEnter1); return FrameStep::kLeave;
    case kLoadButton:
      PlayEffect(kEffectEnter2);
      gStateCode = kStateGoOn;
      RunLoadScreen();
      return gStateCode == kStateReturn ? FrameStep::kLeave : FrameStep::kGoOn;
    case kExitButton: PlatformShutdown(); return FrameStep::kLeave;
    default: return FrameStep::kGoOn;
  }
}

// No cancel here.
constexpr ScreenRules kTitleRules = {
    .draw = DrawTitleButtons,
    .confirmPressed = TitleConfirmPressed,
    .confirm = ConfirmTitleButton,
    .rows = kButtonSteps,
};

// The scenario's name is kept across the reset, which names "setup.txt".
void StartScenario(const char* fileName) {
  StopMusicPlayback();
  FadeToImage(kFadeToWhite);
  char kept[kFileNameBytes];
  CopyTextToField(kept, kFileNameBytes, fileName);
  ResetScenarioState();
  CopyTextToField(gScript.fileName, kFileNameBytes, kept);
  LoadScript(gScript);
}

// What the chosen button leads to; true when the screen begins again (the
// bonus was refused).
bool FollowChosenButton() {
  switch (sTitle.selection) {
    case kStartButton: StartScenario(gScript.fileName); return false;
    case kBonusButton:
      if (sTitle.endingSum >= kBonusEndingSum) {
        StartScenario(sTitle.bonusName);
        return false;
      }
      MessageBoxA(nullptr, kBonusLockedMessage, kBonusLockedCaption, MB_OK);
      StopMusicPlayback();
      return true;
    default: return false;  // a slot was loaded
  }
}

}  // namespace

void RunTitleScreen() {
  do {
    sTitle.endingSum = SumEndingFlags();
    ShowLogo();
    RunBootScript();
    sTitle.selection = kNoButton;
    if (RunScreenFrames(kTitleRules)) {
      PlatformShutdown();
      return;
    }
  } while (FollowChosenButton());
}
