// Rendered glyphs kept for reuse, so that a line redrawn every frame costs
// little more than copying its pixels.
#pragma once

#include "platform/graphics/font.h"

namespace vardel::graphics {

// nullptr when no font can render it.
const Glyph* CachedGlyph(char32_t codePoint, const GlyphStyle& style);
void ClearGlyphCache();

}  // namespace vardel::graphics
