// The program's entry: platform start, the fixed resources, the text
// settings, the boot script, the title screen and then the main loop.
#include "platform/platform.h"
#include "scenario/scenario.h"

namespace {

// systemImages, index by index; the lower-numbered file of each normal and
// hovered pair is the normal image.
constexpr const char* kSystemImagePaths[kSystemImages] = {
    "system/2.dat",  "system/09.dat", "system/10.dat", "system/05.dat", "system/06.dat", "system/07.dat",
    "system/08.dat", "system/01.dat", "system/02.dat", "system/03.dat", "system/04.dat", "system/11.dat",
    "system/23.dat", "system/22.dat", "system/12.dat", "system/13.dat", "system/14.dat", "system/15.dat",
    "system/16.dat", "system/17.dat", "system/18.dat", "system/19.dat", "system/20.dat", "system/21.dat",
};

// jingle, cancel, enter1, enter2
constexpr const char* kEffectPaths[4] = {"system/soft.wav", "system/cancel.wav", "system/enter1.wav",
                                         "system/enter2.wav"};

constexpr int kIconResource = 101;
constexpr int kPageIconWidth = 19;
constexpr int kPageIconHeight = 32;
constexpr int kEffectBuffers = 3;
constexpr int kTextSize = 24;
constexpr int kAntiAliased = 2;

void ConfigurePlatform() {
  SetWindowIconResource(kIconResource);
  EnablePlatformLog(0);
  SetKeyboardBypassFlag(0);
  EnableDirectInput(0);
  ChangeWindowMode(1);
}

// Every load is tried; a failed one keeps -1 and is simply not drawn or heard.
void LoadFixedResources() {
  for (int i = 0; i < kSystemImages; ++i) gResources.systemImages[i] = LoadImageFile(kSystemImagePaths[i], 0);
  gResources.blackImage = LoadImageFile("system/black.jpg", 0);
  gResources.whiteImage = LoadImageFile("system/white.jpg", 0);
  gMusic.soundOn = 1;
  LoadImageTiles("system/book.png", 4, 1, 4, kPageIconWidth, kPageIconHeight, gResources.pageIconFrames, 0);
  gResources.choicePanel = LoadImageFile("system/wak1.jpg", 0);
  gResources.spareChoicePanel = LoadImageFile("system/wak2.jpg", 0);
  for (int i = 0; i < 4; ++i) gResources.effects[i] = LoadSoundEffect(kEffectPaths[i], kEffectBuffers, -1);
}

void ConfigureText() {
  SetTextSize(kTextSize);
  SetTextRendering(kAntiAliased);
  SetTextWeight(1);
}

}  // namespace

int WinMain(void*, void*, char*, int) {
  ConfigurePlatform();
  if (PlatformStart() != 0) return -1;
  LoadFixedResources();
  ConfigureText();
  SelectDrawTarget(kBackScreen);
  ResetScenarioState();
  ReadSystemSave(gSystemSave);
  LoadScript(gScript);
  RunTitleScreen();
  RunMainLoop();
  PlatformShutdown();
  return 0;
}
