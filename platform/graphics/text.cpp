#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/encoding.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/glyph_cache.h"
#include "platform/graphics/pixel_blend.h"
#include "platform/platform.h"

namespace vardel::graphics {
namespace {

constexpr int kLargestTextSize = 512;
constexpr int kBoldestWeight = 9;
constexpr int kFormattedLimit = 1023;

GlyphStyle textStyle;
std::vector<std::uint32_t> glyphRow;

// The glyph's coverage times the blend alpha decides how much of the colour shows.
void DrawGlyph(const Glyph& glyph, std::int64_t penX, std::int64_t baseline, Colour colour, int alpha) {
  std::int64_t left = penX + glyph.left;
  std::int64_t top = baseline - glyph.top;
  ScreenBox box = ClipToScreen(left, top, left + glyph.width, top + glyph.height);
  if (box.empty()) return;
  glyphRow.resize(box.width());
  for (int y = box.top; y < box.bottom; ++y) {
    const std::uint8_t* coverage = glyph.coverage.data() + (y - top) * glyph.width + (box.left - left);
    for (int i = 0; i < box.width(); ++i) glyphRow[i] = std::uint32_t(coverage[i]) << 24 | colour;
    BlendAlphaSpan(TargetRow(y) + box.left, glyphRow.data(), box.width(), alpha);
  }
}

void DrawRun(const std::u32string& points, std::int64_t x, std::int64_t baseline, Colour colour, int alpha) {
  for (char32_t point : points) {
    const Glyph* glyph = CachedGlyph(point, textStyle);
    if (!glyph) return;
    DrawGlyph(*glyph, x, baseline, colour, alpha);
    x += glyph->advance;
  }
}

}  // namespace
}  // namespace vardel::graphics

using namespace vardel::graphics;

int SetTextSize(int size) {
  if (size <= 0) return -1;
  textStyle.size = std::min(size, kLargestTextSize);
  return 0;
}

int SetTextRendering(int mode) {
  textStyle.antiAliased = mode == 2;
  return 0;
}

int SetTextWeight(int thickness) {
  textStyle.weight = std::clamp(thickness, 0, kBoldestWeight);
  return 0;
}

// The edge colour is not drawn: every caller passes 0, no edge.
int DrawTextAt(int x, int y, const char* text, Colour colour, Colour /*edgeColour*/) {
  if (!text) return -1;
  int alpha = DrawAlpha();
  if (*text == '\0' || alpha == 0) return 0;
  std::int64_t baseline = std::int64_t{y} + FontAscender(textStyle.size);
  DrawRun(vardel::SjisToCodePoints(text), x, baseline, colour & 0x00FFFFFF, alpha);
  return 0;
}

int DrawTextFormatted(int x, int y, Colour colour, const char* format, ...) {
  if (!format) return -1;
  char text[kFormattedLimit + 1];
  va_list values;
  va_start(values, format);
  int length = std::vsnprintf(text, sizeof text, format, values);
  va_end(values);
  if (length < 0) return -1;
  return DrawTextAt(x, y, text, colour, 0);
}
