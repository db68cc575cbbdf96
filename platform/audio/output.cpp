// The audio output's side: the frames it pulls, and its start and end.
#include <mutex>

#include "platform/audio/streams.h"
#include "platform/backend.h"

namespace vardel {
namespace {

void Silence() {
  std::lock_guard lock(PlatformLock());
  StopStream(Stream::kMusic);
  StopStream(Stream::kDirect);
  TheMixer().stopAll();
}

}  // namespace

// Every run of the platform begins and ends in silence.
void StartAudio() { Silence(); }
void StopAudio() { Silence(); }

// The streams are decoded ahead only when the platform lock is free (or
// already held by this thread, when the clock pulls the frames): the audio
// thread never waits for the player's thread.
void MixAudio(std::int16_t* out, int frames) {
  if (out == nullptr || frames <= 0) return;
  {
    std::unique_lock lock(PlatformLock(), std::try_to_lock);
    if (lock.owns_lock()) TopUpStreams();
  }
  TheMixer().mix(out, frames);
}

}  // namespace vardel
