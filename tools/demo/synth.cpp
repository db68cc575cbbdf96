/*
 * Builds 16-bit sample buffers by mixing enveloped waveforms into them. Silence makes the buffer,
 * AddTone adds one tone, AddMelody turns notes into a run of AddTone calls at a tempo, and
 * Normalise rescales whatever has been mixed so far. Each tone is summed into the samples and
 * clamped at every step.
 */
#include "tools/demo/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace vardel::demo {
namespace {

constexpr double kTwoPi = 6.283185307179586;

double WaveAt(Wave wave, double phase, std::uint32_t& noise) {
  // The fractional part of the phase, so cycle is in [0, 1); the triangle is 1 at 0 and -1 at 0.5.
  double cycle = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine: return std::sin(kTwoPi * cycle);
    case Wave::Triangle: return 4 * std::abs(cycle - 0.5) - 1;
    case Wave::Square: return cycle < 0.5 ? 0.6 : -0.6;
    case Wave::Noise:
      noise = noise * 1664525u + 1013904223u;  // the same noise on every run
      // The top 24 bits of the state over 2^23, minus 1, give a value in [-1, 1).
      return double(noise >> 8) / double(1u << 23) - 1;
  }
  return 0;
}

// Rises over 10 ms, then fades out to the end.
double Envelope(double t, double length) {
  double attack = std::min(1.0, t / 0.01);
  double release = std::max(0.0, 1 - t / length);
  // Attack reaches 1 after 10 ms; the squared release falls from 1 to 0 at the tone's end, so
  // halfway through it is 0.25.
  return attack * release * release;
}

}  // namespace

Sound Silence(double seconds) {
  Sound sound;
  sound.samples.assign(std::size_t(seconds * sound.rate), 0);
  return sound;
}

void AddTone(Sound& sound, double start, double seconds, double frequency, double volume, Wave wave) {
  // Reseeded on each call, so every noise tone repeats the same sequence.
  std::uint32_t noise = 12345;
  std::size_t first = std::size_t(start * sound.rate);
  std::size_t count = std::size_t(seconds * sound.rate);
  for (std::size_t i = 0; i < count && first + i < sound.samples.size(); ++i) {
    double t = double(i) / sound.rate;
    double value = WaveAt(wave, frequency * t, noise) * Envelope(t, seconds) * volume * 32767;
    int mixed = sound.samples[first + i] + int(value);
    // Mixed in int and then clamped: 30000 plus 5000 is stored as 32767.
    sound.samples[first + i] = static_cast<std::int16_t>(std::clamp(mixed, -32768, 32767));
  }
}

// Equal temperament from A4: semitone 12 gives 880 Hz, and -9 about 261.6 Hz.
double NoteFrequency(int semitone) { return 440.0 * std::pow(2.0, semitone / 12.0); }

void AddMelody(Sound& sound, const std::vector<Note>& notes, double tempo, int octaveShift, double volume, Wave wave) {
  double beat = 60.0 / tempo;
  double at = 0;
  for (const Note& note : notes) {
    if (note.semitone != kRest) {
      // Each note sounds 10% longer than its slot, so it overlaps the start of the next note.
      AddTone(sound, at, note.beats * beat * 1.1, NoteFrequency(note.semitone + 12 * octaveShift), volume, wave);
    }
    at += note.beats * beat;
  }
}

void Normalise(Sound& sound, double peak) {
  // Starts at 1, so a silent sound causes no division by zero.
  int loudest = 1;
  for (std::int16_t sample : sound.samples) loudest = std::max(loudest, std::abs(int(sample)));
  double scale = peak * 32767 / loudest;
  for (std::int16_t& sample : sound.samples) sample = static_cast<std::int16_t>(std::lround(sample * scale));
}

}  // namespace vardel::demo
