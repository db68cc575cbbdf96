/*
 * Polls the mixer every millisecond while pumping messages, and turns sound calls into platform
 * events for the trace.
 */
#include "platform/audio/playback.h"

#include "platform/platform.h"

namespace vardel {

void WaitForEnd(const VoiceTicket& ticket) {
  while (TheMixer().playing(ticket) && ProcessMessage() == 0) WaitMilliseconds(1);
}

void ReportSoundEvent(EventKind kind, std::string utf8Path, int type) {
  PlatformEvent event{kind};
  event.path = std::move(utf8Path);
  event.type = type;
  ReportEvent(event);
}

}  // namespace vardel
