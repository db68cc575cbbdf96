// A small deterministic synthesiser for the demo's effects and music loops.
#pragma once

#include <string>
#include <vector>

#include "tools/demo/asset_writers.h"

namespace vardel::demo {

using assets::Sound;

enum class Wave { Sine, Triangle, Square, Noise };

struct Note {
  int semitone;  // from A4 (440 Hz); kRest for silence
  double beats;
};
constexpr int kRest = -1000;

// A sound of the given length, silent.
Sound Silence(double seconds);
// Adds one tone from `start` seconds on, with a soft attack and decay.
void AddTone(Sound& sound, double start, double seconds, double frequency, double volume, Wave wave);
// Adds the notes one after another at the tempo (beats a minute).
void AddMelody(Sound& sound, const std::vector<Note>& notes, double tempo, int octaveShift, double volume, Wave wave);
double NoteFrequency(int semitone);
// Scales the sound so that its loudest sample stands at `peak` (0..1).
void Normalise(Sound& sound, double peak);

}  // namespace vardel::demo
