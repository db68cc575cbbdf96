/*
 * Finds the default font through fontconfig, opens it with FreeType and renders single glyphs into
 * coverage bitmaps. The library, face and current pixel size are module state. OpenDefaultFont
 * searches only on its first call. FontAscender and RenderGlyph open the font lazily and change
 * the pixel size only when it differs. CloseDefaultFont resets all of it, so the next call
 * searches again.
 */
#include "platform/graphics/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace vardel::graphics {
namespace {

constexpr const char* kPreferredFamily = "IPAGothic";

FT_Library library = nullptr;
FT_Face face = nullptr;
// Set on the first attempt whether or not it succeeds, so a failed search is not repeated.
bool opened = false;
// The pixel size last set on face; 0 before any.
int faceSize = 0;

struct FontFile {
  std::string path;
  int index = 0;
  std::vector<std::string> families;  // the face's names, the first the usual one
};

// What fontconfig picks for the pattern; an empty path when nothing.
FontFile MatchFont(const char* pattern) {
  FontFile found;
  // The text is parsed as a fontconfig name, so both a family name and a property query such as
  // :lang=ja work.
  FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!query) return found;
  // Configuration and default substitutions complete the pattern before FcFontMatch.
  FcConfigSubstitute(nullptr, query, FcMatchPattern);
  FcDefaultSubstitute(query);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, query, &result);
  FcChar8* path = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
    found.path = reinterpret_cast<const char*>(path);
    // A missing index leaves 0, the first face in the file.
    FcPatternGetInteger(match, FC_INDEX, 0, &found.index);
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
      found.families.emplace_back(reinterpret_cast<const char*>(family));
    }
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(query);
  return found;
}

// The preferred face, else whatever fontconfig offers for Japanese.
FontFile FindFont() {
  FontFile preferred = MatchFont(kPreferredFamily);
  // fontconfig may match a different family, so the preferred one counts as found only when its
  // name is among the match's families.
  if (std::ranges::find(preferred.families, kPreferredFamily) != preferred.families.end()) return preferred;
  FontFile japanese = MatchFont(":lang=ja");
  // The Japanese match wins when it has a file; otherwise the first query's result is kept, which
  // may be empty as well.
  FontFile chosen = japanese.path.empty() ? preferred : japanese;
  if (chosen.path.empty()) {
    std::fprintf(stderr, "vardel: the font %s is missing and no other font was found: no text is drawn\n",
                 kPreferredFamily);
  } else {
    std::fprintf(stderr, "vardel: the font %s is missing; text is drawn in %s\n", kPreferredFamily,
                 chosen.families.empty() ? chosen.path.c_str() : chosen.families.front().c_str());
  }
  return chosen;
}

bool UseSize(int size) {
  if (size == faceSize) return true;
  // Width 0 makes FreeType take the width from the height.
  if (FT_Set_Pixel_Sizes(face, 0, size) != 0) return false;
  faceSize = size;
  return true;
}

// Coverage of one pixel of a rendered bitmap row, 0..255.
std::uint8_t CoverageAt(const FT_Bitmap& bitmap, const unsigned char* row, unsigned x) {
  // Monochrome rows pack eight pixels a byte, high bit first: x 10 reads bit 5 of byte 1.
  if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) return (row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
  return row[x];
}

Glyph CopyGlyph(FT_GlyphSlot slot) {
  const FT_Bitmap& bitmap = slot->bitmap;
  // The advance is 26.6 fixed point; adding 32 before shifting by 6 rounds to the nearest pixel,
  // so 1000 (15.625 px) gives 16.
  Glyph glyph{slot->bitmap_left, slot->bitmap_top, 0, 0, int((slot->advance.x + 32) >> 6), {}};
  // Other pixel modes keep placement and advance but get no bitmap.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return glyph;
  glyph.width = int(bitmap.width);
  glyph.height = int(bitmap.rows);
  glyph.coverage.resize(std::size_t(glyph.width) * glyph.height);
  unsigned stride = unsigned(bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch);
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    // With a negative pitch the stored rows are read in reverse, so glyph row y comes from stored
    // row rows-1-y.
    unsigned storedRow = bitmap.pitch < 0 ? bitmap.rows - 1 - y : y;
    const unsigned char* row = bitmap.buffer + std::size_t(storedRow) * stride;
    for (unsigned x = 0; x < bitmap.width; ++x) glyph.coverage[y * bitmap.width + x] = CoverageAt(bitmap, row, x);
  }
  return glyph;
}

}  // namespace

bool OpenDefaultFont() {
  if (opened) return face != nullptr;
  opened = true;
  FontFile file = FindFont();
  FcFini();  // fontconfig is needed only to find the file
  // When nothing was found or FreeType fails to start, opened stays true, so later calls return
  // false at once.
  if (file.path.empty() || FT_Init_FreeType(&library) != 0) return false;
  if (FT_New_Face(library, file.path.c_str(), file.index, &face) != 0) {
    std::fprintf(stderr, "vardel: the font file %s cannot be read: no text is drawn\n", file.path.c_str());
    face = nullptr;
  }
  return face != nullptr;
}

void CloseDefaultFont() {
  if (face) FT_Done_Face(face);
  if (library) FT_Done_FreeType(library);
  face = nullptr;
  library = nullptr;
  opened = false;
  faceSize = 0;
}

int FontAscender(int size) {
  if (!OpenDefaultFont() || !UseSize(size)) return 0;
  // The ascender is 26.6 fixed point; adding 63 rounds up, so 1000 gives 16.
  return int((face->size->metrics.ascender + 63) >> 6);
}

std::optional<Glyph> RenderGlyph(char32_t codePoint, const GlyphStyle& style) {
  if (!OpenDefaultFont() || !UseSize(style.size)) return std::nullopt;
  FT_Int32 target = style.antiAliased ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
  if (FT_Load_Char(face, codePoint, FT_LOAD_DEFAULT | target) != 0) return std::nullopt;
  FT_GlyphSlot slot = face->glyph;
  // Emboldening works on outlines only, so bitmap glyphs stay regular. Its strength grows with
  // weight and size: weight 3 at size 16 gives 64 units, one pixel.
  if (style.weight > 1 && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Outline_Embolden(&slot->outline, FT_Pos(style.weight - 1) * style.size * 2);
  }
  // The render mode matches the load target, mono when not anti-aliased.
  FT_Render_Mode mode = style.antiAliased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO;
  if (FT_Render_Glyph(slot, mode) != 0) return std::nullopt;
  return CopyGlyph(slot);
}

}  // namespace vardel::graphics
