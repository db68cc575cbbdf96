// What the sound operations share: the wait for a play's end and the
// events for the trace.
#pragma once

#include <string>

#include "platform/audio/mixer.h"
#include "platform/backend.h"

namespace vardel {

// Returns when the play has ended or the window has been closed, pumping
// window messages meanwhile. Call it without the platform lock.
void WaitForEnd(const VoiceTicket& ticket);

void ReportSoundEvent(EventKind kind, std::string utf8Path, int type = 0);

}  // namespace vardel
