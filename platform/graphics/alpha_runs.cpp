/*
 * Splits each row of an image into runs, left to right. A stretch of one alpha at least
 * kShortestRun wide becomes a run of its own, and shorter stretches lying next to each other merge
 * into one mixed run. rowStarts_ marks where each row's runs begin in runs_, and row() returns
 * that row's slice.
 */
#include "platform/graphics/alpha_runs.h"

#include <algorithm>

namespace vardel::graphics {
namespace {

int AlphaOf(std::uint32_t pixel) { return int(pixel >> 24); }

// The column where the stretch of pixels of the alpha at `start` ends.
int StretchEnd(const std::uint32_t* row, int start, int width) {
  const int alpha = AlphaOf(row[start]);
  int end = start + 1;
  while (end < width && AlphaOf(row[end]) == alpha) ++end;
  return end;
}

}  // namespace

AlphaRuns::AlphaRuns(const ArgbImage& image) {
  rowStarts_.reserve(std::size_t(image.height) + 1);
  for (int y = 0; y < image.height; ++y) {
    rowStarts_.push_back(runs_.size());
    const std::uint32_t* row = image.pixels.data() + std::size_t(y) * image.width;
    bool mixedOpen = false;
    for (int x = 0; x < image.width;) {
      const int end = StretchEnd(row, x, image.width);
      // With kShortestRun at 16, a row of 20 opaque pixels, then 5 with alpha 0, then 3 with alpha
      // 128 gives one opaque run of 20 and one mixed run of 8.
      if (end - x >= kShortestRun) {
        const bool oneColour =
            std::all_of(row + x, row + end, [first = row[x]](std::uint32_t pixel) { return pixel == first; });
        runs_.push_back({x, end - x, AlphaOf(row[x]), oneColour});
        mixedOpen = false;
      } else if (mixedOpen) {
        runs_.back().length += end - x;
      } else {
        runs_.push_back({x, end - x, kMixedAlpha, false});
        mixedOpen = true;
      }
      x = end;
    }
  }
  rowStarts_.push_back(runs_.size());
}

std::span<const AlphaRun> AlphaRuns::row(int y) const {
  return std::span(runs_).subspan(rowStarts_[y], rowStarts_[y + 1] - rowStarts_[y]);
}

}  // namespace vardel::graphics
