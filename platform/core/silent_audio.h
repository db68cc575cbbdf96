// Without an audio device the mixer is still pulled, in step with the
// clock, so that sounds advance and end in time although nothing is heard.
#pragma once

#include <cstdint>

namespace vardel {

class SilentAudioClock {
 public:
  void restart(std::int64_t nowMs);
  // Mixes (and drops) the frames that are due by nowMs.
  void catchUp(std::int64_t nowMs);

 private:
  std::int64_t startMs_ = 0;
  std::int64_t framesMixed_ = 0;
};

}  // namespace vardel
