// Fading the scene to the black or the white image.
#include "platform/platform.h"
#include "scenario/scenario.h"

namespace {

constexpr int kLastFadeAlpha = 250;
constexpr int kFadeAlphaStep = 5;
constexpr int kFadeStepMilliseconds = 10;
constexpr int kFadeHoldMilliseconds = 1200;

}  // namespace

// "1" fades to black, any other byte to white. The last step stays at alpha
// 250 for the closing hold.
void FadeToImage(char which) {
  int image = which == '1' ? gResources.blackImage : gResources.whiteImage;
  for (int alpha = 0; alpha <= kLastFadeAlpha; alpha += kFadeAlphaStep) {
    ClearFrame();
    DrawCurrentScene();
    SetBlend(1, alpha);
    DrawImageStretched(0, 0, kScreenWidth, kScreenHeight, image, 0);
    PresentFrame();
    WaitMilliseconds(kFadeStepMilliseconds);
  }
  WaitMilliseconds(kFadeHoldMilliseconds);
}
