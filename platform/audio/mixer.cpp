/*
 * Keeps the effect voices and the two stream rings under one mutex, so the player's calls and the
 * audio thread's mix never interleave. Effects are added as shared decoded frames with a fixed set
 * of voices, and playEffect hands those voices out in turn. Streams are filled by feedStream on
 * one side and drained by mix on the other. A ticket pairs a voice with the serial it had when
 * started, so a later restart of that voice makes the older ticket read as finished.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <limits>

namespace vardel {

int Mixer::addEffect(std::shared_ptr<const StereoFrames> frames, int voices) {
  std::lock_guard lock(mutex_);
  effects_.push_back({std::move(frames), std::vector<EffectVoice>(static_cast<std::size_t>(voices))});
  // The handle is the index in effects_: effects are only appended or all cleared, so a handle
  // stays valid until removeEffects.
  return static_cast<int>(effects_.size()) - 1;
}

// Bumping the serial on each start is what lets earlier tickets for this voice stop counting as
// playing, even though the flag is true again.
VoiceTicket Mixer::Start(VoiceState& voice) {
  voice.playing = true;
  return {&voice, ++voice.serial};
}

VoiceTicket Mixer::playEffect(int effect, bool restart) {
  std::lock_guard lock(mutex_);
  Effect& played = effects_.at(static_cast<std::size_t>(effect));
  // Voices are taken in turn: with 3 voices, successive plays use 0, 1, 2, 0 and so on, and the
  // turn moves on even when the busy voice is left alone.
  EffectVoice& voice = played.voices[played.nextVoice];
  played.nextVoice = (played.nextVoice + 1) % played.voices.size();
  // Without restart, a voice still playing keeps its position, and the ticket carries its current
  // serial, so a wait covers the play already under way.
  if (voice.playing && !restart) return {&voice, voice.serial};
  voice.frame = 0;
  return Start(voice);
}

VoiceTicket Mixer::startStream(Stream stream) {
  std::lock_guard lock(mutex_);
  StreamVoice& voice = streamVoice(stream);
  // The ring is emptied, so frames fed for an earlier play are dropped.
  voice.head = 0;
  voice.frames = 0;
  voice.ended = false;
  return Start(voice);
}

std::size_t Mixer::streamRoom(Stream stream) const {
  std::lock_guard lock(mutex_);
  const StreamVoice& voice = streamVoice(stream);
  // Room is zero once the stream is stopped or ended, which is what stops TopUp from feeding it;
  // with 10000 frames buffered, the room is 16384 - 10000 = 6384.
  return voice.playing && !voice.ended ? kStreamFrames - voice.frames : 0;
}

void Mixer::feedStream(Stream stream, const std::int16_t* frames, std::size_t count) {
  std::lock_guard lock(mutex_);
  StreamVoice& voice = streamVoice(stream);
  // Frames beyond the free room are dropped rather than waited for.
  count = std::min(count, kStreamFrames - voice.frames);
  for (std::size_t i = 0; i < count; ++i) {
    // New frames go after the buffered ones and wrap: with head 16000 and 1000 frames buffered,
    // the first new frame lands at 17000 % 16384 = 616.
    const std::size_t at = (voice.head + voice.frames + i) % kStreamFrames;
    voice.ring[2 * at] = frames[2 * i];
    voice.ring[2 * at + 1] = frames[2 * i + 1];
  }
  voice.frames += count;
}

void Mixer::endStream(Stream stream) {
  std::lock_guard lock(mutex_);
  StreamVoice& voice = streamVoice(stream);
  voice.ended = true;
  // An ended stream with nothing buffered stops here; otherwise MixStream stops it once the last
  // frame is mixed.
  if (voice.frames == 0) voice.playing = false;
}

void Mixer::stopStream(Stream stream) {
  std::lock_guard lock(mutex_);
  streamVoice(stream).playing = false;
}

void Mixer::stopAll() {
  std::lock_guard lock(mutex_);
  for (Effect& effect : effects_) {
    for (EffectVoice& voice : effect.voices) voice.playing = false;
  }
  for (StreamVoice& voice : streams_) voice.playing = false;
}

void Mixer::removeEffects() {
  std::lock_guard lock(mutex_);
  effects_.clear();
}

bool Mixer::playing(const VoiceTicket& ticket) const {
  std::lock_guard lock(mutex_);
  // Both checks are needed, because a restarted voice has playing true again but a higher serial
  // than the ticket.
  return ticket.voice->playing && ticket.voice->serial == ticket.serial;
}

bool Mixer::anyPlaying() const {
  std::lock_guard lock(mutex_);
  const auto plays = [](const VoiceState& voice) { return voice.playing; };
  return std::ranges::any_of(streams_, plays) ||
         std::ranges::any_of(effects_, [&](const Effect& effect) { return std::ranges::any_of(effect.voices, plays); });
}

void Mixer::MixEffect(const Effect& effect, EffectVoice& voice, std::int32_t* sum, int frames) {
  const std::size_t total = effect.frames->size() / 2;
  // At most what is left of the effect is mixed: with 1000 frames left and 512 asked, 512 are
  // added, and the next call adds 488 and ends the voice.
  const std::size_t count = std::min<std::size_t>(frames, total - voice.frame);
  const std::int16_t* from = effect.frames->data() + 2 * voice.frame;
  for (std::size_t i = 0; i < 2 * count; ++i) sum[i] += from[i];
  voice.frame += count;
  if (voice.frame == total) voice.playing = false;
}

// A stream that runs dry before it has ended stays silent until it is fed.
void Mixer::MixStream(StreamVoice& voice, std::int32_t* sum, int frames) {
  // Only buffered frames are taken; the rest of the output keeps what the other voices added.
  const std::size_t count = std::min<std::size_t>(frames, voice.frames);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = (voice.head + i) % kStreamFrames;
    sum[2 * i] += voice.ring[2 * at];
    sum[2 * i + 1] += voice.ring[2 * at + 1];
  }
  voice.head = (voice.head + count) % kStreamFrames;
  voice.frames -= count;
  if (voice.ended && voice.frames == 0) voice.playing = false;
}

void Mixer::mix(std::int16_t* out, int frames) {
  std::lock_guard lock(mutex_);
  // Summing in 32 bits lets voices go past the 16-bit range before the final clamp; the buffer is
  // resized and zeroed on each call.
  sum_.assign(2 * static_cast<std::size_t>(std::max(frames, 0)), 0);
  for (Effect& effect : effects_) {
    for (EffectVoice& voice : effect.voices) {
      if (voice.playing) MixEffect(effect, voice, sum_.data(), frames);
    }
  }
  for (StreamVoice& voice : streams_) {
    if (voice.playing) MixStream(voice, sum_.data(), frames);
  }
  // Each sum is clamped to the int16 range, so 40000 comes out as 32767.
  std::ranges::transform(sum_, out, [](std::int32_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max()));
  });
}

// Never destroyed: the audio thread may still pull frames while the program ends.
Mixer& TheMixer() {
  static Mixer* const mixer = new Mixer;
  return *mixer;
}

}  // namespace vardel
