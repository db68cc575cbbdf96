/*
 * Draws shapes and text into a Picture by testing each pixel of a bounding area and passing the
 * ones inside the shape to Blend. Blend clips to the picture and composites the colour over what
 * is already there. Shapes may therefore run off the edges, and translucent colours build up where
 * shapes overlap. Text is decoded from UTF-8 to code points, and each is rendered to a coverage
 * mask through the graphics font calls; the coverage scales the colour's alpha per pixel. The
 * lighthouse is built from box, ellipse and triangle fills alone.
 */
#include "tools/demo/drawing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graphics/font.h"

namespace vardel::demo {
namespace {

int ChannelOf(std::uint32_t colour, int shift) { return int(colour >> shift) & 0xFF; }

// Decodes by lead byte alone: below 0x80 one byte, below 0xE0 two, below 0xF0 three, else four.
// The lead keeps its low bits and each continuation byte adds six: for C3 A9, C3 & 0x1F is 3, and
// 3 << 6 | 0x29 gives 0xE9.
std::vector<char32_t> CodePoints(const std::string& utf8) {
  std::vector<char32_t> points;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    // A sequence cut off by the end of the string keeps only the bytes present, and the outer loop
    // then ends.
    for (int k = 1; k < length && i + k < utf8.size(); ++k) point = point << 6 | (utf8[i + k] & 0x3F);
    points.push_back(point);
    i += length;
  }
  return points;
}

graphics::GlyphStyle LabelStyle(int size) {
  return graphics::GlyphStyle{.size = size, .antiAliased = true, .weight = 1};
}

}  // namespace

std::uint32_t Mix(std::uint32_t from, std::uint32_t to, double amount) {
  std::uint32_t mixed = 0;
  for (int shift = 0; shift <= 24; shift += 8) {
    double value = ChannelOf(from, shift) + (ChannelOf(to, shift) - ChannelOf(from, shift)) * amount;
    mixed |= std::uint32_t(std::clamp(int(std::lround(value)), 0, 255)) << shift;
  }
  return mixed;
}

// "Over" compositing, so that a transparent picture keeps soft edges.
void Blend(Picture& picture, int x, int y, std::uint32_t colour) {
  if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return;
  std::uint32_t& pixel = picture.at(x, y);
  // alpha is the new colour's weight, and below is the part of the old pixel's alpha that still
  // shows through it.
  double alpha = ChannelOf(colour, 24) / 255.0;
  double below = ChannelOf(pixel, 24) / 255.0 * (1 - alpha);
  // An opaque pixel stays opaque: alpha 128/255 over alpha 255 gives 0.502 + 0.498 = 1.
  double outAlpha = alpha + below;
  // If both are fully transparent, the pixel is left alone and the division below never sees zero.
  if (outAlpha <= 0) return;
  std::uint32_t result = std::uint32_t(std::lround(outAlpha * 255)) << 24;
  for (int shift = 0; shift <= 16; shift += 8) {
    // Each colour channel is weighted by its alpha and divided by the combined alpha, so the
    // colour of a fully transparent pixel underneath has no effect.
    double value = (ChannelOf(colour, shift) * alpha + ChannelOf(pixel, shift) * below) / outAlpha;
    result |= std::uint32_t(std::clamp(int(std::lround(value)), 0, 255)) << shift;
  }
  pixel = result;
}

// Nothing is drawn when x2 <= x1 or y2 <= y1.
void FillBox(Picture& picture, int x1, int y1, int x2, int y2, std::uint32_t colour) {
  for (int y = y1; y < y2; ++y) {
    for (int x = x1; x < x2; ++x) Blend(picture, x, y, colour);
  }
}

void VerticalGradient(Picture& picture, int y1, int y2, std::uint32_t top, std::uint32_t bottom) {
  // Each row gets its own Mix, and the fraction runs from 0 up to (n-1)/n: with y1 = 0 and y2 = 4,
  // rows use 0, .25, .5 and .75.
  for (int y = y1; y < y2; ++y)
    FillBox(picture, 0, y, picture.width, y + 1, Mix(top, bottom, double(y - y1) / (y2 - y1)));
}

// Keeps each pixel of the bounding box for which x²/rx² + y²/ry² <= 1.
void FillEllipse(Picture& picture, int centreX, int centreY, int radiusX, int radiusY, std::uint32_t colour) {
  for (int y = -radiusY; y <= radiusY; ++y) {
    for (int x = -radiusX; x <= radiusX; ++x) {
      double distance = double(x * x) / (radiusX * radiusX) + double(y * y) / (radiusY * radiusY);
      if (distance <= 1.0) Blend(picture, centreX + x, centreY + y, colour);
    }
  }
}

void FillRoundedBox(Picture& picture, int x1, int y1, int x2, int y2, int radius, std::uint32_t colour) {
  for (int y = y1; y < y2; ++y) {
    for (int x = x1; x < x2; ++x) {
      // dx and dy are how far the pixel lies outside the inner box shrunk by radius, and are zero
      // inside it. Both are nonzero only in corners, where a pixel is kept if it is within radius
      // of the inner corner.
      int dx = std::max({x1 + radius - x, x - (x2 - 1 - radius), 0});
      int dy = std::max({y1 + radius - y, y - (y2 - 1 - radius), 0});
      if (dx * dx + dy * dy <= radius * radius) Blend(picture, x, y, colour);
    }
  }
}

void FrameBox(Picture& picture, int x1, int y1, int x2, int y2, int thickness, std::uint32_t colour) {
  // The top and bottom strips span the full width and the sides fill only between them, so no
  // pixel is blended twice and a translucent frame has no darker corners.
  FillBox(picture, x1, y1, x2, y1 + thickness, colour);
  FillBox(picture, x1, y2 - thickness, x2, y2, colour);
  FillBox(picture, x1, y1 + thickness, x1 + thickness, y2 - thickness, colour);
  FillBox(picture, x2 - thickness, y1 + thickness, x2, y2 - thickness, colour);
}

void FillTriangle(Picture& picture, int x1, int y1, int x2, int y2, int x3, int y3, std::uint32_t colour) {
  // Cross product giving the side of edge a→b the point lies on. A point is inside when all three
  // signs agree, so either winding order works, and zero counts, so edges are included.
  auto side = [](int ax, int ay, int bx, int by, int px, int py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
  };
  for (int y = std::min({y1, y2, y3}); y <= std::max({y1, y2, y3}); ++y) {
    for (int x = std::min({x1, x2, x3}); x <= std::max({x1, x2, x3}); ++x) {
      int a = side(x1, y1, x2, y2, x, y), b = side(x2, y2, x3, y3, x, y), c = side(x3, y3, x1, y1, x, y);
      if ((a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0)) Blend(picture, x, y, colour);
    }
  }
}

void DrawLighthouse(Picture& picture, int baseX, int baseY, int height, std::uint32_t body, std::uint32_t light) {
  // The tower is a trapezoid made of two triangles, narrowing from height/6 to height/10 on each
  // side of baseX: 33 to 20 pixels for height 200.
  int halfBase = height / 6;
  int halfTop = height / 10;
  FillTriangle(picture, baseX - halfBase, baseY, baseX + halfBase, baseY, baseX - halfTop, baseY - height, body);
  FillTriangle(picture, baseX + halfBase, baseY, baseX + halfTop, baseY - height, baseX - halfTop, baseY - height,
               body);
  for (int stripe = 1; stripe <= 2; ++stripe) {
    // Stripes sit at one and two thirds of the height, each height/14 thick.
    int y = baseY - height * stripe / 3;
    FillBox(picture, baseX - halfBase, y, baseX + halfBase, y + height / 14, Rgb(200, 60, 60));
  }
  // A 6-pixel ledge sits on top; the lamp is centred 16 pixels above the top and the roof spans 26
  // to 44 above it.
  FillBox(picture, baseX - halfTop - 4, baseY - height - 6, baseX + halfTop + 4, baseY - height, body);
  FillEllipse(picture, baseX, baseY - height - 16, halfTop, 12, light);
  FillTriangle(picture, baseX - halfTop - 6, baseY - height - 26, baseX + halfTop + 6, baseY - height - 26, baseX,
               baseY - height - 44, body);
}

bool DrawLabel(Picture& picture, int x, int y, const std::string& utf8, int size, std::uint32_t colour) {
  if (!graphics::OpenDefaultFont()) return false;
  int penX = x;
  // Glyph bitmaps are placed relative to this baseline: left of the pen by glyph->left and above
  // it by glyph->top.
  int baseline = y + graphics::FontAscender(size);
  for (char32_t point : CodePoints(utf8)) {
    std::optional<graphics::Glyph> glyph = graphics::RenderGlyph(point, LabelStyle(size));
    // A glyph that fails to render ends the label with false, leaving the earlier glyphs drawn.
    if (!glyph) return false;
    for (int row = 0; row < glyph->height; ++row) {
      for (int column = 0; column < glyph->width; ++column) {
        int coverage = glyph->coverage[std::size_t(row) * glyph->width + column];
        // Coverage 0..255 scales the colour's own alpha, so coverage 128 of an opaque colour gives
        // alpha 128.
        std::uint32_t ink = (colour & 0x00FFFFFFu) | std::uint32_t(coverage * ChannelOf(colour, 24) / 255) << 24;
        if (coverage > 0) Blend(picture, penX + glyph->left + column, baseline - glyph->top + row, ink);
      }
    }
    penX += glyph->advance;
  }
  return true;
}

// Sums advances only, and skips glyphs that fail to render, where DrawLabel would return false.
int LabelWidth(const std::string& utf8, int size) {
  if (!graphics::OpenDefaultFont()) return 0;
  int width = 0;
  for (char32_t point : CodePoints(utf8)) {
    if (std::optional<graphics::Glyph> glyph = graphics::RenderGlyph(point, LabelStyle(size))) width += glyph->advance;
  }
  return width;
}

bool DrawCentredLabel(Picture& picture, int x1, int y1, int x2, int y2, const std::string& utf8, int size,
                      std::uint32_t colour, std::uint32_t shadow) {
  // The vertical centring uses the font size as the text height.
  int x = x1 + (x2 - x1 - LabelWidth(utf8, size)) / 2;
  int y = y1 + (y2 - y1 - size) / 2;
  // The shadow is drawn first, one pixel right and down, so the label covers it; if it fails, the
  // label is not drawn.
  return DrawLabel(picture, x + 1, y + 1, utf8, size, shadow) && DrawLabel(picture, x, y, utf8, size, colour);
}

}  // namespace vardel::demo
