/*
 * Keeps the mixer pulled in step with the clock when no audio device plays: restart marks a start
 * time and clears the count, and catchUp mixes and throws away whatever frames have come due since
 * then.
 */
#include "platform/core/silent_audio.h"

#include <algorithm>
#include <array>

#include "platform/audio/mixer.h"
#include "platform/backend.h"

namespace vardel {

void SilentAudioClock::restart(std::int64_t nowMs) {
  startMs_ = nowMs;
  framesMixed_ = 0;
}

void SilentAudioClock::catchUp(std::int64_t nowMs) {
  constexpr int kChunkFrames = 1024;
  std::array<std::int16_t, kChunkFrames * 2> discarded;
  const std::int64_t due = (nowMs - startMs_) * kMixRate / 1000;
  // When nothing is playing, the count jumps ahead instead of mixing silence, so a sound started
  // later is not run through a backlog of frames all at once.
  if (!TheMixer().anyPlaying()) framesMixed_ = std::max(framesMixed_, due);
  while (framesMixed_ < due) {
    const int frames = static_cast<int>(std::min<std::int64_t>(kChunkFrames, due - framesMixed_));
    MixAudio(discarded.data(), frames);
    framesMixed_ += frames;
  }
}

}  // namespace vardel
