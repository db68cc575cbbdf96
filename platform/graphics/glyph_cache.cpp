/*
 * Keeps rendered glyphs in a map keyed by code point and style, rendering each through RenderGlyph
 * on first use so that later requests return the stored copy.
 */
#include "platform/graphics/glyph_cache.h"

#include <cstdint>
#include <unordered_map>

namespace vardel::graphics {
namespace {

// Far more than a scene shows; when full, the cache starts again.
constexpr std::size_t kMostGlyphs = 8192;

std::unordered_map<std::uint64_t, Glyph> glyphs;

std::uint64_t KeyOf(char32_t codePoint, const GlyphStyle& style) {
  // The code point fills the low 32 bits, the size bits 32 to 47, the weight bits 48 to 55 and
  // anti-aliasing bit 56.
  return std::uint64_t(codePoint) | std::uint64_t(std::uint32_t(style.size) & 0xFFFF) << 32 |
         std::uint64_t(std::uint32_t(style.weight) & 0xFF) << 48 | std::uint64_t(style.antiAliased) << 56;
}

}  // namespace

const Glyph* CachedGlyph(char32_t codePoint, const GlyphStyle& style) {
  std::uint64_t key = KeyOf(codePoint, style);
  if (auto found = glyphs.find(key); found != glyphs.end()) return &found->second;
  std::optional<Glyph> glyph = RenderGlyph(codePoint, style);
  // Failures are not stored, so such a glyph is rendered again on each request.
  if (!glyph) return nullptr;
  // Clearing drops every Glyph handed out before, so a returned pointer must not be held across
  // another lookup.
  if (glyphs.size() >= kMostGlyphs) glyphs.clear();
  return &glyphs.emplace(key, std::move(*glyph)).first->second;
}

void ClearGlyphCache() { glyphs.clear(); }

}  // namespace vardel::graphics
