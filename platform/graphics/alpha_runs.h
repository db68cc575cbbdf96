// Where an image's rows hold runs of one alpha: found once for an image
// drawn with transparency, so that drawing passes over its transparent runs,
// copies or mixes its runs of one alpha at one weight (one colour, where the
// run is flat), and gives each pixel a weight of its own only in the rest.
#pragma once

#include <span>
#include <vector>

#include "platform/graphics/argb_image.h"

namespace vardel::graphics {

// The alpha of a run whose pixels differ in alpha.
constexpr int kMixedAlpha = -1;

struct AlphaRun {
  int start = 0;  // the first column
  int length = 0;
  int alpha = kMixedAlpha;  // 0..255 when every pixel of the run has it
  bool oneColour = false;   // every pixel of the run is the same
};

class AlphaRuns {
 public:
  // Stretches of one alpha shorter than this are not worth a run of their
  // own and go into the mixed run around them.
  static constexpr int kShortestRun = 16;

  explicit AlphaRuns(const ArgbImage& image);

  // The runs of a row, left to right, covering it whole.
  std::span<const AlphaRun> row(int y) const;

 private:
  std::vector<AlphaRun> runs_;
  std::vector<std::size_t> rowStarts_;  // where each row's runs begin, and the end
};

}  // namespace vardel::graphics
