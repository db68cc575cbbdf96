// The audio device: 44100 Hz, stereo, 16-bit, fed by the platform's mixer.
#pragma once

#include <SDL.h>

namespace vardel {

class AudioOutput {
 public:
  AudioOutput() = default;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;
  ~AudioOutput() { close(); }

  // Opens the device paused; false (said once on stderr) when none opens.
  bool open();
  // Lets the device pull from the mixer.
  void start();
  void close();
  bool opened() const { return device_ != 0; }

 private:
  static void SDLCALL Pull(void* userData, Uint8* stream, int length);

  SDL_AudioDeviceID device_ = 0;
  bool started_ = false;
};

}  // namespace vardel
