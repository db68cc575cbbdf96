// The platform's run between PlatformStart and PlatformShutdown, shared by
// the core's operations. Touched only under PlatformLock().
#pragma once

#include <array>
#include <cstdint>

#include "platform/backend.h"
#include "platform/core/silent_audio.h"

namespace vardel {

struct Session {
  WindowSettings settings;    // what the start-up settings chose, for the next open
  bool running = false;       // between a successful start and the shut-down
  bool windowClosed = false;  // the window was closed; stays so until the next start
  SilentAudioClock silentAudio;
  std::array<char, 4096> startDirectory{};
};

Session& CurrentSession();

// One pump of window messages with what goes with it; false once the
// window is closed or the platform is not running.
bool PumpOnce();

}  // namespace vardel
