#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/graphics/alpha_runs.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/image_table.h"
#include "platform/graphics/pixel_blend.h"
#include "platform/platform.h"

namespace vardel::graphics {
namespace {

using SpanWriter = void (*)(std::uint32_t* dst, const std::uint32_t* src, int count, int alpha);

void WriteCopy(std::uint32_t* dst, const std::uint32_t* src, int count, int) { CopySpan(dst, src, count); }

// With transparency each pixel's own alpha (0 on black) scales the blend;
// without it the image's alpha is ignored, and at alpha 255 the image covers
// what it is drawn over.
SpanWriter WriterFor(int transparent, int alpha) {
  if (transparent) return BlendAlphaSpan;
  if (alpha < 255) return BlendSpan;
  return WriteCopy;
}

SpanWriter PrepareBox(ScreenBox box, int transparent, int alpha) {
  SpanWriter write = WriterFor(transparent, alpha);
  if (write == WriteCopy) WillCoverTarget(box);
  return write;
}

const std::uint32_t* ImageRow(const Image& image, std::int64_t y) {
  return image.pixels.data() + std::size_t(y) * image.width;
}

// The image columns from `first` to `end` of a row drawn with transparency,
// run by run: what BlendAlphaSpan does, with the transparent runs passed over
// and each run of one alpha copied or mixed at its one weight, a flat run as
// one colour.
void DrawRowByRuns(std::uint32_t* to, const std::uint32_t* from, std::span<const AlphaRun> runs, int first, int end,
                   int alpha) {
  for (const AlphaRun& run : runs) {
    const int start = std::max(run.start, first);
    const int stop = std::min(run.start + run.length, end);
    if (start >= stop) continue;
    std::uint32_t* dst = to + (start - first);
    const std::uint32_t* src = from + (start - first);
    if (run.alpha == kMixedAlpha) {
      BlendAlphaSpan(dst, src, stop - start, alpha);
      continue;
    }
    const int weight = PixelWeight(run.alpha, alpha);
    if (weight == 0) continue;
    if (run.oneColour) {
      MixColourSpan(dst, stop - start, *src, weight);
    } else if (weight == 256) {
      CopySpan(dst, src, stop - start);
    } else {
      MixSpan(dst, src, stop - start, weight);
    }
  }
}

// Where each column of the box takes its source pixel: nearest neighbour of
// `size` source pixels spread over `span` screen pixels from `start`.
void SourceColumns(std::vector<int>& columns, ScreenBox box, std::int64_t start, std::int64_t span, int size) {
  columns.resize(box.width());
  for (int x = box.left; x < box.right; ++x) columns[x - box.left] = int((x - start) * size / span);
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
  const int first = box.left - x;
  if (transparent) {
    const AlphaRuns& runs = *FindAlphaRuns(image);
    std::uint32_t* target = TargetPixels();
    for (int row = box.top; row < box.bottom; ++row) {
      DrawRowByRuns(target + PixelIndex(box.left, row), ImageRow(*source, row - y) + first, runs.row(row - y), first,
                    first + box.width(), alpha);
    }
    return 0;
  }
  SpanWriter write = PrepareBox(box, transparent, alpha);
  std::uint32_t* target = TargetPixels();
  for (int row = box.top; row < box.bottom; ++row) {
    write(target + PixelIndex(box.left, row), ImageRow(*source, row - y) + first, box.width(), alpha);
  }
  return 0;
}

int DrawImageStretched(int x1, int y1, int x2, int y2, int image, int transparent) {
  static std::vector<int> columns;
  static std::vector<std::uint32_t> stretched;
  const Image* source = FindImage(image);
  int alpha = DrawAlpha();
  if (!source || alpha == 0) return source ? 0 : -1;
  ScreenBox box = ClipToScreen(x1, y1, x2, y2);
  if (box.empty()) return 0;
  std::int64_t spanX = std::int64_t{x2} - x1;
  std::int64_t spanY = std::int64_t{y2} - y1;
  SourceColumns(columns, box, x1, spanX, source->width);
  stretched.resize(box.width());
  SpanWriter write = PrepareBox(box, transparent, alpha);
  std::uint32_t* target = TargetPixels();
  for (int row = box.top; row < box.bottom; ++row) {
    const std::uint32_t* from = ImageRow(*source, (row - std::int64_t{y1}) * source->height / spanY);
    for (int i = 0; i < box.width(); ++i) stretched[i] = from[columns[i]];
    write(target + PixelIndex(box.left, row), stretched.data(), box.width(), alpha);
  }
  return 0;
}
