// Drawing on a Picture: boxes, gradients, round shapes, simple figures and
// text in the player's default font. Colours are 0xAARRGGBB; a colour with
// alpha below 255 is blended over what lies beneath.
#pragma once

#include <cstdint>
#include <string>

#include "tools/demo/asset_writers.h"

namespace vardel::demo {

using assets::Picture;
using assets::Rgb;

constexpr std::uint32_t kClear = 0x00000000u;       // transparent
constexpr std::uint32_t kLamp = Rgb(250, 206, 96);  // the lighthouse's light, the demo's accent

std::uint32_t Mix(std::uint32_t from, std::uint32_t to, double amount);  // amount 0..1

void Blend(Picture& picture, int x, int y, std::uint32_t colour);
void FillBox(Picture& picture, int x1, int y1, int x2, int y2, std::uint32_t colour);  // right, bottom exclusive
void VerticalGradient(Picture& picture, int y1, int y2, std::uint32_t top, std::uint32_t bottom);
void FillEllipse(Picture& picture, int centreX, int centreY, int radiusX, int radiusY, std::uint32_t colour);
void FillRoundedBox(Picture& picture, int x1, int y1, int x2, int y2, int radius, std::uint32_t colour);
// A frame `thickness` pixels wide just inside the box.
void FrameBox(Picture& picture, int x1, int y1, int x2, int y2, int thickness, std::uint32_t colour);
void FillTriangle(Picture& picture, int x1, int y1, int x2, int y2, int x3, int y3, std::uint32_t colour);
// A striped lighthouse standing on (baseX, baseY), its lamp lit in `light`.
void DrawLighthouse(Picture& picture, int baseX, int baseY, int height, std::uint32_t body, std::uint32_t light);

// UTF-8 text with its top-left corner at (x, y); false when no font is there.
bool DrawLabel(Picture& picture, int x, int y, const std::string& utf8, int size, std::uint32_t colour);
int LabelWidth(const std::string& utf8, int size);
// Centred in the box from (x1, y1) to (x2, y2), with a one-pixel shadow.
bool DrawCentredLabel(Picture& picture, int x1, int y1, int x2, int y2, const std::string& utf8, int size,
                      std::uint32_t colour, std::uint32_t shadow);

}  // namespace vardel::demo
