// The player's targets draw one frame in kDrawnFrameEvery at most. A frame's
// pixels (a screen cleared, filled, blended and copied) cost a hundred times
// what the player's own logic around them does, and the title's logo alone
// takes 256 frames. The targets are linked with -Wl,--wrap for the operations
// below: on the frames in between, the screens are neither cleared, drawn on
// nor copied, and no text is drawn, while everything else (the player's
// loops, its input, waits and sounds, the virtual clock of each presented
// frame) runs as always. Text typed between two frames is drawn or not with
// the frame before it.
// A frame due is put off while the frame before it drew what the last frame
// drawn did: the same operations with the same images, places, colours and
// texts, at a transparency that differs at most in degree (none, some or
// full stays the same), as on a screen that waits for input or through a
// fade; the first frame after one that drew something else is drawn. The
// scene of a screen changes little from frame to frame, so that the frames
// drawn still take every drawing path the player reaches.
#include "fuzz/support/frame_sampling.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "platform/backend.h"
#include "platform/graphics/canvas.h"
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

struct Sampling {
  int framesPresented = 0;
  bool drawing = true;
  bool due = false;             // kDrawnFrameEvery frames have passed since one was drawn
  std::uint64_t frame = 0;      // what this frame has drawn so far
  std::uint64_t lastDrawn = 0;  // what the last frame drawn drew
};
Sampling sampling;

// Each operation folded into the frame's signature with its arguments.
void Note(std::initializer_list<std::int64_t> values) {
  for (std::int64_t value : values) sampling.frame = (sampling.frame ^ std::uint64_t(value)) * 0x100000001B3u + 1;
}

int TransparencyDegree() {
  const int alpha = graphics::DrawAlpha();
  return alpha == 0 ? 0 : alpha == 255 ? 2 : 1;
}

std::int64_t TextValue(const char* text) {
  return text == nullptr ? 0 : std::int64_t(std::hash<std::string_view>{}(text));
}

// The frame just presented ends; whether the next is drawn.
void EndFrame() {
  if (sampling.drawing) sampling.lastDrawn = sampling.frame;
  if (++sampling.framesPresented % kDrawnFrameEvery == 0) sampling.due = true;
  sampling.drawing = sampling.due && sampling.frame != sampling.lastDrawn;
  if (sampling.drawing) sampling.due = false;
  sampling.frame = 0;
}

}  // namespace

void RestartFrameSampling() { sampling = {}; }

}  // namespace vardel::fuzz

using vardel::fuzz::Note;
using vardel::fuzz::sampling;
using vardel::fuzz::TextValue;
using vardel::fuzz::TransparencyDegree;

extern "C" {

int __wrap__Z10ClearFramev() {
  Note({1});
  return sampling.drawing ? __real__Z10ClearFramev() : 0;
}

// A frame not drawn is still presented: its vertical blank moves the clock.
int __wrap__Z12PresentFramev() {
  const bool drawn = sampling.drawing;
  vardel::fuzz::EndFrame();
  if (drawn) return __real__Z12PresentFramev();
  vardel::ShowFrameAndWait(vardel::FrontPixels());
  return 0;
}

int __wrap__Z11DrawImageAtiiii(int x, int y, int image, int transparent) {
  Note({2, x, y, image, transparent, TransparencyDegree()});
  return sampling.drawing ? __real__Z11DrawImageAtiiii(x, y, image, transparent) : 0;
}

int __wrap__Z18DrawImageStretchediiiiii(int x1, int y1, int x2, int y2, int image, int transparent) {
  Note({3, x1, y1, x2, y2, image, transparent, TransparencyDegree()});
  return sampling.drawing ? __real__Z18DrawImageStretchediiiiii(x1, y1, x2, y2, image, transparent) : 0;
}

int __wrap__Z13DrawRectangleiiiiji(int x1, int y1, int x2, int y2, Colour colour, int filled) {
  Note({4, x1, y1, x2, y2, colour, filled, TransparencyDegree()});
  return sampling.drawing ? __real__Z13DrawRectangleiiiiji(x1, y1, x2, y2, colour, filled) : 0;
}

int __wrap__Z10DrawTextAtiiPKcjj(int x, int y, const char* text, Colour colour, Colour edgeColour) {
  Note({5, x, y, TextValue(text), colour, edgeColour, TransparencyDegree()});
  return sampling.drawing ? __real__Z10DrawTextAtiiPKcjj(x, y, text, colour, edgeColour) : 0;
}

// Formatted here, longer than the platform's limit, and handed on whole.
int __wrap__Z17DrawTextFormattediijPKcz(int x, int y, Colour colour, const char* format, ...) {
  if (format == nullptr) return __real__Z17DrawTextFormattediijPKcz(x, y, colour, nullptr);
  char text[4096];
  va_list values;
  va_start(values, format);
  const int length = std::vsnprintf(text, sizeof text, format, values);
  va_end(values);
  Note({6, x, y, TextValue(text), colour, TransparencyDegree()});
  if (!sampling.drawing) return 0;
  return length < 0 ? -1 : __real__Z17DrawTextFormattediijPKcz(x, y, colour, "%s", text);
}

}  // extern "C"
