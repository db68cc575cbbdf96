#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/encoding.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/glyph_cache.h"
#include "platform/graphics/pixel_blend.h"
#include "platform/platform.h"

namespace vardel::graphics {
namespace {

constexpr int kLargestTextSize = 512;
constexpr int kBoldestWeight = 9;
constexpr int kFormattedLimit = 1023;
constexpr char32_t kReplacement = 0xFFFD;

GlyphStyle textStyle;
std::vector<std::uint32_t> glyphRow;

// One code point from the front of well-formed UTF-8; U+FFFD for a broken sequence.
char32_t TakeCodePoint(std::string_view* text) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>((*text)[i]); };
  unsigned char lead = byte(0);
  int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || std::size_t(length) > text->size()) {
    text->remove_prefix(1);
    return kReplacement;
  }
  char32_t point = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) {
      text->remove_prefix(i);
      return kReplacement;
    }
    point = point << 6 | (byte(i) & 0x3F);
  }
  text->remove_prefix(length);
  return point;
}

std::u32string CodePointsOf(const char* sjis) {
  std::string utf8 = SjisToUtf8(sjis);
  std::string_view rest = utf8;
  std::u32string points;
  while (!rest.empty()) points.push_back(TakeCodePoint(&rest));
  return points;
}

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

// The edge: the text in the edge colour one pixel off in every direction, under the text.
void DrawEdge(const std::u32string& points, std::int64_t x, std::int64_t baseline, Colour edge, int alpha) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx != 0 || dy != 0) DrawRun(points, x + dx, baseline + dy, edge, alpha);
    }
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

int DrawTextAt(int x, int y, const char* text, Colour colour, Colour edgeColour) {
  if (!text) return -1;
  int alpha = DrawAlpha();
  if (*text == '\0' || alpha == 0) return 0;
  std::u32string points = CodePointsOf(text);
  std::int64_t baseline = std::int64_t{y} + FontAscender(textStyle.size);
  if (edgeColour != 0) DrawEdge(points, x, baseline, edgeColour & 0x00FFFFFF, alpha);
  DrawRun(points, x, baseline, colour & 0x00FFFFFF, alpha);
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
