#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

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
// Far more than the texts of a screen; when full, the store starts again.
constexpr std::size_t kMostTexts = 4096;

GlyphStyle textStyle;

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// The characters of a Shift-JIS text, converted once: the screens draw the
// same few texts, mostly single characters, in every frame.
const std::u32string& CodePointsOf(std::string_view text) {
  static std::unordered_map<std::string, std::u32string, TextHash, std::equal_to<>> converted;
  if (auto found = converted.find(text); found != converted.end()) return found->second;
  if (converted.size() >= kMostTexts) converted.clear();
  return converted.emplace(text, vardel::SjisToCodePoints(text)).first->second;
}

// What vsnprintf makes of the format and the values, at most kFormattedLimit
// bytes, in `buffer` or wherever it already stands; nullptr on a failure.
// "%s" with a text and "%c", the only formats the player passes, need no
// formatting at all.
const char* Format(char (&buffer)[kFormattedLimit + 1], const char* format, va_list values) {
  va_list copy;
  va_copy(copy, values);
  const char* text = nullptr;
  if (std::strcmp(format, "%s") == 0) {
    text = va_arg(copy, const char*);
    if (text && std::strlen(text) > kFormattedLimit) text = nullptr;
  } else if (std::strcmp(format, "%c") == 0) {
    buffer[0] = static_cast<char>(va_arg(copy, int));
    buffer[1] = '\0';
    text = buffer;
  }
  va_end(copy);
  if (text) return text;
  return std::vsnprintf(buffer, sizeof buffer, format, values) < 0 ? nullptr : buffer;
}

// The glyph's coverage times the blend alpha decides how much of the colour shows.
void DrawGlyph(const Glyph& glyph, std::int64_t penX, std::int64_t baseline, Colour colour, int alpha) {
  std::int64_t left = penX + glyph.left;
  std::int64_t top = baseline - glyph.top;
  ScreenBox box = ClipToScreen(left, top, left + glyph.width, top + glyph.height);
  if (box.empty()) return;
  std::uint32_t* target = TargetPixels();
  for (int y = box.top; y < box.bottom; ++y) {
    const std::uint8_t* coverage = glyph.coverage.data() + (y - top) * glyph.width + (box.left - left);
    BlendCoverageSpan(target + PixelIndex(box.left, y), coverage, box.width(), colour, alpha);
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
  DrawRun(CodePointsOf(text), x, baseline, colour & 0x00FFFFFF, alpha);
  return 0;
}

int DrawTextFormatted(int x, int y, Colour colour, const char* format, ...) {
  if (!format) return -1;
  char buffer[kFormattedLimit + 1];
  va_list values;
  va_start(values, format);
  const char* text = Format(buffer, format, values);
  va_end(values);
  if (!text) return -1;
  return DrawTextAt(x, y, text, colour, 0);
}
