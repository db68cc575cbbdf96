// Sound at the mixing rate: a decoder's frames, resampled to kMixRate.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/audio/pcm_decoder.h"
#include "platform/backend.h"
#include "platform/base/base.h"

namespace vardel {

using StereoFrames = std::vector<std::int16_t>;  // interleaved left, right

class SoundSource {
 public:
  explicit SoundSource(std::unique_ptr<PcmDecoder> decoder);

  // Up to `frames` frames into `out`; fewer only at the end; -1 on damaged data.
  long read(std::int16_t* out, long frames);
  // Back to the first frame.
  bool rewind();

 private:
  std::size_t bufferedFrames() const { return input_.size() / 2; }

  std::unique_ptr<PcmDecoder> decoder_;
  StereoFrames input_;       // decoded frames not used up yet
  std::uint64_t step_;       // input frames per output frame, 32.32 fixed point
  std::uint64_t phase_ = 0;  // the next output frame's place in input_, 32.32 fixed point
  bool ended_ = false;
};

// The sound file at `path` (WAV or Ogg Vorbis, through FileFunctionTable);
// nothing when it is missing, of another kind or damaged. Whole, nothing as
// well when it lasts longer than kMostWholeSoundFrames: a small file (a low
// rate, compressed silence) may stand for hours.
constexpr std::size_t kMostWholeSoundFrames = std::size_t{10} * 60 * kMixRate;
std::unique_ptr<SoundSource> OpenSoundSource(const char* path);
std::optional<StereoFrames> DecodeWholeSound(const char* path);

}  // namespace vardel
