// The player's targets draw one frame in kDrawnFrameEvery. A frame's pixels
// (a screen cleared, filled, blended and copied) cost a hundred times what
// the player's own logic around them does, and the title's logo alone takes
// 256 frames. The targets are linked with -Wl,--wrap for the operations
// below: on the frames in between, the screens are neither cleared, drawn on
// nor copied, and no text is drawn, while everything else (the player's
// loops, its input, waits and sounds, the virtual clock of each presented
// frame) runs as always. Text typed between two frames is drawn or not with the frame
// before it. The scene of a screen changes little from frame to frame, so that
// the frames drawn still take every drawing path the player reaches.
#include "fuzz/support/frame_sampling.h"

#include <cstdarg>
#include <cstdio>

#include "platform/backend.h"
#include "platform/platform.h"

// The platform's operations by their linker names.
extern "C" {
int __real__Z10ClearFramev();
int __real__Z12PresentFramev();
int __real__Z11DrawImageAtiiii(int x, int y, int image, int transparent);
int __real__Z18DrawImageStretchediiiiii(int x1, int y1, int x2, int y2, int image, int transparent);
int __real__Z13DrawRectangleiiiiji(int x1, int y1, int x2, int y2, Colour colour, int filled);
int __real__Z10DrawTextAtiiPKcjj(int x, int y, const char* text, Colour colour, Colour edgeColour);
int __real__Z17DrawTextFormattediijPKcz(int x, int y, Colour colour, const char* format, ...);
}

namespace vardel::fuzz {
namespace {

constexpr int kDrawnFrameEvery = 32;

int framesPresented = 0;

bool Drawing() { return framesPresented % kDrawnFrameEvery == 0; }

}  // namespace

void RestartFrameSampling() { framesPresented = 0; }

}  // namespace vardel::fuzz

using vardel::fuzz::Drawing;

extern "C" {

int __wrap__Z10ClearFramev() { return Drawing() ? __real__Z10ClearFramev() : 0; }

// A frame not drawn is still presented: its vertical blank moves the clock.
int __wrap__Z12PresentFramev() {
  const bool drawn = Drawing();
  ++vardel::fuzz::framesPresented;
  if (drawn) return __real__Z12PresentFramev();
  vardel::ShowFrameAndWait(vardel::FrontPixels());
  return 0;
}

int __wrap__Z11DrawImageAtiiii(int x, int y, int image, int transparent) {
  return Drawing() ? __real__Z11DrawImageAtiiii(x, y, image, transparent) : 0;
}

int __wrap__Z18DrawImageStretchediiiiii(int x1, int y1, int x2, int y2, int image, int transparent) {
  return Drawing() ? __real__Z18DrawImageStretchediiiiii(x1, y1, x2, y2, image, transparent) : 0;
}

int __wrap__Z13DrawRectangleiiiiji(int x1, int y1, int x2, int y2, Colour colour, int filled) {
  return Drawing() ? __real__Z13DrawRectangleiiiiji(x1, y1, x2, y2, colour, filled) : 0;
}

int __wrap__Z10DrawTextAtiiPKcjj(int x, int y, const char* text, Colour colour, Colour edgeColour) {
  return Drawing() ? __real__Z10DrawTextAtiiPKcjj(x, y, text, colour, edgeColour) : 0;
}

// Formatted here, longer than the platform's limit, and handed on whole.
int __wrap__Z17DrawTextFormattediijPKcz(int x, int y, Colour colour, const char* format, ...) {
  if (!Drawing() || format == nullptr) return 0;
  char text[4096];
  va_list values;
  va_start(values, format);
  const int length = std::vsnprintf(text, sizeof text, format, values);
  va_end(values);
  return length < 0 ? -1 : __real__Z17DrawTextFormattediijPKcz(x, y, colour, "%s", text);
}

}  // extern "C"
