/*
 * Resamples a decoder's output to kMixRate by stepping a 32.32 fixed-point phase through a buffer
 * of decoded frames, and decodes more only when the next output frame needs it. After each read it
 * drops the input frames the phase has passed, so the buffer stays short. OpenSoundSource pairs a
 * source with the decoder for a path. DecodeWholeSound reads such a source to its end.
 */
#include "platform/audio/sound_source.h"

#include "platform/backend.h"

namespace vardel {
namespace {

constexpr int kFractionBits = 32;
constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << kFractionBits) - 1;

// The fraction counts in units of 2^-32 of a frame: 0x80000000 is halfway, so going from 100 to
// 200 gives 150.
std::int16_t Between(std::int16_t from, std::int16_t to, std::uint64_t fraction) {
  return static_cast<std::int16_t>(
      from + ((static_cast<std::int64_t>(to - from) * static_cast<std::int64_t>(fraction)) >> kFractionBits));
}

}  // namespace

// For a file at half the mixing rate, step_ is 2^31, half an input frame per output frame.
SoundSource::SoundSource(std::unique_ptr<PcmDecoder> decoder)
    : decoder_(std::move(decoder)), step_((static_cast<std::uint64_t>(decoder_->rate()) << kFractionBits) / kMixRate) {}

// Linear interpolation between the two input frames around each output frame.
long SoundSource::read(std::int16_t* out, long frames) {
  long produced = 0;
  while (produced < frames) {
    const std::size_t index = phase_ >> kFractionBits;
    const std::uint64_t fraction = phase_ & kFractionMask;
    // Interpolation needs the following frame too, unless the phase sits exactly on a frame.
    const std::size_t needed = index + (fraction != 0 ? 2 : 1);
    // Decoding goes on until those frames are present or the decoder reports its end; a decode of
    // zero frames marks the end.
    if (needed > bufferedFrames() && !ended_) {
      const long decoded = decoder_->decode(input_);
      if (decoded < 0) return -1;
      ended_ = decoded == 0;
      continue;
    }
    if (index >= bufferedFrames()) break;
    // At the end of the data, the last frame stands in for the missing next one.
    const std::size_t next = std::min(index + 1, bufferedFrames() - 1);
    for (int channel = 0; channel < 2; ++channel) {
      out[2 * produced + channel] = Between(input_[2 * index + channel], input_[2 * next + channel], fraction);
    }
    ++produced;
    phase_ += step_;
  }
  // Frames behind the phase are dropped and the phase moves back by them: a phase of 3.25 drops 3
  // frames and leaves 0.25.
  const std::size_t used = std::min<std::size_t>(phase_ >> kFractionBits, bufferedFrames());
  input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(2 * used));
  phase_ -= static_cast<std::uint64_t>(used) << kFractionBits;
  return produced;
}

bool SoundSource::rewind() {
  input_.clear();
  phase_ = 0;
  ended_ = false;
  return decoder_->rewind();
}

std::unique_ptr<SoundSource> OpenSoundSource(const char* path) {
  std::unique_ptr<PcmDecoder> decoder = OpenPcmDecoder(path);
  if (!decoder) return nullptr;
  return std::make_unique<SoundSource>(std::move(decoder));
}

std::optional<StereoFrames> DecodeWholeSound(const char* path) {
  std::unique_ptr<SoundSource> source = OpenSoundSource(path);
  if (!source) return std::nullopt;
  constexpr long kChunkFrames = 4096;
  StereoFrames whole;
  // Each pass reads up to 4096 frames into the growing vector and trims it to what was read; a
  // short read means the end, and a sound longer than kMostWholeSoundFrames is refused.
  for (;;) {
    const std::size_t at = whole.size();
    whole.resize(at + 2 * kChunkFrames);
    const long frames = source->read(whole.data() + at, kChunkFrames);
    if (frames < 0) return std::nullopt;
    whole.resize(at + 2 * static_cast<std::size_t>(frames));
    if (whole.size() / 2 > kMostWholeSoundFrames) return std::nullopt;
    if (frames < kChunkFrames) return whole;
  }
}

}  // namespace vardel
