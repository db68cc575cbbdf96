// Putting the script store and the scene back to the state of a new game.
#include <cstring>

#include "platform/platform.h"
#include "scenario/scenario.h"
#include "scenario/texts.h"

namespace {

void HideLayers() {
  for (LayerSlot& layer : gLayers) {
    layer.visible = 0;
    layer.alpha = 255;
  }
}

void HideActors() {
  for (ActorSlot& actor : gActors) {
    actor.visible = 0;
    actor.alpha = 255;
    actor.x = 0;
    actor.y = 0;
  }
}

}  // namespace

// Image handles, the script lines, the music and the saves' records stay as
// they are: the next "@h" or "@c" releases a kept handle before it loads.
void ResetScenarioState() {
  std::strcpy(gScript.fileName, "setup.txt");
  gScript.lineIndex = 0;
  std::memset(gScript.flags, 0, sizeof gScript.flags);
  gTint = ScreenTint{};
  HideLayers();
  HideActors();
  gNameBox.visible = 0;
  gStateCode = kStateGoOn;
  gResume = ResumeState{};
  SetWindowCaption(kDefaultCaption);
}
