// The feeding side of the two streams (music and direct sounds): their
// files, decoded ahead into the mixer. Every call wants the platform lock.
#pragma once

#include <optional>

#include "platform/audio/mixer.h"

namespace vardel {

// Ends what the stream played, then plays the file from its start, looped
// or once; nothing when the file cannot be played.
std::optional<VoiceTicket> StartStream(Stream stream, const char* path, bool loop);
void StopStream(Stream stream);
// Decodes ahead into the room that each stream has in the mixer.
void TopUpStreams();

}  // namespace vardel
