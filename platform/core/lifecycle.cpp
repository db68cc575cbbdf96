// Start, shut-down and the message pump.
#include "archive/archive.h"
#include "platform/backend.h"
#include "platform/base/base.h"
#include "platform/core/session.h"
#include "platform/platform.h"

namespace vardel {

Session& CurrentSession() {
  static Session session;
  return session;
}

bool PumpOnce() {
  Session& session = CurrentSession();
  if (!session.running || session.windowClosed) return false;
  Backend& backend = CurrentBackend();
  // Shown before the pump, so that whatever the pump does (a screenshot of
  // the headless driver) sees what was drawn on the front screen so far.
  if (TakeFrontChanged()) backend.show(FrontPixels(), false);
  backend.pump();
  if (!backend.audioOpened()) session.silentAudio.catchUp(backend.now());
  if (backend.closed()) session.windowClosed = true;
  return !session.windowClosed;
}

void ShowFrameAndWait(const std::uint32_t* pixels) {
  Backend& backend = CurrentBackend();
  backend.show(pixels, true);
  std::lock_guard guard(PlatformLock());
  Session& session = CurrentSession();
  if (session.running && !backend.audioOpened()) session.silentAudio.catchUp(backend.now());
}

}  // namespace vardel

int PlatformStart() {
  using namespace vardel;
  std::lock_guard guard(PlatformLock());
  Session& session = CurrentSession();
  if (session.running) return 0;
  ResetArchiveState();
  InstallFileFunctions(ArchiveFileFunctions());
  StartFileLayer();
  session.startDirectory.fill('\0');
  ActiveFileFunctions().getDir(session.startDirectory.data());
  Backend& backend = CurrentBackend();
  if (!backend.open(session.settings)) {
    StopFileLayer();
    return -1;
  }
  if (!StartGraphics()) {
    backend.close();
    StopFileLayer();
    return -1;
  }
  StartAudio();
  session.running = true;
  session.windowClosed = false;
  session.silentAudio.restart(backend.now());
  return 0;
}

int PlatformShutdown() {
  using namespace vardel;
  {
    std::lock_guard guard(PlatformLock());
    Session& session = CurrentSession();
    if (!session.running) return 0;
    session.running = false;
    StopAudio();
    ReleaseAllSoundEffects();
    StopGraphics();
  }
  // Without the lock: closing the audio device waits for its callback,
  // which may itself be waiting for the lock.
  CurrentBackend().close();
  std::lock_guard guard(PlatformLock());
  ActiveFileFunctions().setDir(CurrentSession().startDirectory.data());
  ShutdownArchives();
  StopFileLayer();
  return 0;
}

int ProcessMessage() {
  using namespace vardel;
  constexpr int kInactivePollMs = 10;
  for (;;) {
    {
      std::lock_guard guard(PlatformLock());
      if (!PumpOnce()) return -1;
      if (CurrentBackend().active()) return 0;
    }
    CurrentBackend().sleep(kInactivePollMs);
  }
}
