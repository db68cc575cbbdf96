// The player's four effects under system/, the story's effects under se/
// and its music loops under bgm/.
#include <vector>

#include "tools/demo/make_demo.h"
#include "tools/demo/synth.h"

namespace vardel::demo {
namespace {

namespace fs = std::filesystem;

// Semitones from A4: C5 3, D5 5, E5 7, F5 8, G5 10, A5 12; lower by 12 an octave.
constexpr int C = 3, D = 5, E = 7, F = 8, G = 10, A = 12, B = 14;

// Starts one tone every `step`, each `length` long. The buffer is step × count + length, one step
// longer than the last tone needs. Step 0, as for enter2, makes all tones start together.
Sound Arpeggio(const std::vector<int>& semitones, double step, double length, Wave wave) {
  Sound sound = Silence(step * semitones.size() + length);
  for (size_t i = 0; i < semitones.size(); ++i) {
    AddTone(sound, step * i, length, NoteFrequency(semitones[i]), 0.4, wave);
  }
  Normalise(sound, 0.7);
  return sound;
}

// Three hits 0.28 apart, each a short tone at frequency 90 with a shorter noise burst on top.
Sound Knock() {
  Sound sound = Silence(0.9);
  for (int i = 0; i < 3; ++i) {
    AddTone(sound, 0.28 * i, 0.08, 90, 0.9, Wave::Sine);
    AddTone(sound, 0.28 * i, 0.03, 1, 0.3, Wave::Noise);
  }
  Normalise(sound, 0.8);
  return sound;
}

Sound Waves() {
  Sound sound = Silence(2.4);
  // Three overlapping noise swells, each 1.2 long, starting 0.7 apart.
  for (int i = 0; i < 3; ++i) AddTone(sound, 0.7 * i, 1.2, 1, 0.25, Wave::Noise);
  Normalise(sound, 0.5);
  return sound;
}

// A melody over a bass line, as a loop of whole bars.
Sound Loop(const std::vector<Note>& melody, const std::vector<Note>& bass, double tempo, double beats, Wave lead) {
  // The length comes from beats and tempo alone, not from the notes: 32 beats at 96 gives 32 × 60
  // / 96 = 20.
  Sound sound = Silence(beats * 60.0 / tempo);
  AddMelody(sound, melody, tempo, 0, 0.35, lead);
  AddMelody(sound, bass, tempo, -2, 0.3, Wave::Sine);
  Normalise(sound, 0.6);
  return sound;
}

Sound TitleMusic() {
  return Loop({{E, 1},     {G, 1}, {A, 2}, {G, 1}, {E, 1}, {D, 2}, {C, 1}, {D, 1}, {E, 2}, {D, 2},
               {kRest, 2}, {E, 1}, {G, 1}, {A, 2}, {B, 1}, {A, 1}, {G, 2}, {E, 1}, {D, 1}, {C, 4}},
              {{C, 4}, {A - 12, 4}, {F - 12, 4}, {G - 12, 4}, {C, 4}, {A - 12, 4}, {F - 12, 4}, {G - 12, 4}}, 96, 32,
              Wave::Triangle);
}

Sound TownMusic() {
  return Loop({{C, 0.5}, {E, 0.5}, {G, 1}, {E, 0.5}, {G, 0.5}, {A, 1}, {G, 0.5}, {F, 0.5}, {E, 1}, {D, 2},
               {D, 0.5}, {F, 0.5}, {A, 1}, {G, 0.5}, {F, 0.5}, {E, 1}, {D, 0.5}, {E, 0.5}, {C, 2}, {kRest, 2}},
              {{C, 2}, {G - 12, 2}, {C, 2}, {G - 12, 2}, {D, 2}, {A - 12, 2}, {G - 12, 2}, {C, 2}}, 120, 16,
              Wave::Square);
}

Sound NightMusic() {
  return Loop(
      {{A - 12, 2}, {C, 2}, {E, 4}, {D, 2}, {C, 2}, {B - 12, 4}, {A - 12, 2}, {C, 2}, {E, 2}, {G, 2}, {F, 4}, {E, 4}},
      {{A - 12, 8}, {G - 12, 8}, {F - 12, 8}, {E - 12, 8}}, 72, 32, Wave::Sine);
}

Sound BonusMusic() {
  return Loop({{G, 1}, {A, 1}, {G, 1}, {E, 1}, {C, 2}, {E, 2}, {F, 1}, {E, 1}, {D, 1}, {C, 1}, {D, 4}},
              {{C, 4}, {C, 4}, {F - 12, 4}, {G - 12, 4}}, 108, 16, Wave::Triangle);
}

}  // namespace

// Each extension picks the writer in SaveSound: .wav effects become PCM files and .ogg loops
// become Vorbis.
void MakeSounds(const fs::path& game) {
  SaveSound(game / "system/soft.wav", Arpeggio({C, E, G, C + 12, E + 12}, 0.16, 0.7, Wave::Triangle));
  SaveSound(game / "system/cancel.wav", Arpeggio({G, C}, 0.07, 0.12, Wave::Square));
  SaveSound(game / "system/enter1.wav", Arpeggio({C, G, C + 12}, 0.06, 0.3, Wave::Triangle));
  SaveSound(game / "system/enter2.wav", Arpeggio({A}, 0.0, 0.1, Wave::Sine));
  SaveSound(game / "se/knock.wav", Knock());
  SaveSound(game / "se/wave.wav", Waves());
  SaveSound(game / "se/bell.wav", Arpeggio({E + 12, C + 12}, 0.3, 0.9, Wave::Sine));
  SaveSound(game / "bgm/title.ogg", TitleMusic());
  SaveSound(game / "bgm/town.ogg", TownMusic());
  SaveSound(game / "bgm/night.ogg", NightMusic());
  SaveSound(game / "bgm/bonus.ogg", BonusMusic());
}

}  // namespace vardel::demo
