// demo_sound_check: what the player sent to the sound device while the
// window test walked through the demo game, as SDL's disk audio driver wrote
// it (44100 Hz, stereo, 16-bit, native byte order).
//
//   demo_sound_check OUTPUT.raw GAMEDIR TITLE SOUND-ON SOUND-OFF
//
// TITLE, SOUND-ON and SOUND-OFF are sizes the output had reached at three
// moments of the walk: the title's buttons shown, just before the system
// menu switched the sound off, and once it had. The output must hold, in
// this order:
//   silence while the logo fades in;
//   the jingle (system/soft.wav), sample for sample;
//   silence while the logo fades out;
//   the title music, without a break, for a second or more up to TITLE;
//   silence while the title fades to white after the start;
//   the scenario's music (bgm/town.ogg, looped), without a break, up to
//   SOUND-ON and for longer than one pass of the file;
//   nothing but zeros from SOUND-OFF to the end, for at least 5 seconds.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr long kRate = 44100;
constexpr long kWindowFrames = kRate / 20;  // 50 ms
constexpr int kAudible = 64;                // the least peak of a 50 ms window with music in it
constexpr int kJingleTolerance = 2;         // rounding of the resampling
constexpr long kLogoSilenceFrames = kRate * 3 / 2;
constexpr long kStartSilenceFrames = kRate;
constexpr long kFinalSilenceFrames = kRate * 5;

using Samples = std::vector<std::int16_t>;  // interleaved left, right

struct Failure {
  std::string what;
};

[[noreturn]] void Fail(const std::string& what) { throw Failure{what}; }

double Seconds(long frame) { return static_cast<double>(frame) / kRate; }

std::string At(long frame) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", Seconds(frame));
  return text;
}

std::vector<char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Samples ReadOutput(const std::string& path) {
  const std::vector<char> bytes = ReadFile(path);
  Samples samples(bytes.size() / 4 * 2);
  std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
  return samples;
}

std::uint32_t Little(const std::vector<char>& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

// A 16-bit PCM WAV file, as stereo at 44100 Hz by linear interpolation.
Samples ReadWavAtMixRate(const std::string& path) {
  const std::vector<char> bytes = ReadFile(path);
  long rate = 0, channels = 0;
  std::size_t data = 0, dataSize = 0;
  for (std::size_t chunk = 12; chunk + 8 <= bytes.size(); chunk += 8 + ((Little(bytes, chunk + 4, 4) + 1) & ~1u)) {
    const std::string id(bytes.data() + chunk, 4);
    if (id == "fmt ") {
      channels = Little(bytes, chunk + 10, 2);
      rate = Little(bytes, chunk + 12, 4);
      if (Little(bytes, chunk + 8, 2) != 1 || Little(bytes, chunk + 22, 2) != 16) Fail(path + ": not 16-bit PCM");
    } else if (id == "data") {
      data = chunk + 8;
      dataSize = std::min<std::size_t>(Little(bytes, chunk + 4, 4), bytes.size() - data);
    }
  }
  if (rate <= 0 || (channels != 1 && channels != 2) || data == 0) Fail(path + ": not a WAV file I can read");
  const auto sample = [&](long frame, long channel) {
    return static_cast<std::int16_t>(Little(bytes, data + 2 * (frame * channels + channel % channels), 2));
  };
  const long frames = static_cast<long>(dataSize / (2 * channels));
  Samples out;
  for (long frame = 0; frame * rate / kRate < frames; ++frame) {
    const long index = frame * rate / kRate;
    const long next = std::min(index + 1, frames - 1);
    const double fraction = static_cast<double>(frame * rate % kRate) / kRate;
    for (long channel = 0; channel < 2; ++channel) {
      const double from = sample(index, channel), to = sample(next, channel);
      out.push_back(static_cast<std::int16_t>(from + std::floor((to - from) * fraction)));
    }
  }
  return out;
}

long OggFrames(const std::string& path) {
  OggVorbis_File file;
  if (ov_fopen(path.c_str(), &file) != 0) Fail("cannot read " + path);
  const long rate = ov_info(&file, -1)->rate;
  const ogg_int64_t frames = ov_pcm_total(&file, -1);
  ov_clear(&file);
  if (rate <= 0 || frames <= 0) Fail(path + ": no length");
  return static_cast<long>(frames * kRate / rate);
}

class Output {
 public:
  explicit Output(Samples samples) : samples_(std::move(samples)) {}

  long frames() const { return static_cast<long>(samples_.size() / 2); }
  int peak(long from, long to) const {
    int peak = 0;
    for (long i = 2 * std::max(from, 0L); i < 2 * std::min(to, frames()); ++i)
      peak = std::max(peak, std::abs(samples_[i]));
    return peak;
  }
  // The first frame at or after `from` that is not zero; frames() when none.
  long nextSound(long from) const {
    for (long frame = std::max(from, 0L); frame < frames(); ++frame) {
      if (samples_[2 * frame] != 0 || samples_[2 * frame + 1] != 0) return frame;
    }
    return frames();
  }
  // The first frame of the first run of `length` zero frames at or after `from`.
  long nextSilence(long from, long length) const {
    long runStart = from;
    for (long frame = from; frame < frames(); ++frame) {
      if (samples_[2 * frame] != 0 || samples_[2 * frame + 1] != 0) {
        runStart = frame + 1;
      } else if (frame + 1 - runStart >= length) {
        return runStart;
      }
    }
    return frames();
  }
  std::int16_t sample(long frame, int channel) const { return samples_[2 * frame + channel]; }

 private:
  Samples samples_;
};

// Every 50 ms window of [from, to) holds something audible.
void ExpectUnbroken(const Output& output, long from, long to, const std::string& what) {
  if (to > output.frames()) Fail(what + ": the output ends at " + At(output.frames()) + ", before " + At(to));
  for (long window = from; window + kWindowFrames <= to; window += kWindowFrames) {
    if (output.peak(window, window + kWindowFrames) < kAudible) {
      Fail(what + ": silent at " + At(window) + " (heard from " + At(from) + ", expected up to " + At(to) + ")");
    }
  }
}

// The jingle's first sound is the output's first sound; from there on the
// two agree to the end of the jingle. Returns the frame after its end.
long ExpectJingle(const Output& output, const Samples& jingle) {
  const long jingleFrames = static_cast<long>(jingle.size() / 2);
  long lead = 0;
  while (lead < jingleFrames && jingle[2 * lead] == 0 && jingle[2 * lead + 1] == 0) ++lead;
  const long start = output.nextSound(0);
  if (start == output.frames()) Fail("the output is silent from its beginning to its end");
  if (start < kLogoSilenceFrames) Fail("sound at " + At(start) + ", while the logo fades in");
  const long end = start + jingleFrames - lead;
  if (end > output.frames()) Fail("the output ends inside the jingle");
  for (long frame = lead; frame < jingleFrames; ++frame) {
    for (int channel = 0; channel < 2; ++channel) {
      const int heard = output.sample(start + frame - lead, channel), expected = jingle[2 * frame + channel];
      if (std::abs(heard - expected) > kJingleTolerance) {
        Fail("the jingle differs at " + At(frame) + " into it (" + std::to_string(heard) + " heard, " +
             std::to_string(expected) + " in the file)");
      }
    }
  }
  std::printf("jingle: %s to %s, as in the file\n", At(start).c_str(), At(end).c_str());
  return end;
}

void Check(const Output& output, const std::string& game, long titleMark, long soundOnMark, long soundOffMark) {
  std::printf("output: %s; marks: title %s, sound on %s, sound off %s\n", At(output.frames()).c_str(),
              At(titleMark).c_str(), At(soundOnMark).c_str(), At(soundOffMark).c_str());
  const long jingleEnd = ExpectJingle(output, ReadWavAtMixRate(game + "/system/soft.wav"));

  const long titleMusic = output.nextSound(jingleEnd);
  if (titleMusic - jingleEnd < kLogoSilenceFrames) Fail("sound at " + At(titleMusic) + ", while the logo fades out");
  if (titleMark - titleMusic < kRate) Fail("the title music was heard for less than a second before the start");
  ExpectUnbroken(output, titleMusic, titleMark, "the title music");
  std::printf("title music: from %s on\n", At(titleMusic).c_str());

  const long fade = output.nextSilence(titleMark, kStartSilenceFrames);
  const long music = output.nextSound(fade);
  if (music >= soundOnMark) Fail("no music after the start: silent from " + At(fade) + " to " + At(music));
  ExpectUnbroken(output, music, soundOnMark, "the scenario's music");
  const long loop = OggFrames(game + "/bgm/town.ogg");
  if (soundOnMark - music <= loop) Fail("the music was heard for less than one pass of its file");
  std::printf("scenario music: %s to at least %s, longer than its %s loop\n", At(music).c_str(),
              At(soundOnMark).c_str(), At(loop).c_str());

  const long last = output.nextSound(soundOffMark);
  if (last != output.frames()) Fail("sound at " + At(last) + ", after the sound was switched off");
  if (output.frames() - soundOffMark < kFinalSilenceFrames) Fail("the output ends too soon after the sound off");
  std::printf("silence: from %s to the end at %s\n", At(soundOffMark).c_str(), At(output.frames()).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fputs("usage: demo_sound_check OUTPUT.raw GAMEDIR TITLE SOUND-ON SOUND-OFF (sizes in bytes)\n", stderr);
    return 2;
  }
  try {
    const auto frameAt = [](const char* bytes) { return std::stol(bytes) / 4; };
    Check(Output(ReadOutput(argv[1])), argv[2], frameAt(argv[3]), frameAt(argv[4]), frameAt(argv[5]));
  } catch (const Failure& failure) {
    std::printf("FAIL: %s\n", failure.what.c_str());
    return 1;
  } catch (const std::exception& error) {
    std::printf("FAIL: %s\n", error.what());
    return 2;
  }
  return 0;
}
