#include <cstdint>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/image_table.h"
#include "platform/graphics/pixel_blend.h"
#include "platform/platform.h"

namespace vardel::graphics {
namespace {

using SpanWriter = void (*)(std::uint32_t* dst, const std::uint32_t* src, int count, int alpha);

// With transparency each pixel's own alpha (0 on black) scales the blend;
// without it the image's alpha is ignored.
SpanWriter WriterFor(int transparent, int alpha) {
  if (transparent) return BlendAlphaSpan;
  if (alpha < 255) return BlendSpan;
  return [](std::uint32_t* dst, const std::uint32_t* src, int count, int) { CopySpan(dst, src, count); };
}

// Where each column of the box takes its source pixel: nearest neighbour of
// `size` source pixels spread over `span` screen pixels from `start`.
std::vector<int> SourceColumns(ScreenBox box, std::int64_t start, std::int64_t span, int size) {
  std::vector<int> columns(box.width());
  for (int x = box.left; x < box.right; ++x) columns[x - box.left] = int((x - start) * size / span);
  return columns;
}

}  // namespace
}  // namespace vardel::graphics

using namespace vardel::graphics;

int DrawImageAt(int x, int y, int image, int transparent) {
  const Image* source = FindImage(image);
  int alpha = DrawAlpha();
  if (!source || alpha == 0) return source ? 0 : -1;
  ScreenBox box = ClipToScreen(x, y, std::int64_t{x} + source->width, std::int64_t{y} + source->height);
  if (box.empty()) return 0;
  SpanWriter write = WriterFor(transparent, alpha);
  for (int row = box.top; row < box.bottom; ++row) {
    const std::uint32_t* from = source->pixels.data() + std::size_t(row - y) * source->width + (box.left - x);
    write(TargetRow(row) + box.left, from, box.width(), alpha);
  }
  return 0;
}

int DrawImageStretched(int x1, int y1, int x2, int y2, int image, int transparent) {
  const Image* source = FindImage(image);
  int alpha = DrawAlpha();
  if (!source || alpha == 0) return source ? 0 : -1;
  ScreenBox box = ClipToScreen(x1, y1, x2, y2);
  if (box.empty()) return 0;
  std::int64_t spanX = std::int64_t{x2} - x1;
  std::int64_t spanY = std::int64_t{y2} - y1;
  std::vector<int> columns = SourceColumns(box, x1, spanX, source->width);
  std::vector<std::uint32_t> stretched(box.width());
  SpanWriter write = WriterFor(transparent, alpha);
  for (int row = box.top; row < box.bottom; ++row) {
    const std::uint32_t* from =
        source->pixels.data() + std::size_t((row - std::int64_t{y1}) * source->height / spanY) * source->width;
    for (int i = 0; i < box.width(); ++i) stretched[i] = from[columns[i]];
    write(TargetRow(row) + box.left, stretched.data(), box.width(), alpha);
  }
  return 0;
}
