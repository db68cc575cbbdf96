/*
 * Opens a paused SDL audio device, stereo native-order 16-bit at kMixRate in 1024-frame blocks;
 * start unpauses it, after which SDL's audio thread calls Pull, which fills each buffer through
 * MixAudio. open resets started_, so a reopened device must be started again.
 */
#include "platform/sdl/audio_output.h"

#include <cstdint>
#include <cstdio>

#include "platform/backend.h"

namespace vardel {
namespace {

void SayNoDeviceOnce() {
  // Static, so failing opens are reported once per process.
  static bool said = false;
  if (said) return;
  said = true;
  std::fprintf(stderr, "vardel: no audio device (%s); playing silent\n", SDL_GetError());
}

}  // namespace

bool AudioOutput::open() {
  if (opened()) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    SayNoDeviceOnce();
    return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kMixRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = 1024;
  wanted.callback = &AudioOutput::Pull;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device_ == 0) {
    SayNoDeviceOnce();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  started_ = false;
  return true;
}

void AudioOutput::start() {
  if (!opened() || started_) return;
  SDL_PauseAudioDevice(device_, 0);
  started_ = true;
}

void AudioOutput::close() {
  if (!opened()) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
}

void SDLCALL AudioOutput::Pull(void* userData, Uint8* stream, int length) {
  (void)userData;
  // Each stereo frame is 4 bytes, so a 4096-byte buffer gives 1024 frames.
  MixAudio(reinterpret_cast<std::int16_t*>(stream), length / 4);
}

}  // namespace vardel
