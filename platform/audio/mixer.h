// The mixer: the voices of the sound effects and the two streams (music and
// direct sounds), added up into the output. Every call is safe from any
// thread; none of them reads a file.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/sound_source.h"

namespace vardel {

// One voice that is playing something, or not.
struct VoiceState {
  bool playing = false;
  unsigned serial = 0;  // counts the starts, so that a ticket names one play
};

// One play of a voice, to wait for its end.
struct VoiceTicket {
  const VoiceState* voice;
  unsigned serial;
};

enum class Stream { kMusic, kDirect };

class Mixer {
 public:
  static constexpr std::size_t kStreamFrames = 16384;  // decoded ahead of the output

  // A sound effect with its own playback voices; its handle.
  int addEffect(std::shared_ptr<const StereoFrames> frames, int voices);
  // The effect's next voice in turn plays from the beginning; without restart
  // a voice that still plays goes on as it is.
  VoiceTicket playEffect(int effect, bool restart);

  // The stream plays what is fed to it, from now on and until it is ended
  // and its frames are used up.
  VoiceTicket startStream(Stream stream);
  std::size_t streamRoom(Stream stream) const;
  void feedStream(Stream stream, const std::int16_t* frames, std::size_t count);
  void endStream(Stream stream);
  void stopStream(Stream stream);  // silent at once

  void stopAll();
  // Every effect goes; their handles are no longer valid.
  void removeEffects();
  bool playing(const VoiceTicket& ticket) const;
  // Whether any voice or stream plays: while none does, mixing is silence
  // and changes nothing.
  bool anyPlaying() const;

  void mix(std::int16_t* out, int frames);

 private:
  struct EffectVoice : VoiceState {
    std::size_t frame = 0;
  };
  struct Effect {
    std::shared_ptr<const StereoFrames> frames;
    std::vector<EffectVoice> voices;
    std::size_t nextVoice = 0;
  };
  struct StreamVoice : VoiceState {
    std::vector<std::int16_t> ring = std::vector<std::int16_t>(2 * kStreamFrames);
    std::size_t head = 0;    // first buffered frame
    std::size_t frames = 0;  // buffered frames
    bool ended = false;      // nothing more will be fed
  };

  StreamVoice& streamVoice(Stream stream) { return streams_[static_cast<int>(stream)]; }
  const StreamVoice& streamVoice(Stream stream) const { return streams_[static_cast<int>(stream)]; }
  static VoiceTicket Start(VoiceState& voice);
  static void MixEffect(const Effect& effect, EffectVoice& voice, std::int32_t* sum, int frames);
  static void MixStream(StreamVoice& voice, std::int32_t* sum, int frames);

  mutable std::mutex mutex_;
  std::deque<Effect> effects_;  // a deque keeps the voices in place for tickets
  StreamVoice streams_[2];
  std::vector<std::int32_t> sum_;
};

Mixer& TheMixer();

}  // namespace vardel
