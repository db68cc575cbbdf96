// Sound effects: decoded whole when loaded, played on voices used in turn.
#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/playback.h"
#include "platform/base/encoding.h"
#include "platform/platform.h"

namespace {

// Links a caller's handle to the mixer's own effect handle.
struct LoadedEffect {
  int mixerEffect;
  std::string path;  // UTF-8, for the trace
};

constexpr int kMostVoices = 64;

std::vector<LoadedEffect> loadedEffects;  // by handle, under the platform lock

}  // namespace

int LoadSoundEffect(const char* path, int buffers, int /*unused*/) {
  using namespace vardel;
  // The sound is decoded before the platform lock is taken, so the lock is held only while the
  // effect is registered.
  std::optional<StereoFrames> frames = DecodeWholeSound(path);
  if (!frames) return -1;
  auto shared = std::make_shared<const StereoFrames>(std::move(*frames));
  std::lock_guard lock(PlatformLock());
  // The voice count is clamped to 1..64: a buffers value of 0 gives one voice, and 100 gives 64.
  const int mixerEffect = TheMixer().addEffect(std::move(shared), std::clamp(buffers, 1, kMostVoices));
  loadedEffects.push_back({mixerEffect, SjisToUtf8(path)});
  // Caller handles are indices into loadedEffects, assigned in load order.
  return static_cast<int>(loadedEffects.size()) - 1;
}

namespace vardel {

// Both lists are cleared together, so no caller handle is left pointing at a removed mixer effect.
void ReleaseAllSoundEffects() {
  loadedEffects.clear();
  TheMixer().removeEffects();
}

}  // namespace vardel

int PlaySoundEffect(int sound, int playType, int restart) {
  using namespace vardel;
  VoiceTicket ticket;
  {
    std::lock_guard lock(PlatformLock());
    // An unknown handle returns -1 before anything plays.
    if (sound < 0 || sound >= static_cast<int>(loadedEffects.size())) return -1;
    const LoadedEffect& effect = loadedEffects[static_cast<std::size_t>(sound)];
    ticket = TheMixer().playEffect(effect.mixerEffect, restart != 0);
    ReportSoundEvent(EventKind::Effect, effect.path);
  }
  // The wait runs after the lock is released, as WaitForEnd requires.
  if (playType == kPlayWait) WaitForEnd(ticket);
  return 0;
}
