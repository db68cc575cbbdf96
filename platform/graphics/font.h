// The default font: a Japanese gothic face found through fontconfig and
// rasterised with FreeType.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vardel::graphics {

struct GlyphStyle {
  int size = 16;             // pixels
  bool antiAliased = false;  // grey levels, else black and white
  int weight = 1;            // 1 regular; each step above is bolder
};

// One rendered glyph: coverage 0..255, row after row, placed from the pen
// position on the baseline.
struct Glyph {
  int left = 0;  // from the pen to the bitmap's left edge
  int top = 0;   // from the baseline up to the bitmap's top edge
  int width = 0;
  int height = 0;
  int advance = 0;  // to the next pen position
  std::vector<std::uint8_t> coverage;
};

// Opens the face on the first call; a missing face is reported once on
// stderr, and without any face no text is drawn. False without a face.
bool OpenDefaultFont();
void CloseDefaultFont();

// The height from the top of a line to its baseline at that size; 0 without a face.
int FontAscender(int size);
// Nothing without a face.
std::optional<Glyph> RenderGlyph(char32_t codePoint, const GlyphStyle& style);

}  // namespace vardel::graphics
