// The scene (fill, layers, character slots, overlay) and the message window
// with its three buttons.
#include "platform/platform.h"
#include "scenario/scenario.h"

namespace {

constexpr int kWindowPanelY = 280;
constexpr int kWindowAlpha = 180;
constexpr int kButtonY = 440;
constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 24;
constexpr WindowButton kButtons[3] = {WindowButton::kSave, WindowButton::kLoad, WindowButton::kHistory};
constexpr int kButtonX[3] = {366, 429, 492};

void FillScreen(int red, int green, int blue) {
  DrawRectangle(0, 0, kScreenWidth, kScreenHeight, MakeColour(red, green, blue), 1);
}

}  // namespace

void DrawScene(int red, int green, int blue, int fillOn, int overlayOn, int overlayAlpha,
               const LayerSlot (&layers)[kLayers], const ActorSlot (&actors)[kActors]) {
  if (fillOn == 1) {
    SetBlend(0, 0);
    FillScreen(red, green, blue);
  }
  for (const LayerSlot& layer : layers) {
    if (layer.visible != 1) continue;
    SetBlend(1, layer.alpha);
    DrawImageAt(0, 0, layer.image, 0);
  }
  for (const ActorSlot& actor : actors) {
    if (actor.visible != 1) continue;
    SetBlend(1, actor.alpha);
    DrawImageAt(actor.x, actor.y, actor.image, 1);
  }
  if (overlayOn == 1) {
    SetBlend(1, overlayAlpha);
    FillScreen(red, green, blue);
  }
}

void DrawCurrentScene() {
  DrawScene(gTint.red, gTint.green, gTint.blue, gTint.fillOn, gTint.overlayOn, gTint.overlayAlpha, gLayers, gActors);
}

// Each zone is the open rectangle 60 x 24 whose corner is the button's
// drawing position: a pointer on its border is outside.
WindowButton WindowButtonAt(int x, int y) {
  if (y <= kButtonY || y >= kButtonY + kButtonHeight) return WindowButton::kNone;
  for (int button = 0; button < 3; ++button) {
    if (x > kButtonX[button] && x < kButtonX[button] + kButtonWidth) return kButtons[button];
  }
  return WindowButton::kNone;
}

// `buttons` holds save, load and history, each normal then hovered.
void DrawMessageWindow(int panel, const int (&buttons)[6]) {
  int x = 0;
  int y = 0;
  ReadPointerPosition(&x, &y);
  SetBlend(1, kWindowAlpha);
  DrawImageAt(0, kWindowPanelY, panel, 1);
  WindowButton hovered = WindowButtonAt(x, y);
  for (int button = 0; button < 3; ++button) {
    int image = buttons[button * 2 + (hovered == kButtons[button] ? 1 : 0)];
    DrawImageAt(kButtonX[button], kButtonY, image, 1);
  }
}

void DrawGameMessageWindow() {
  const int* images = gResources.systemImages;
  const int buttons[6] = {images[1], images[2], images[3], images[4], images[5], images[6]};
  DrawMessageWindow(images[0], buttons);
}
