// Music and direct sounds: files streamed through the mixer.
#include <mutex>

#include "platform/audio/playback.h"
#include "platform/audio/streams.h"
#include "platform/base/encoding.h"
#include "platform/platform.h"

// Returns 0 when the music stream started and -1 for a null path or a file that cannot be played;
// the loop play type makes the stream rewind at its end.
int PlayMusicFile(const char* path, int playType) {
  using namespace vardel;
  if (path == nullptr) return -1;
  std::lock_guard lock(PlatformLock());
  ReportSoundEvent(EventKind::Music, SjisToUtf8(path));
  return StartStream(Stream::kMusic, path, playType == kPlayLoop) ? 0 : -1;
}

int StopMusicPlayback() {
  using namespace vardel;
  std::lock_guard lock(PlatformLock());
  ReportSoundEvent(EventKind::MusicStop, "");
  StopStream(Stream::kMusic);
  return 0;
}

int PlaySoundFileDirect(const char* path, int playType) {
  using namespace vardel;
  if (path == nullptr) return -1;
  std::optional<VoiceTicket> ticket;
  {
    std::lock_guard lock(PlatformLock());
    ReportSoundEvent(EventKind::Sound, SjisToUtf8(path), playType);
    // Direct sounds are always played once, never looped.
    ticket = StartStream(Stream::kDirect, path, false);
  }
  // The wait comes after the lock is released, as WaitForEnd requires, so the audio thread can
  // take the lock and top up the stream meanwhile.
  if (!ticket) return -1;
  if (playType == kPlayWait) WaitForEnd(*ticket);
  return 0;
}
